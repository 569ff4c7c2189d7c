// What the five finders share: a modal dialog around one read-only result grid (DBGrid1) with
// rows painted alternately pale green and tooltip colour, Enter or a double-click picking the
// current row, Esc closing without a pick, every other typed character discarded, and (on all but
// the supplier finder) title-click sorting in memory. A pick hands the row to the callback of the
// screen that opened the finder and closes it.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <utility>

#include "data/Db.h"
#include "ui/ResultGrid.h"
#include "ui/ScanKeys.h"

namespace rx::ui {

class FinderDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads a field of the picked row by its column alias.
  using Row = std::function<QString(const QString& field)>;
  using Pick = std::function<void(const Row& row)>;

  FinderDialog(QWidget* parent, const QString& caption, bool titleSorting);

  ResultGrid* DBGrid1 = nullptr;

  void setPick(Pick pick) { pick_ = std::move(pick); }
  // Shows rows with some columns hidden and the widths of the others (by alias, in pixels).
  void setRows(ResultSet rows, const QStringList& hidden,
               const QList<std::pair<QString, int>>& widths);
  // A code scanned while the finder is open picks the row whose column holds that code (the
  // article finders: 物品编码); a code of no row sounds the error and picks nothing.
  void setScanColumn(const QString& column) { scanColumn_ = column; }
  void setScanPace(bool on, int msPerKey) { scan_.setPace(on, msPerKey); }
  // Picks the current row (Enter or double-click): the callback fills the screen, the finder
  // closes. Without a current row nothing happens.
  void myLoad();

  // The row colour: odd record numbers (the first row is record 1) pale green, even ones the
  // tooltip background; both darkened where the palette's text is light (a dark theme).
  static QColor rowColour(int row, const QPalette& palette);

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow: the focus goes into the grid
  bool eventFilter(QObject* object, QEvent* event) override;  // DBGrid1KeyPress

 private:
  // Enter after a scan: the row with the scanned code.
  void pickScanned(const QString& code);

  Pick pick_;
  QString scanColumn_;
  ScanKeys scan_;
  QString typed_;  // the characters typed since the last other key
};

}  // namespace rx::ui
