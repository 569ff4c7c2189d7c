/*
 * Sets up the read-only table view over its own ResultModel and wires title clicks to the model's
 * sort. After each new result it reapplies hidden columns and stored widths, then selects the
 * first row.
 */
#include "ui/ResultGrid.h"

#include <QHeaderView>

namespace rx::ui {

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new ResultModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(22);
  verticalHeader()->setFixedWidth(14);  // the row indicator column
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, model_, &ResultModel::toggleSort);
}

void ResultGrid::setResult(const ResultSet& rs) {
  model_->setResult(rs);
  applyLayout();
  // Selecting row 0 gives screens a current row at once; an empty result leaves none.
  if (model_->rowCount() > 0) selectRow(0);
}

void ResultGrid::beginRows(const ResultSet& first) {
  model_->beginRows(first);
  applyLayout();
  if (model_->rowCount() > 0) selectRow(0);
}

void ResultGrid::setColumnWidths(const QList<std::pair<QString, int>>& widths) {
  widths_ = widths;
  applyLayout();
}

void ResultGrid::applyLayout() {
  for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, model_->isHidden(c));
  for (const auto& [name, w] : widths_) {
    // Widths are keyed by field name and looked up in each result, so a name the result lacks is
    // skipped.
    const int c = model_->result().column(name);
    if (c >= 0) setColumnWidth(c, w);
  }
}

int ResultGrid::currentRowIndex() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

}  // namespace rx::ui
