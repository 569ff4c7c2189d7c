// The rows of a query result as every read-only grid shows them: lists, registers, finders and
// maintenance screens. Clicking a column title sorts the rows in memory by that column (first
// ascending, title red and bold; again descending, title blue and bold) without re-running the
// statement. The spreadsheet export reads the same model, so it follows the sort.
//
// The model holds no widget: it lives with the data so that the export and other logic can walk
// the rows in the order the clerk sees them. The rows are held compactly (CompactRows) and may
// arrive in batches while a long list is read (beginRows, appendRows, endRows); a title click
// while rows still come sorts once the last of them is in.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "data/CompactRows.h"
#include "data/Db.h"

namespace rx {

// The column names of a result; lookups by name ignore ASCII case.
struct ResultColumns {
  QStringList columns;
  int column(const QString& name) const;  // -1 when absent
};

class ResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ResultModel(QObject* parent = nullptr);
  ~ResultModel() override;  // waits for a sort still running on its thread

  // Replaces the rows; the sort is cleared (the statement's own order stands).
  void setResult(const ResultSet& rs);
  // A list read in batches: the first batch replaces the rows (as setResult) and marks the list
  // as loading; later batches add to it; endRows ends the loading, complete or not, and applies a
  // sort asked for meanwhile.
  void beginRows(const ResultSet& first);
  void appendRows(const ResultSet& batch);
  void endRows(bool complete);
  bool loading() const { return loading_; }
  // False after a load that was stopped before its last row.
  bool complete() const { return complete_; }

  const ResultColumns& result() const { return columns_; }
  // The rows in the current order as a result set (for exports that take one).
  ResultSet toResultSet() const;

  // Columns kept in the rows but not shown (keys fetched alongside, e.g. ID); they stay hidden
  // across later results.
  void setHiddenColumns(const QStringList& names);
  bool isHidden(int column) const { return hidden_.contains(column); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Title click: ascending first, then alternating.
  void toggleSort(int column);
  // Numbers sort as numbers, texts in Chinese collation order, empty values first. Each row's
  // sort key is computed once per sort, not at every comparison. While rows still come, the sort
  // is remembered (its title marked) and done when the last row is in.
  void sortBy(int column, Qt::SortOrder order);
  // Where work runs in the background (data/ListLoader.h), a list of many rows is sorted on a
  // thread of its own: its title is marked at once, the rows take the new order when it is done,
  // and the window goes on meanwhile. A later click or a change of the rows drops a sort still
  // running.
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return order_; }
  bool sorting() const { return sorter_.joinable(); }
  // Waits for a sort still running and shows its order: for whatever reads the rows in the order
  // the clerk sees them (an export).
  void finishSort();
  static constexpr std::size_t kSortOnAThreadFrom = 20000;

  // Screens that write a row change it on screen without reading the list again: a new blank
  // row at the end (while a new record is being entered), a row's fields set from text (numbers
  // stay numbers), a row taken out. Rows are in the current order.
  int appendBlankRow();
  void setRowValues(int row, const QHash<QString, QString>& values);
  void removeResultRow(int row);

  // The row indicator: the mark shown in the row title of one row (-1: none).
  void setIndicator(int row, const QString& mark);

  // Values of a row (in the current order) by field name, as text.
  QString text(int row, const QString& field) const;
  QVariant value(int row, const QString& field) const;
  // A value by row (current order) and column.
  QVariant valueAt(int row, int column) const { return rows_.value(record(row), column); }
  QString textAt(int row, int column) const { return rows_.text(record(row), column); }
  bool isNumberAt(int row, int column) const { return rows_.isNumber(record(row), column); }
  double numberAt(int row, int column) const { return rows_.number(record(row), column); }
  bool isNullAt(int row, int column) const { return rows_.isNull(record(row), column); }
  // A text cell's text without a copy (null for other cells); valid while the rows are.
  const QString* sharedTextAt(int row, int column) const {
    return rows_.sharedText(record(row), column);
  }
  // The row whose field has the given value, or -1.
  int findRow(const QString& field, const QVariant& value) const;

  // Bytes the rows hold (for the benchmarks).
  std::size_t bytes() const { return rows_.bytes() + order_rows_.capacity() * sizeof(int); }

 private:
  std::size_t record(int row) const {
    return static_cast<std::size_t>(order_rows_[static_cast<std::size_t>(row)]);
  }
  void sortNow(int column, Qt::SortOrder order);
  // A sort: the column's values as they stood, the order to sort, and the result.
  struct SortJob;
  std::unique_ptr<SortJob> sortJob(int column) const;
  static void sortRows(SortJob& job, Qt::SortOrder order, const std::atomic<bool>* dropped);
  void applyOrder(std::vector<int> order, int column, Qt::SortOrder sortOrder);
  void dropSort();
  void takeSorted(quint64 sort);
  std::thread sorter_;
  std::shared_ptr<std::atomic<bool>> sortDropped_;
  std::shared_ptr<SortJob> sortRunning_;
  quint64 sorts_ = 0;    // the latest sort asked for
  quint64 changes_ = 0;  // rows added or taken out: a sort of the rows before is void
  ResultColumns columns_;
  CompactRows rows_;
  std::vector<int> order_rows_;  // view row -> stored row
  void resolveHidden();
  QStringList hiddenNames_;
  QSet<int> hidden_;
  int sortColumn_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  bool sortPending_ = false;
  bool loading_ = false;
  bool complete_ = true;
  int indicatorRow_ = -1;
  QString indicatorMark_;
};

// Whether a field value is a number (sorts and exports as one).
bool isNumberValue(const QVariant& v);

}  // namespace rx
