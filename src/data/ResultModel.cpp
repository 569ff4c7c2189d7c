/*
 * Serves a query result to Qt views as a flat table. Records stay in rows_ in arrival order, and
 * order_rows_ maps each shown row to a stored one, so a sort only permutes that vector. Loading
 * runs beginRows(), any number of appendRows(), then endRows(), and a sort asked for during
 * loading is remembered and run at endRows(). Large sorts run on a worker thread over a copied
 * SortJob; changes_ counts row changes so that a stale result is redone, and sorts_ numbers the
 * sorts so that only the newest one is applied. dropSort() stops and joins the worker before the
 * rows are replaced.
 */
#include "data/ResultModel.h"

#include <QBrush>
#include <QCollator>
#include <QCollatorSortKey>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QPalette>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "data/Contrast.h"
#include "data/ListLoader.h"
#include "data/Pinyin.h"

namespace rx {

int ResultColumns::column(const QString& name) const {
  // Case-insensitive; the first matching name wins, and -1 means the result has no such column.
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(const ResultSet& rs) {
  // A whole result is treated as a single batch that is complete at once.
  beginRows(rs);
  endRows(true);
}

void ResultModel::beginRows(const ResultSet& first) {
  // Stops any worker sort first, so that an order found for the old rows is never applied to the
  // new ones.
  dropSort();
  // Any change of rows bumps this counter; a worker sort compares it with its snapshot.
  ++changes_;
  beginResetModel();
  columns_.columns = first.columns;
  rows_.clear(static_cast<int>(first.columns.size()));
  rows_.reserve(first.rows.size());
  for (const QVariantList& r : first.rows) rows_.append(r);
  order_rows_.resize(rows_.size());
  // Identity order: shown row k is stored row k.
  std::iota(order_rows_.begin(), order_rows_.end(), 0);
  sortColumn_ = -1;
  sortPending_ = false;
  indicatorRow_ = -1;
  // While loading, sortBy() only records the request.
  loading_ = true;
  complete_ = false;
  // Hidden names are resolved again because the same name can sit at another index in the new
  // columns.
  resolveHidden();
  endResetModel();
}

void ResultModel::appendRows(const ResultSet& batch) {
  // An empty batch emits nothing and leaves changes_ as it is.
  if (batch.rows.empty()) return;
  ++changes_;
  const int from = rowCount();
  beginInsertRows({}, from, from + static_cast<int>(batch.rows.size()) - 1);
  for (const QVariantList& r : batch.rows) {
    rows_.append(r);
    // Appended records go to the end of the shown order, whatever the current sort.
    order_rows_.push_back(static_cast<int>(rows_.size()) - 1);
  }
  endInsertRows();
}

void ResultModel::endRows(bool complete) {
  loading_ = false;
  complete_ = complete;
  rows_.finish();
  // The remembered sort runs now that loading_ is false, so sortBy() no longer defers it.
  if (sortPending_) {
    sortPending_ = false;
    sortBy(sortColumn_, order_);
  }
}

ResultSet ResultModel::toResultSet() const {
  ResultSet rs;
  rs.columns = columns_.columns;
  rs.rows.reserve(order_rows_.size());
  // Walks the shown rows, so the copy follows the current sort.
  for (int r = 0; r < rowCount(); ++r) {
    QVariantList row;
    for (int c = 0; c < columnCount(); ++c) row << valueAt(r, c);
    rs.rows.push_back(std::move(row));
  }
  return rs;
}

void ResultModel::setHiddenColumns(const QStringList& names) {
  hiddenNames_ = names;
  resolveHidden();
}

void ResultModel::resolveHidden() {
  hidden_.clear();
  for (const QString& n : std::as_const(hiddenNames_)) {
    const int c = columns_.column(n);
    // Names that match no column of the current result are skipped.
    if (c >= 0) hidden_.insert(c);
  }
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return textAt(index.row(), index.column());
  if (role == Qt::UserRole) return valueAt(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const bool number = isNumberAt(index.row(), index.column());
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Only the indicated row shows a mark in the vertical header.
    if (role == Qt::DisplayRole) return section == indicatorRow_ ? indicatorMark_ : QString();
    return {};
  }
  if (section < 0 || section >= columns_.columns.size()) return {};
  if (role == Qt::DisplayRole) return columns_.columns[section];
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
  // A click on the current ascending column switches to descending; any other click sorts
  // ascending.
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
  // Empty values come first: with x empty and y not, 0 - 1 gives -1; two empty values compare
  // equal.
  if (x.null || y.null) return int(y.null) - int(x.null);  // empty values first
  // Two numbers are compared as numbers; any other pair of non-empty values needs text keys on
  // both sides, which sortRows() provides whenever a column is not all numbers.
  if (x.number && y.number) return x.value < y.value ? -1 : (y.value < x.value ? 1 : 0);
  return x.text->compare(*y.text);
}

}  // namespace

bool isNumberValue(const QVariant& v) {
  return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
         v.typeId() == QMetaType::Int;
}

struct ResultModel::SortJob {
  struct Value {
    bool null = true;
    bool number = false;
    double value = 0;
    QString text;
  };
  // values is indexed by stored record, and order holds stored records in shown order.
  std::vector<Value> values;  // by stored row
  std::vector<int> order;     // the rows as shown, then as sorted
  int column = -1;
  Qt::SortOrder sortOrder = Qt::AscendingOrder;
  quint64 changes = 0;
  bool done = false;
};

namespace {
struct Dropped {};  // thrown out of a sort no longer wanted
}  // namespace

std::unique_ptr<ResultModel::SortJob> ResultModel::sortJob(int column) const {
  auto job = std::make_unique<SortJob>();
  const size_t n = rows_.size();
  job->values.resize(n);
  job->column = column;
  job->order = order_rows_;
  // The counter is taken together with the copy so that takeSorted() can tell whether rows changed
  // since.
  job->changes = changes_;
  // A column of numbers only needs no texts; a mixed column compares numbers and texts by their
  // shown text, as the grid shows them.
  bool allNumbers = true;
  for (size_t r = 0; r < n; ++r) {
    SortJob::Value& v = job->values[r];
    v.null = rows_.isNull(r, column);
    v.number = rows_.isNumber(r, column);
    if (v.number) v.value = rows_.number(r, column);
    if (!v.null && !v.number) allNumbers = false;
  }
  // In a mixed column numbers also get their shown text, so 10 and 9 are compared as texts by the
  // collator.
  if (!allNumbers)
    for (size_t r = 0; r < n; ++r)
      if (!job->values[r].null) job->values[r].text = rows_.text(r, column);
  return job;
}

void ResultModel::sortRows(SortJob& job, Qt::SortOrder order, const std::atomic<bool>* dropped) {
  const size_t n = job.values.size();
  std::vector<SortKey> keys(n);
  bool anyText = false;
  for (size_t r = 0; r < n; ++r) {
    const SortJob::Value& v = job.values[r];
    keys[r].null = v.null;
    keys[r].number = v.number;
    keys[r].value = v.value;
    if (!v.null && (!v.number || !v.text.isEmpty())) anyText = true;
  }
  if (anyText) {
    // One collation key per distinct text: a list repeats its storages, types and units.
    const QCollator collator = pinyinCollator();
    QHash<QString, QCollatorSortKey> made;
    for (size_t r = 0; r < n; ++r) {
      if (keys[r].null) continue;
      const QString& t = job.values[r].text;
      auto it = made.constFind(t);
      // A collation key is built once per distinct text: 1000 rows naming 20 storages build 20
      // keys.
      if (it == made.cend()) it = made.insert(t, collator.sortKey(t));
      keys[r].text = *it;
      // The drop flag is read every 4096 rows (r = 0, 4096, 8192 ...), which keeps the atomic load
      // off most iterations.
      if (dropped && (r & 0xfff) == 0 && dropped->load()) throw Dropped{};
    }
  }
  std::uint32_t step = 0;
  // Stable, so rows with equal keys keep their previous shown order; sorting by a second column
  // keeps ties in the order of the first.
  std::stable_sort(job.order.begin(), job.order.end(), [&](int a, int b) {
    if (dropped && (++step & 0xffff) == 0 && dropped->load()) throw Dropped{};
    const int c = compareKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    // Descending inverts the comparison, which also puts empty values last.
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
}

void ResultModel::sortBy(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  dropSort();
  if (loading_) {
    sortColumn_ = column;
    order_ = order;
    sortPending_ = true;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return;
  }
  // Small results, and calls for which ListLoader::inBackground() is false, are sorted at once on
  // the calling thread.
  if (rows_.size() < kSortOnAThreadFrom || !ListLoader::inBackground()) {
    sortNow(column, order);
    return;
  }
  // The title says the new order at once; the rows follow when the thread is done.
  sortColumn_ = column;
  order_ = order;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  // The snapshot is taken here, before the thread starts, so the worker reads only the job and
  // never rows_.
  std::shared_ptr<SortJob> job = sortJob(column);
  job->sortOrder = order;
  auto dropped = std::make_shared<std::atomic<bool>>(false);
  sortDropped_ = dropped;
  sortRunning_ = job;
  const quint64 sort = ++sorts_;
  // The thread captures this; dropSort() and the destructor join it before the model goes away.
  sorter_ = std::thread([this, job, dropped, sort] {
    try {
      sortRows(*job, job->sortOrder, dropped.get());
      job->done = true;
    } catch (const Dropped&) {
      return;
    }
    // The result is handed back through the model's event loop; takeSorted() ignores it unless
    // this is still the newest sort.
    QMetaObject::invokeMethod(
        this, [this, sort] { takeSorted(sort); }, Qt::QueuedConnection);
  });
}

void ResultModel::dropSort() {
  if (!sorter_.joinable()) return;
  // The worker sees the flag at its next check, throws Dropped, and ends without posting.
  if (sortDropped_) *sortDropped_ = true;
  sorter_.join();
  // Clearing the job makes a takeSorted() that is already queued return without doing anything.
  sortRunning_.reset();
}

void ResultModel::finishSort() {
  if (!sorter_.joinable()) return;
  sorter_.join();
  // Waits for the running sort and applies it now, without waiting for the queued call.
  takeSorted(sorts_);
}

void ResultModel::takeSorted(quint64 sort) {
  // A superseded sort number, or a job already taken or dropped, is ignored.
  if (sort != sorts_ || !sortRunning_) return;
  if (sorter_.joinable()) sorter_.join();
  const std::shared_ptr<SortJob> job = std::move(sortRunning_);
  if (!job->done) return;
  // Rows were added or removed after the snapshot, so the sort runs again synchronously.
  if (job->changes != changes_) {
    // Rows came or went meanwhile: the order found is of other rows.
    sortNow(job->column, job->sortOrder);
    return;
  }
  applyOrder(std::move(job->order), job->column, job->sortOrder);
}

ResultModel::~ResultModel() {
  if (sortDropped_) *sortDropped_ = true;
  if (sorter_.joinable()) sorter_.join();
}

void ResultModel::sortNow(int column, Qt::SortOrder order) {
  std::unique_ptr<SortJob> job = sortJob(column);
  sortRows(*job, order, nullptr);
  applyOrder(std::move(job->order), column, order);
}

void ResultModel::applyOrder(std::vector<int> sorted, int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged();
  // Views keep their current row on the same record across the sort.
  const int indicated = indicatorRow_ >= 0 && indicatorRow_ < rowCount()
                            ? order_rows_[static_cast<size_t>(indicatorRow_)]
                            : -1;
  const QModelIndexList before = persistentIndexList();
  std::vector<int> records;
  // Each persistent index is turned into its stored record before order_rows_ changes.
  for (const QModelIndex& i : before) records.push_back(order_rows_[static_cast<size_t>(i.row())]);
  order_rows_ = std::move(sorted);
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
  // The header is refreshed so that the new sort column is coloured and set bold.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ResultModel::appendBlankRow() {
  ++changes_;
  const int row = rowCount();
  beginInsertRows({}, row, row);
  rows_.append({});
  order_rows_.push_back(static_cast<int>(rows_.size()) - 1);
  endInsertRows();
  return row;
}

void ResultModel::setRowValues(int row, const QHash<QString, QString>& values) {
  if (row < 0 || row >= rowCount()) return;
  const std::size_t r = record(row);
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int c = columns_.column(it.key());
    if (c < 0) continue;
    // In a number cell a value that parses is stored as a double ("12.5" becomes 12.5); anything
    // else is stored as text.
    const bool number = rows_.isNumber(r, c);
    bool ok = false;
    const double d = it.value().toDouble(&ok);
    rows_.setValue(r, c, number && ok ? QVariant(d) : QVariant(it.value()));
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultModel::removeResultRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  ++changes_;
  beginRemoveRows({}, row, row);
  const int stored = order_rows_[static_cast<size_t>(row)];
  rows_.remove(static_cast<std::size_t>(stored));
  order_rows_.erase(order_rows_.begin() + row);
  // Stored indexes above the removed record move down by one, since rows_ closes the gap.
  for (int& r : order_rows_)
    if (r > stored) --r;
  // The indicator is cleared if its row went, or shifted up if it was below the removed row.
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
  const int c = columns_.column(field);
  if (c < 0 || row < 0 || row >= rowCount()) return {};
  return textAt(row, c);
}

QVariant ResultModel::value(int row, const QString& field) const {
  const int c = columns_.column(field);
  if (c < 0 || row < 0 || row >= rowCount()) return {};
  return valueAt(row, c);
}

int ResultModel::findRow(const QString& field, const QVariant& v) const {
  const int c = columns_.column(field);
  if (c < 0) return -1;
  // Compares shown texts, so a value matches a cell that displays the same text; the first match
  // in shown order is returned.
  const QString wanted = fieldText(v);
  for (int r = 0; r < rowCount(); ++r)
    if (textAt(r, c) == wanted) return r;
  return -1;
}

}  // namespace rx
