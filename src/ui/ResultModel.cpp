/*
 * Holds the result rows in read order plus order_rows_, a permutation from view row to record
 * index, so a sort reorders only the permutation. sortBy remaps persistent indexes and the
 * indicator row so that views stay on the same records. The maintenance calls edit records in
 * place and keep the permutation consistent. Hidden columns are stored by name and resolved to
 * indexes for each result. The grid defined here applies those hidden columns and widths after
 * each result.
 */
#include "ui/ResultModel.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <QHeaderView>
#include <algorithm>
#include <numeric>

namespace rx::ui {

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(ResultSet rs) {
  beginResetModel();
  rs_ = std::move(rs);
  // Identity permutation: view row v shows record v until a sort, e.g. 3 rows give 0,1,2.
  order_rows_.resize(rs_.rows.size());
  std::iota(order_rows_.begin(), order_rows_.end(), 0);
  sortColumn_ = -1;
  indicatorRow_ = -1;
  // Names are resolved again because the new result may have its columns at other indexes.
  resolveHidden();
  endResetModel();
}

void ResultModel::setHiddenColumns(const QStringList& names) {
  hiddenNames_ = names;
  resolveHidden();
}

void ResultModel::resolveHidden() {
  hidden_.clear();
  for (const QString& n : std::as_const(hiddenNames_)) {
    const int c = rs_.column(n);
    if (c >= 0) hidden_.insert(c);
  }
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rs_.columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QVariant& v = rowAt(index.row()).at(index.column());
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return fieldText(v);
  if (role == Qt::UserRole) return v;
  if (role == Qt::TextAlignmentRole) {
    // Only Double and LongLong values count as numbers and align right; everything else, null
    // included, aligns left.
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // The vertical header shows the mark only on the indicator row and is blank elsewhere.
    if (role == Qt::DisplayRole) return section == indicatorRow_ ? indicatorMark_ : QString();
    return {};
  }
  if (section < 0 || section >= rs_.columns.size()) return {};
  if (role == Qt::DisplayRole) return rs_.columns[section];
  if (section == sortColumn_) {
    if (role == Qt::ForegroundRole)
      return QBrush(order_ == Qt::AscendingOrder ? Qt::red : Qt::blue);
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      return f;
    }
  }
  return {};
}

void ResultModel::toggleSort(int column) {
  // Example: a click on column 2 while column 2 is sorted ascending sorts it descending; any other
  // click, including a third one on the same column, sorts ascending.
  const Qt::SortOrder next = (column == sortColumn_ && order_ == Qt::AscendingOrder)
                                 ? Qt::DescendingOrder
                                 : Qt::AscendingOrder;
  sortBy(column, next);
}

void ResultModel::sortBy(int column, Qt::SortOrder order) {
  if (column < 0 || column >= rs_.columns.size()) return;
  emit layoutAboutToBeChanged();
  // Text compares in Chinese collation with numeric mode off, so digits inside text compare
  // character by character.
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setNumericMode(false);
  const auto less = [&](int a, int b) {
    const QVariant& x = rs_.rows[static_cast<size_t>(a)].at(column);
    const QVariant& y = rs_.rows[static_cast<size_t>(b)].at(column);
    const bool xn = x.typeId() == QMetaType::Double || x.typeId() == QMetaType::LongLong;
    const bool yn = y.typeId() == QMetaType::Double || y.typeId() == QMetaType::LongLong;
    // Nulls sort before any non-null value, and two nulls compare equal.
    if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
    if (xn && yn) return x.toDouble() < y.toDouble();
    // A number against text, or two texts, compares as text.
    return collator.compare(fieldText(x), fieldText(y)) < 0;
  };
  // Views keep their current row on the same record across the sort.
  const int indicated = indicatorRow_ >= 0 && indicatorRow_ < rowCount()
                            ? order_rows_[static_cast<size_t>(indicatorRow_)]
                            : -1;
  const QModelIndexList before = persistentIndexList();
  std::vector<int> records;
  // Each persistent index is turned into its record index before the permutation changes.
  for (const QModelIndex& i : before) records.push_back(order_rows_[static_cast<size_t>(i.row())]);
  std::stable_sort(order_rows_.begin(), order_rows_.end(), [&](int a, int b) {
    return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
  });
  // Inverse permutation viewRow[record] = view row; e.g. order 2,0,1 gives viewRow 1,2,0.
  std::vector<int> viewRow(order_rows_.size());
  for (size_t v = 0; v < order_rows_.size(); ++v)
    viewRow[static_cast<size_t>(order_rows_[v])] = static_cast<int>(v);
  QModelIndexList after;
  for (size_t k = 0; k < records.size(); ++k)
    after << index(viewRow[static_cast<size_t>(records[k])],
                   before[static_cast<qsizetype>(k)].column());
  changePersistentIndexList(before, after);
  if (indicated >= 0) indicatorRow_ = viewRow[static_cast<size_t>(indicated)];
  sortColumn_ = column;
  order_ = order;
  emit layoutChanged();
  // All titles are repainted so the previous sort column loses its colour and bold.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ResultModel::appendBlankRow() {
  const int row = rowCount();
  beginInsertRows({}, row, row);
  // The blank row holds one null per column and goes to the view's end whatever the sort.
  rs_.rows.emplace_back(QVariantList(rs_.columns.size()));
  order_rows_.push_back(static_cast<int>(rs_.rows.size()) - 1);
  endInsertRows();
  return row;
}

