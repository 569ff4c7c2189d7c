// What the eight document entry screens share: a modal dialog with the kind's caption, a header
// area the screen fills, the line grid with its article search (myFindWP) and finders, the two
// hint lines, and the buttons "保存" and "退出". A screen adds its header boxes, its save
// (BitBtn1Click) and, where it has them, the storage and returner that the search needs.
#pragma once

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/ArticleSearch.h"
#include "data/Check.h"
#include "documents/LineModel.h"
#include "documents/ui/LineGrid.h"
#include "ui/Screens.h"

namespace rx::ui {

class LookupCombo;

class EntryScreen : public QDialog {
  Q_OBJECT
  // The number of a request to take over when the screen is shown (set by the request register).
  Q_PROPERTY(QString sourceRequest READ sourceRequest WRITE setSourceRequest)

 public:
  EntryScreen(const ScreenContext& context, const docs::DocumentKind& kind, QWidget* parent);

  const docs::DocumentKind& kind() const { return *kind_; }
  docs::LineModel& lines() { return lines_; }
  Session& session() const { return context_.s(); }

  QString sourceRequest() const { return sourceRequest_; }
  void setSourceRequest(const QString& number) { sourceRequest_ = number; }

  // The article search for a line of the grid: fills it, says that nothing was found, or shows
  // the kind's finder; a pick in the finder fills the line.
  void myFindWP(int line);

  LineGrid* StringGrid1 = nullptr;
  QLabel* hintLine = nullptr;      // "温馨提示：…": how the person boxes work on this screen
  QLabel* commonHint = nullptr;    // how the lines are filled
  QPushButton* BitBtn1 = nullptr;  // 保存
  QPushButton* BitBtn2 = nullptr;  // 退出

 protected:
  // The header values the search needs (storage, returner); none on the purchase receipt.
  virtual docs::SearchHeader searchHeader() const { return {}; }
  // The control that stands for a role the search names ("storage", "returner").
  virtual QString controlFor(const QString& role) const;
  // Runs when the screen is first shown: the request takeover of the screens that have one.
  virtual void FormShow() {}

  // Wires the header's person boxes, in the order of the kind's persons: Enter or a double-click
  // opens the person finder; the boxes that carry a department fill the department label.
  void attachPersonBoxes(const std::vector<QLineEdit*>& boxes, QLabel* departmentLabel = nullptr);
  // Gives the person boxes their defaults from the settings record (经办人 ← theJBR, 采购人 ←
  // theCGR); boxes without a default are left as they are.
  void setPersonDefaults(const std::vector<QLineEdit*>& boxes) const;
  // Empties every line when the kind's lines stop being valid: a storage chosen in the box (on
  // the transfer, write-off and surplus screens) or any change of the returner (return receipt).
  // Kinds that keep their lines are not wired.
  void emptyLinesOnStorageChoice(LookupCombo* storageBox);
  void emptyLinesOnReturnerChange(QLineEdit* returnerBox);

  // The header area above the grid.
  QVBoxLayout* headerLayout() const { return header_; }
  // Shows a failed check's message and moves the focus to its control (or grid cell).
  void showCheck(const Check& check);
  void focusControl(const QString& objectName, int line = 0, int column = 0);

  // On the first showing the focus order becomes header, lines, buttons, and the first header
  // box takes the focus; then FormShow runs.
  void showEvent(QShowEvent* event) override;
  // Esc does not close the screen: a stray key would throw away a document being entered. "退出"
  // and the title bar's close button do. Enter in a header box that has no use for it moves on
  // to the next box; on a button it presses it.
  void keyPressEvent(QKeyEvent* event) override;

  ScreenContext context_;

 private:
  void orderFocusHeaderFirst();

  // Enter along a line of the grid.
  void lineEntered(int line, bool inCode);

  const docs::DocumentKind* kind_;
  docs::LineModel lines_;
  // Per line, the 物品编码 text whose search found nothing (purchase receipt: such a line
  // becomes a new article).
  QHash<int, QString> notFound_;
  QVBoxLayout* header_ = nullptr;
  QString sourceRequest_;
  bool shown_ = false;
};

}  // namespace rx::ui
