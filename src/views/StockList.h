// The stock list: the rows of the stock book joined with their storage and article, narrowed by
// storage, type, quantity sign, a text condition on a chosen column and, when stock warnings are in
// use, by a warning band against each article's own thresholds. A descriptor of the query family
// (one for warnings in use, one without the bands and threshold columns), its sum statement, and
// the deletion of stock-book rows.
#pragma once

#include <QList>
#include <QString>

#include "data/Check.h"
#include "data/Db.h"
#include "query/Query.h"

namespace rx::views {

// The stock list as it is laid out with stock warnings in use or not: criteria "storage", "type",
// "order", "text", "stock"; its sums are 库存数量 and 库存金额 of the same rows. With warnings in
// use it shows the thresholds and 已申购 ("是" for an article on an open request not converted
// yet), and offers 生成申购单 (S1).
const query::QueryDescriptor& stockList(bool warningsOn);

// The bottom bar: the summed quantity as read ("0" for none) and the summed amount with thousands
// separators and two decimals.
struct StockTotals {
  QString quantity;
  QString amount;
  QVariant quantityValue;  // for the export's totals row
  QVariant amountValue;
};
StockTotals stockTotals(Db& db, const query::QueryDescriptor& d,
                        const query::CriteriaValues& values);
// The same from the list's sums already read (query::sumRow); none read shows nothing.
StockTotals stockTotals(const QHash<QString, QVariant>& sums);

// Deletes the stock-book rows (by UWare.ID) in one transaction: all of them or, on an error, none.
// No ledger row is written and no document is touched, so only rows at zero may go: while any of
// them holds stock, nothing is deleted and the refusal names them ("库存不为零（甲仓库 中性笔
// 3支）， 不能删除！").
Check deleteStockRows(Db& db, const QList<qint64>& ids);

}  // namespace rx::views