void ResultModel::setRowValues(int row, const QHash<QString, QString>& values) {
  if (row < 0 || row >= rowCount()) return;
  QVariantList& r = rs_.rows[static_cast<size_t>(order_rows_[static_cast<size_t>(row)])];
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int c = rs_.column(it.key());
    if (c < 0) continue;
    const QVariant& old = r[c];
    const bool number = old.typeId() == QMetaType::Double || old.typeId() == QMetaType::LongLong;
    bool ok = false;
    const double d = it.value().toDouble(&ok);
    // A cell that held a number stays a number when the new text parses as one, otherwise it
    // becomes text; e.g. "12.5" into a Double cell gives 12.5, while "abc" gives a string.
    r[c] = number && ok ? QVariant(d) : QVariant(it.value());
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultModel::removeResultRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  const int record = order_rows_[static_cast<size_t>(row)];
  // Erasing a record shifts later record indexes down, so permutation entries above it are
  // decremented.
  rs_.rows.erase(rs_.rows.begin() + record);
  order_rows_.erase(order_rows_.begin() + row);
  for (int& r : order_rows_)
    if (r > record) --r;
  // Removing the indicated row clears the indicator; an indicator below it moves up one.
  if (indicatorRow_ == row) indicatorRow_ = -1;
  if (indicatorRow_ > row) --indicatorRow_;
  endRemoveRows();
}

void ResultModel::setIndicator(int row, const QString& mark) {
  const int old = indicatorRow_;
  indicatorRow_ = row;
  indicatorMark_ = mark;
  if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

QString ResultModel::text(int row, const QString& field) const {
  return fieldText(value(row, field));
}

const QVariant& ResultModel::value(int row, const QString& field) const {
  static const QVariant none;
  const int c = rs_.column(field);
  // An unknown field or an out-of-range row returns a reference to a static null rather than to a
  // temporary.
  if (c < 0 || row < 0 || row >= rowCount()) return none;
  return rowAt(row).at(c);
}

int ResultModel::findRow(const QString& field, const QVariant& v) const {
  const int c = rs_.column(field);
  if (c < 0) return -1;
  // Values compare by their text, so the number 5 matches the text "5"; the first match in view
  // order wins.
  for (int r = 0; r < rowCount(); ++r)
    if (fieldText(rowAt(r).at(c)) == fieldText(v)) return r;
  return -1;
}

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

void ResultGrid::setResult(ResultSet rs) {
  model_->setResult(std::move(rs));
  applyLayout();
  // An empty result leaves the view without a current row.
  if (model_->rowCount() > 0) selectRow(0);
}

void ResultGrid::setColumnWidths(const QList<std::pair<QString, int>>& widths) {
  widths_ = widths;
  applyLayout();
}

void ResultGrid::applyLayout() {
  for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, model_->isHidden(c));
  for (const auto& [name, w] : widths_) {
    const int c = model_->result().column(name);
    if (c >= 0) setColumnWidth(c, w);
  }
}

int ResultGrid::currentRowIndex() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

}  // namespace rx::ui
