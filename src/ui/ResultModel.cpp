#include "ui/ResultModel.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <algorithm>

namespace rx::ui {

namespace {

bool isNumber(const QVariant& v) {
  return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Order of two field values: empty first, then numbers by value, then text in the Chinese
// collation clerks know from dictionaries (by pinyin).
int compareValues(const QVariant& a, const QVariant& b, const QCollator& collator) {
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  const bool anum = isNumber(a), bnum = isNumber(b);
  if (anum && bnum) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (anum != bnum) return anum ? -1 : 1;
  return collator.compare(fieldText(a), fieldText(b));
}

}  // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(ResultSet rs) {
  beginResetModel();
  rs_ = std::move(rs);
  sortColumn_ = -1;
  ascending_ = true;
  indicatorRow_ = -1;
  endResetModel();
}

QString ResultModel::text(int row, const QString& name) const {
  const int c = rs_.column(name);
  if (c < 0 || row < 0 || row >= rs_.size()) return {};
  return fieldText(rs_.value(row, c));
}

int ResultModel::findRow(const QString& name, const QVariant& value) const {
  const int c = rs_.column(name);
  if (c < 0) return -1;
  const QString wanted = fieldText(value);
  for (int r = 0; r < rs_.size(); ++r)
    if (fieldText(rs_.value(r, c)) == wanted) return r;
  return -1;
}

int ResultModel::appendBlankRow() {
  const int row = rs_.size();
  beginInsertRows({}, row, row);
  rs_.rows.emplace_back(QVariantList(rs_.columns.size()));
  endInsertRows();
  return row;
}

void ResultModel::setRowValues(int row, const QHash<QString, QString>& values) {
  if (row < 0 || row >= rs_.size()) return;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int c = rs_.column(it.key());
    if (c < 0) continue;
    // Keep numbers numbers, so that the row still sorts and aligns as one.
    const QVariant old = rs_.rows[row][c];
    bool ok = false;
    const double d = it.value().toDouble(&ok);
    rs_.rows[row][c] = ok && isNumber(old) ? QVariant(d) : QVariant(it.value());
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultModel::removeResultRow(int row) {
  if (row < 0 || row >= rs_.size()) return;
  beginRemoveRows({}, row, row);
  rs_.rows.erase(rs_.rows.begin() + row);
  if (indicatorRow_ == row) indicatorRow_ = -1;
  if (indicatorRow_ > row) --indicatorRow_;
  endRemoveRows();
}

void ResultModel::titleClick(int column) {
  if (column < 0 || column >= columnCount()) return;
  const bool asc = !(sortColumn_ == column && ascending_);
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setNumericMode(true);
  emit layoutAboutToBeChanged();
  std::stable_sort(rs_.rows.begin(), rs_.rows.end(),
                   [&](const QVariantList& a, const QVariantList& b) {
                     const int c = compareValues(a.at(column), b.at(column), collator);
                     return asc ? c < 0 : c > 0;
                   });
  sortColumn_ = column;
  ascending_ = asc;
  emit layoutChanged();
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString ResultModel::sortText() const {
  if (sortColumn_ < 0) return {};
  return rs_.columns.at(sortColumn_) +
         (ascending_ ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

void ResultModel::setIndicator(int row, const QString& mark) {
  const int old = indicatorRow_;
  indicatorRow_ = row;
  indicatorMark_ = mark;
  if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rs_.size();
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rs_.columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rs_.size()) return {};
  const QVariant& v = rs_.value(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
      return fieldText(v);
    case Qt::TextAlignmentRole:
      return isNumber(v) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section == indicatorRow_ ? indicatorMark_ : QString();
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return rs_.columns.at(section);
    case Qt::FontRole:
      if (section == sortColumn_) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::ForegroundRole:
      if (section == sortColumn_) return QBrush(ascending_ ? Qt::red : Qt::blue);
      return {};
    default:
      return {};
  }
}

}  // namespace rx::ui
