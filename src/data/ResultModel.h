// The rows of a query result as every read-only grid shows them: lists, registers, finders and
// maintenance screens. Clicking a column title sorts the rows in memory by that column (first
// ascending, title red and bold; again descending, title blue and bold) without re-running the
// statement. The spreadsheet export reads the same model, so it follows the sort.
//
// The model holds no widget: it lives with the data so that the export and other logic can walk
// the rows in the order the clerk sees them.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <vector>

#include "data/Db.h"

namespace rx {

class ResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ResultModel(QObject* parent = nullptr);

  // Replaces the rows; the sort is cleared (the statement's own order stands).
  void setResult(ResultSet rs);
  const ResultSet& result() const { return rs_; }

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
  // sort key is computed once per sort, not at every comparison.
  void sortBy(int column, Qt::SortOrder order);
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return order_; }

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
  const QVariant& value(int row, const QString& field) const;
  // A value by row (current order) and column.
  const QVariant& valueAt(int row, int column) const { return rowAt(row).at(column); }
  // The row whose field has the given value, or -1.
  int findRow(const QString& field, const QVariant& value) const;

 private:
  const QVariantList& rowAt(int row) const {
    return rs_.rows[static_cast<size_t>(order_rows_[static_cast<size_t>(row)])];
  }
  ResultSet rs_;
  std::vector<int> order_rows_;  // view row -> result row
  void resolveHidden();
  QStringList hiddenNames_;
  QSet<int> hidden_;
  int sortColumn_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
  int indicatorRow_ = -1;
  QString indicatorMark_;
};

// Whether a field value is a number (sorts and exports as one).
bool isNumberValue(const QVariant& v);

}  // namespace rx
