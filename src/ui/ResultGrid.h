// The read-only grid of every list, register, finder and maintenance screen, over the core's
// ResultModel: whole rows selected, title clicks sort in memory, hidden columns hidden.
#pragma once

#include <QList>
#include <QTableView>
#include <utility>

#include "data/ResultModel.h"

namespace rx::ui {

using rx::ResultModel;

class ResultGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ResultGrid(QWidget* parent = nullptr);
  ResultModel* resultModel() const { return model_; }
  // Shows a result; keeps hidden columns hidden; column widths by field name (pixels).
  void setResult(const ResultSet& rs);
  // The first batch of a list read in batches (ResultModel::beginRows), shown as setResult shows
  // a whole result; the model takes the later ones.
  void beginRows(const ResultSet& first);
  void setColumnWidths(const QList<std::pair<QString, int>>& widths);
  // The current row in model order, or -1.
  int currentRowIndex() const;

 private:
  ResultModel* model_;
  QList<std::pair<QString, int>> widths_;
  void applyLayout();
};

}  // namespace rx::ui
