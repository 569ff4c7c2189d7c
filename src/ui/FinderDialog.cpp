/*
 * Wraps a ResultGrid in a modal dialog and turns keys into picks. The dialog filters the grid's
 * key presses before the grid sees them. Enter picks through myLoad or, when the characters typed
 * since the last other key count as a scan, through pickScanned, which makes the matching row
 * current and then calls myLoad. myLoad gives the pick callback a reader bound to the model and
 * row, then accepts. A delegate paints each row with rowColour, and the current-row signal moves
 * the indicator.
 */
#include "ui/FinderDialog.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include "data/Contrast.h"
#include "ui/Prompt.h"
#include "ui/TableFit.h"

namespace rx::ui {

namespace {

// DBGrid1DrawColumnCell: the row colours; a selected row keeps the selection colours.
class AlternateRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // This is set after the base fill, so it replaces any background the model supplies.
    option->backgroundBrush = FinderDialog::rowColour(index.row(), option->palette);
  }
};

}  // namespace

FinderDialog::FinderDialog(QWidget* parent, const QString& caption, bool titleSorting)
    : QDialog(parent) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  DBGrid1 = new ResultGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setItemDelegate(new AlternateRows(DBGrid1));
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // With titleSorting off, the header ignores clicks, so titles never sort.
  if (!titleSorting) DBGrid1->horizontalHeader()->setSectionsClickable(false);
  // The filter sees key presses first, so Enter, Esc and printable keys never reach the grid's own
  // handling.
  DBGrid1->installEventFilter(this);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { myLoad(); });
  // The row indicator points at the row that Enter would pick.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            DBGrid1->resultModel()->setIndicator(current.row(), QStringLiteral("▶"));
          });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DBGrid1);
  resize(760, 420);
}

QColor FinderDialog::rowColour(int row, const QPalette& palette) {
  // The row number is zero-based: row 0 (record 1) is pale green and row 1 uses the tooltip
  // colour.
  const QColor wanted =
      row % 2 == 0 ? QColor(191, 255, 223) : QToolTip::palette().color(QPalette::ToolTipBase);
  // Under a dark theme the rows' text is light: the row colours darken beneath it.
  return contrasting(wanted, palette.color(QPalette::Text));
}

void FinderDialog::setRows(ResultSet rows, const QStringList& hidden,
                           const QList<std::pair<QString, int>>& widths) {
  DBGrid1->resultModel()->setHiddenColumns(hidden);
  DBGrid1->setColumnWidths(widths);
  DBGrid1->setResult(std::move(rows));
  // Every column in sight at once (the widest finder is well within a 1280 screen).
  widenColumnsToTitles(DBGrid1);
  // This only widens; a dialog already wide enough keeps its width and its height.
  resize(std::max(width(), widthForAllColumns(DBGrid1)), height());
}

void FinderDialog::myLoad() {
  const int row = DBGrid1->currentRowIndex();
  // A row of -1 (no current row) or a row past the end neither calls the pick nor closes the
  // dialog.
  if (row < 0 || row >= DBGrid1->resultModel()->rowCount()) return;
  const ResultModel* model = DBGrid1->resultModel();
  // The reader is used inside the callback, before accept(); without a callback the dialog still
  // closes.
  if (pick_) pick_([model, row](const QString& field) { return model->text(row, field); });
  accept();
}

void FinderDialog::pickScanned(const QString& code) {
  const ResultModel* model = DBGrid1->resultModel();
  for (int row = 0; row < model->rowCount(); ++row) {
    // The code is trimmed and compared without case, so " ab12 " matches "AB12"; the first
    // matching row wins.
    if (model->text(row, scanColumn_).compare(code.trimmed(), Qt::CaseInsensitive) != 0) continue;
    DBGrid1->setCurrentIndex(
        DBGrid1->model()->index(row, std::max(0, DBGrid1->currentIndex().column())));
    myLoad();
    return;
  }
  // When no row matches, the dialog stays open.
  Prompt::get().beep();
}

void FinderDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  DBGrid1->setFocus();
}

bool FinderDialog::eventFilter(QObject* object, QEvent* event) {
  if (object == DBGrid1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // The collected text and the pace are cleared whatever Enter does, so the next scan starts
        // fresh.
        const QString typed = std::exchange(typed_, QString());
        // Without a scan column, Enter always picks the current row, even after typing.
        const bool scanned = !scanColumn_.isEmpty() && scan_.scanned(typed);
        scan_.reset();
        if (scanned)
          pickScanned(typed);
        else
          myLoad();
        return true;
      }
      case Qt::Key_Escape:
        reject();
        return true;
      default:
        // Arrows, paging and the like move between rows; typed characters pick nothing by
        // themselves, but a scanned code picks its row at Enter.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
          typed_ += key->text();
          // The pace is counted once per character, so a key that yields several characters counts
          // several times.
          for (qsizetype i = 0; i < key->text().size(); ++i) scan_.typed();
          return true;
        }
        // Any non-printing key, such as an arrow or paging, breaks the run, and both the text and
        // the pace start over.
        typed_.clear();
        scan_.reset();
        break;
    }
  }
  return QDialog::eventFilter(object, event);
}

}  // namespace rx::ui
