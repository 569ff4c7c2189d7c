// The one read-only grid model of the program: shows a query result (its column names are the
// captions), sorts it in memory by a column on a title click without running the statement again,
// and marks the current row in the row indicator. Registers, finders, lists and the maintenance
// screens all show their lists through it, and the spreadsheet export reads it in its sort order.
#pragma once

#include <QAbstractTableModel>

#include "data/Db.h"

namespace rx::ui {

class ResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ResultModel(QObject* parent = nullptr);

  // Replaces the rows; the sort and the current row are reset.
  void setResult(ResultSet rs);
  const ResultSet& result() const { return rs_; }

  int column(const QString& name) const { return rs_.column(name); }
  // The field of a row as text (numbers in their shortest form), empty when out of range.
  QString text(int row, const QString& name) const;
  // The first row whose column holds the value (compared as text), or -1.
  int findRow(const QString& name, const QVariant& value) const;

  // The maintenance screens change rows on screen without reading the list again.
  int appendBlankRow();
  void setRowValues(int row, const QHash<QString, QString>& values);
  void removeResultRow(int row);

  // Title-click sorting: the first click on a column sorts it ascending (title red and bold), a
  // click on the column sorted ascending sorts it descending (title blue and bold); the other
  // titles return to normal. Sorting is stable and keeps the rows' contents.
  void titleClick(int column);
  // The sort in force, as "<column name> ASC" / " DESC", or empty.
  QString sortText() const;
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return ascending_; }

  // The row shown with the indicator (-1: none) and the mark it shows.
  void setIndicator(int row, const QString& mark = QStringLiteral("▶"));

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  ResultSet rs_;
  int sortColumn_ = -1;
  bool ascending_ = true;
  int indicatorRow_ = -1;
  QString indicatorMark_;
};

}  // namespace rx::ui
