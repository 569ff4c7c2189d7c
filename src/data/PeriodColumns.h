// The movement columns of the period balance report (收发存汇总表), derived from the kinds'
// movement rows and the ledger sources: which ledger rows net into which column. Month closing
// stores each closed month's movements by these columns, and the report reads them back, so both
// take them from here.
#pragma once

#include <QString>
#include <QVariantList>
#include <utility>
#include <vector>

#include "data/Movements.h"

namespace rx {

// A statement put together piece by piece with its values in order.
struct SqlPart {
  QString text;
  QVariantList params;
  SqlPart& add(const QString& s, const QVariantList& p = {}) {
    text += s;
    params += p;
    return *this;
  }
  SqlPart& add(const SqlPart& s) { return add(s.text, s.params); }
};

// A movement column of the report: its caption, whether it receives or issues, and the ledger
// rows (text and side) that net into it. A row on the column's own side adds, one on the other
// side (a deletion) takes away.
struct PeriodColumn {
  QString caption;  // "采购入库"
  LedgerColumn side;
  // Moves goods between two storages (a transfer): with every storage chosen it cancels out and
  // is left out of the figures.
  bool betweenStorages = false;
  std::vector<std::pair<QString, LedgerColumn>> rows;
  bool other = false;  // every ledger text no column declares (库存调整, older texts)
  // The name the column's stored month figures go by: its caption and side ("采购入库/入"), so a
  // column keeps its figures whatever place it takes among the others.
  QString key() const;
};
// The received columns, then the issued ones, each ending with its catch-all ("其他入库",
// "其他出库"), in the order of the kinds, then the ledger sources.
const std::vector<PeriodColumn>& periodColumns();
// The place of the column of a key in periodColumns(); a key no column has any more (stored
// before a column was renamed or a kind removed) counts in its side's catch-all; -1 when the key
// names no side either.
int periodColumnOf(const QString& key);

// The condition a UWList row meets to net into a column. Every row with a quantity meets exactly
// one column's condition.
SqlPart columnCondition(const PeriodColumn& col);
// The key of the column a UWList row nets into, as a CASE expression (NULL for a row that moves
// nothing).
SqlPart columnKeyCase();

}  // namespace rx
