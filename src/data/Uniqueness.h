// Values a unique index of the layout allows once but that rows hold more than once: what an
// upgrade finds before it can add the index, and what the ledger check lists.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/Db.h"
#include "data/Schema.h"

namespace rx {

// The row would give a unique index (a document number, an article code …) a value it holds
// already: nothing of the statement was written.
bool isUniqueViolation(const DbError& e);

struct DuplicateRows {
  QString table;
  QString columns;          // as the index names them, e.g. "theNum" or "AID,SID"
  QStringList values;       // the value held more than once, one per column
  std::vector<qint64> ids;  // the rows that hold it, in key order
  // "UArticle.theNum “0001” 重复 2 行（ID 1、5）"
  QString text() const;
};

// The repeated values of one unique index's columns (nothing when its table or a column is not
// there), in the order of the values. Compared as the index compares them: names ignoring case.
std::vector<DuplicateRows> findDuplicates(Db& db, const schema::Index& index);
// The same for every unique index of the layout.
std::vector<DuplicateRows> findDuplicates(Db& db);

}  // namespace rx
