#include "data/ResultModel.h"

#include <QBrush>
#include <QCollator>
#include <QCollatorSortKey>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <numeric>
#include <optional>

#include "data/Contrast.h"
#include "data/Pinyin.h"

namespace rx {

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(ResultSet rs) {
  beginResetModel();
  rs_ = std::move(rs);
  order_rows_.resize(rs_.rows.size());
  std::iota(order_rows_.begin(), order_rows_.end(), 0);
  sortColumn_ = -1;
  indicatorRow_ = -1;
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
    const bool number = isNumberValue(v);
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section == indicatorRow_ ? indicatorMark_ : QString();
    return {};
  }
  if (section < 0 || section >= rs_.columns.size()) return {};
  if (role == Qt::DisplayRole) return rs_.columns[section];
  if (section == sortColumn_) {
    if (role == Qt::ForegroundRole)
      // Red ascending, blue descending, each lightened where the theme's titles are dark.
      return QBrush(contrasting(order_ == Qt::AscendingOrder ? Qt::red : Qt::blue,
                                QGuiApplication::palette().color(QPalette::Button)));
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      return f;
    }
  }
  return {};
}

void ResultModel::toggleSort(int column) {
  const Qt::SortOrder next = (column == sortColumn_ && order_ == Qt::AscendingOrder)
                                 ? Qt::DescendingOrder
                                 : Qt::AscendingOrder;
  sortBy(column, next);
}

namespace {

// One row's sort key, computed once per sort. Texts carry the collation key, so the sort compares
// bytes instead of asking the collator at every comparison.
struct SortKey {
  bool null = true;
  bool number = false;
  double value = 0;
  std::optional<QCollatorSortKey> text;
};

int compareKeys(const SortKey& x, const SortKey& y) {
  if (x.null || y.null) return int(y.null) - int(x.null);  // empty values first
  if (x.number && y.number) return x.value < y.value ? -1 : (y.value < x.value ? 1 : 0);
  return x.text->compare(*y.text);
}

}  // namespace

bool isNumberValue(const QVariant& v) {
  return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
         v.typeId() == QMetaType::Int;
}

void ResultModel::sortBy(int column, Qt::SortOrder order) {
  if (column < 0 || column >= rs_.columns.size()) return;
  emit layoutAboutToBeChanged();
  const size_t n = rs_.rows.size();
  std::vector<SortKey> keys(n);
  // A column of numbers only needs no collation keys; a mixed column compares numbers and texts
  // by their shown text, as the grid shows them.
  bool allNumbers = true;
  for (size_t r = 0; r < n; ++r) {
    const QVariant& v = rs_.rows[r].at(column);
    SortKey& k = keys[r];
    k.null = v.isNull();
    k.number = isNumberValue(v);
    if (k.number) k.value = v.toDouble();
    if (!k.null && !k.number) allNumbers = false;
  }
  if (!allNumbers) {
    const QCollator collator = pinyinCollator();
    for (size_t r = 0; r < n; ++r)
      if (!keys[r].null) keys[r].text = collator.sortKey(fieldText(rs_.rows[r].at(column)));
  }
  // Views keep their current row on the same record across the sort.
  const int indicated = indicatorRow_ >= 0 && indicatorRow_ < rowCount()
                            ? order_rows_[static_cast<size_t>(indicatorRow_)]
                            : -1;
  const QModelIndexList before = persistentIndexList();
  std::vector<int> records;
  for (const QModelIndex& i : before) records.push_back(order_rows_[static_cast<size_t>(i.row())]);
  std::stable_sort(order_rows_.begin(), order_rows_.end(), [&](int a, int b) {
    const int c = compareKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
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
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ResultModel::appendBlankRow() {
  const int row = rowCount();
  beginInsertRows({}, row, row);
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
    const bool number = isNumberValue(old);
    bool ok = false;
    const double d = it.value().toDouble(&ok);
    r[c] = number && ok ? QVariant(d) : QVariant(it.value());
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultModel::removeResultRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  const int record = order_rows_[static_cast<size_t>(row)];
  rs_.rows.erase(rs_.rows.begin() + record);
  order_rows_.erase(order_rows_.begin() + row);
  for (int& r : order_rows_)
    if (r > record) --r;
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
  if (c < 0 || row < 0 || row >= rowCount()) return none;
  return rowAt(row).at(c);
}

int ResultModel::findRow(const QString& field, const QVariant& v) const {
  const int c = rs_.column(field);
  if (c < 0) return -1;
  for (int r = 0; r < rowCount(); ++r)
    if (fieldText(rowAt(r).at(c)) == fieldText(v)) return r;
  return -1;
}

}  // namespace rx
