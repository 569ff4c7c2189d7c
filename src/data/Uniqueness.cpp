/*
 * Finds rows that break the layout's unique indexes, and recognises the error a write gets from
 * one. findDuplicates first checks that the index's table and every column are both declared in
 * the schema and present in the database. It then groups by the index columns to find values held
 * more than once, and queries the IDs of each group's rows. The overload without an index runs
 * this over every unique index and joins the results in the schema's index order.
 */
#include "data/Uniqueness.h"

#include <sqlite3.h>

namespace rx {

bool isUniqueViolation(const DbError& e) {
  // The server's SQLSTATE, or the file's extended result code.
  if (!e.sqlState().isEmpty()) return e.sqlState() == "23505";
  return e.code() == SQLITE_CONSTRAINT_UNIQUE || e.code() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

QString DuplicateRows::text() const {
  QStringList keys;
  for (const qint64 id : ids) keys << QString::number(id);
  return QStringLiteral("%1.%2 “%3” 重复 %4 行（ID %5）")
      .arg(table, columns, values.join(QStringLiteral("，")))
      .arg(ids.size())
      .arg(keys.join(QStringLiteral("、")));
}

std::vector<DuplicateRows> findDuplicates(Db& db, const schema::Index& index) {
  // Only declared names reach the statements (they cannot be bound).
  const schema::Table* t = schema::findTable(index.table);
  if (!t || !db.tableNames().contains(t->name, Qt::CaseInsensitive)) return {};
  const QStringList columns = index.columns.split(QLatin1Char(','));
  const QStringList present = db.columnNames(t->name);
  QStringList match;
  for (const QString& c : columns) {
    // Any undeclared or absent column drops the whole index instead of grouping on fewer columns.
    if (!t->find(c) || !present.contains(c, Qt::CaseInsensitive)) return {};
    match << c + QStringLiteral("=?");
  }
  const ResultSet groups =
      db.query(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1")
                   .arg(index.columns, t->name));
  std::vector<DuplicateRows> found;
  for (int g = 0; g < groups.size(); ++g) {
    DuplicateRows d{t->name, index.columns, {}, {}};
    QVariantList params;
    for (int c = 0; c < columns.size(); ++c) {
      // The group's values go into the message text and, unchanged, into the bound parameters of
      // the ID query.
      d.values << fieldText(groups.value(g, c));
      params << groups.value(g, c);
    }
    const ResultSet rows = db.query(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID")
                                        .arg(t->name, match.join(QStringLiteral(" AND "))),
                                    params);
    for (int r = 0; r < rows.size(); ++r) d.ids.push_back(rows.integer(r, QStringLiteral("ID")));
    found.push_back(std::move(d));
  }
  return found;
}

std::vector<DuplicateRows> findDuplicates(Db& db) {
  std::vector<DuplicateRows> all;
  for (const schema::Index& ix : schema::indexes()) {
    if (!ix.unique) continue;
    std::vector<DuplicateRows> d = findDuplicates(db, ix);
    all.insert(all.end(), std::make_move_iterator(d.begin()), std::make_move_iterator(d.end()));
  }
  return all;
}

}  // namespace rx
