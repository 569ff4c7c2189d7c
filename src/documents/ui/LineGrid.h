// The line grid of every entry screen (StringGrid1): 99 lines of text cells edited in place, the
// kind's key filter on every typed character, Enter and double-click running the screen's article
// search (myFindWP) followed by the kind's cursor move, and the key-release rules (金额, and an
// emptied 物品编码 empties its line). What the cells hold lives in a docs::LineModel; this widget
// only shows it and turns keys and clicks into its operations.
#pragma once

#include <QTableView>

#include "documents/LineModel.h"
#include "ui/ScanKeys.h"

namespace rx::ui {

class LineGridModel;

class LineGrid : public QTableView {
  Q_OBJECT

 public:
  explicit LineGrid(docs::LineModel& lines, QWidget* parent = nullptr);

  docs::LineModel& lines() const { return *lines_; }

  // The cursor: line 1 … 99 and column (0 … visible columns - 1).
  int currentLine() const;
  int currentColumn() const;
  void setCurrentCell(int line, int column);

  // Enter on the current cell, as a key press would: search, then move the cursor; or, when
  // 物品编码 holds a code just scanned, hand the scan to the screen.
  void pressEnter();
  // Whether codes typed at a scanner's pace count as scans (the settings' scanner entry).
  void setScanPace(bool on, int msPerKey) { scan_.setPace(on, msPerKey); }

  // The input method is on only in cells that take free text.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // Enter or double-click on a line: the screen runs its article search for it. inCode: the
  // clerk asked for this search (Enter in 物品编码, or a double-click) rather than pressing
  // Enter in another cell of the line on the way along it.
  void findRequested(int line, bool inCode);
  // Enter after a code was scanned into the line's 物品编码: the screen adds the article (and
  // places the cursor itself).
  void scanned(int line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Text from an input method passes the key filter too: in cells that take figures or only
  // Backspace the input method composes nothing, and only the characters the filter allows of
  // what it commits arrive (full-width digits as their ASCII forms).
  void inputMethodEvent(QInputMethodEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Tab walks the cells that take typing (not 序号, not the computed 金额, not the picked values
  // that only shorten), line by line; after the last cell of the last filled line it leaves the
  // grid for the buttons, and Shift+Tab from the first cell goes back to the header.
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class LineGridDelegate;
  // The character a key press types, as the filter sees it ('\b', '\r'), or a null QChar for
  // keys that type nothing (arrows, Delete, shortcuts other than paste).
  static QChar typedChar(const QKeyEvent* event);
  bool refuses(const QKeyEvent* event) const;
  // A key that reached 物品编码 (or another cell): what the scan detection keeps of it.
  void noteKey(const QKeyEvent* event);
  // Whether the cell takes free text (names, remarks, the search text), where an input method
  // may compose.
  bool freeText(int line, int column) const;
  // What of an input method's text the current cell's filter lets through.
  QString filtered(const QString& text) const;
  void lineKeyReleased();
  bool tabStop(int line, int column) const;
  void doubleClicked(const QModelIndex& index);

  docs::LineModel* lines_;
  LineGridModel* model_;
  ScanKeys scan_;
};

}  // namespace rx::ui
