// The request the stock list proposes for what runs short: the rows in the bands 小于最低库存
// and 小于安全库存 become request lines, one per article, bringing its stock back up to its
// maximum (or to its safe stock where no maximum is set).
#pragma once

#include <QString>
#include <vector>

#include "data/Db.h"
#include "documents/LineModel.h"

namespace rx::views {

// One row of the stock list (an article in one storage) as the proposal reads it.
struct StockRow {
  qint64 articleId = 0;
  QString code, name, spec, unit;
  double price = 0;
  double stock = 0;
  bool warns = false;  // the article's own warning switch (库存预警 是)
  double minimum = 0, safe = 0, maximum = 0;
};

// The rows of the listed result (the stock list with warnings in use), by row index.
std::vector<StockRow> stockRows(const ResultSet& listed, const std::vector<int>& rows);

// Whether the unit is counted in whole pieces (个, 支, 箱 …). Units of measure (weights,
// lengths, areas, volumes: 千克, 米, 升 …) take fractions; every other unit is whole.
bool wholeUnit(const QString& unit);

// Whether the row stands in 小于最低库存 or 小于安全库存.
bool belowSafeStock(const StockRow& row);

// One request line per article with rows below safe stock, in the order the articles first
// appear: the quantity that brings each such row up to the article's maximum (safe stock where
// the maximum is 0), summed over its rows, rounded up to a whole number for whole units; the
// price is the article's. Articles that need nothing are left out.
std::vector<docs::PrefilledLine> proposeReplenishment(const std::vector<StockRow>& rows);

}  // namespace rx::views
