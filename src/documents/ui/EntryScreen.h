// The entry screen of a document kind, built from the kind's descriptor (its module under
// documents/kinds): a modal dialog with the kind's caption; the header group (date, storage,
// destination, person boxes with their finders and department label), the remark; the line grid
// with its article search (myFindWP) and finders; the two hint lines; and the buttons "保存" and
// "退出". It runs the save the same way for every kind: the shared document save, then the failed
// check shown with its focus, or the success message, the printed document and the reset for the
// next document.
//
// A concrete screen adds only what differs: the purchase receipt its supplier group and its save.
//
// The keyboard path a clerk takes without the mouse: the first header box has the focus; Enter
// and Tab walk the header boxes (a person or supplier pick moves on by itself), then the grid,
// where Tab walks the cells that take typing and leaves after the last filled line for the
// buttons, and Shift+Tab from the first cell goes back to the header; Ctrl+S saves from anywhere.
#pragma once

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "documents/ArticleSearch.h"
#include "documents/DocumentSave.h"
#include "documents/LineModel.h"
#include "documents/ui/LineGrid.h"
#include "ui/Screens.h"

namespace rx::ui {

class DatePicker;
class LookupCombo;

// Opens an entry screen with its lines filled in (the stock list's proposed request).
struct PrefilledLines : IntentDetails {
  std::vector<docs::PrefilledLine> lines;
};

class EntryScreen : public QDialog {
  Q_OBJECT

 public:
  EntryScreen(const ScreenContext& context, const docs::DocumentKind& kind, QWidget* parent);
  ~EntryScreen() override;

  const docs::DocumentKind& kind() const { return *kind_; }
  docs::LineModel& lines() { return *lines_; }
  Session& session() const { return context_.s(); }

  // The number of a request to take over when the screen is shown (the request register opens
  // the screen with it).
  QString sourceRequest() const { return context_.intent.sourceRequest; }

  // The article search for a line of the grid: fills it, says that nothing was found, or shows
  // the kind's finder; a pick in the finder fills the line.
  void myFindWP(int line);
  // Empties the lines and sets the header defaults from the settings record.
  void myStringLoad();
  // 保存: the save, then the check with its focus, or success message, print and reset.
  void BitBtn1Click();
  // What the header boxes hold, as the save takes it.
  docs::DocumentHeader documentHeader() const;

  // The header boxes the kind has (nullptr where it has none).
  DatePicker* DateTimePicker1 = nullptr;
  LookupCombo* DBLookupComboBox1 = nullptr;  // storage (the transfer's source)
  LookupCombo* DBLookupComboBox2 = nullptr;  // the transfer's destination
  QLabel* departmentLabel = nullptr;         // invisible: the department a person pick fills
  QLineEdit* remarkBox = nullptr;            // the document remark (Edit1, Edit2 or Edit6)
  // The person boxes in the kind's order.
  const std::vector<QLineEdit*>& personBoxes() const { return persons_; }

  LineGrid* StringGrid1 = nullptr;
  QLabel* hintLine = nullptr;      // "温馨提示：…": how the person boxes work on this screen
  QLabel* commonHint = nullptr;    // how the lines are filled
  QPushButton* BitBtn1 = nullptr;  // 保存
  QPushButton* BitBtn2 = nullptr;  // 退出

 protected:
  // The kind's save; the purchase receipt adds its supplier.
  virtual docs::SaveResult saveDocument(const docs::DocumentHeader& header);
  // Empties what a concrete screen adds to the header after a save.
  virtual void resetExtra() {}
  // Runs when the screen is first shown: takes over the source request on the screens that can.
  virtual void FormShow();

  // The header area above the grid: a screen may insert its own groups (before the kind's).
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
  void buildHeader();
  void orderFocusHeaderFirst();
  docs::SearchHeader searchHeader() const;
  QString controlFor(const QString& role) const;
  // Enter along a line of the grid.
  void lineEntered(int line, bool inCode);
  // A code scanned into a line: the article added (or its line found), or the refusal with its
  // sound; then the cursor waits for the next scan.
  void lineScanned(int line);

  const docs::DocumentKind* kind_;
  // Owned here and destroyed after the grid that shows it.
  std::unique_ptr<docs::LineModel> lines_;
  std::unique_ptr<docs::DocumentPart> part_;
  std::vector<QLineEdit*> persons_;
  // Per line, the 物品编码 text whose search found nothing (purchase receipt: such a line
  // becomes a new article).
  QHash<int, QString> notFound_;
  // The request whose lines were taken over, until the document made of it is saved.
  QString takenOver_;
  QVBoxLayout* header_ = nullptr;
  bool shown_ = false;
};

}  // namespace rx::ui
