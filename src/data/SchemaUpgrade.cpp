#include "data/SchemaUpgrade.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "data/DocumentTitles.h"
#include "data/MenuTable.h"
#include "data/MonthClose.h"
#include "data/MonthSums.h"
#include "data/NameSearch.h"
#include "data/Schema.h"
#include "data/ServerDb.h"
#include "data/Uniqueness.h"

namespace rx {

namespace {

// Identifiers are spliced into DDL (they cannot be bound), so only the program's own declared
// tables and columns are accepted: nothing from outside can reach the statement text.
const schema::Table& declaredTable(const QString& table) {
  const schema::Table* t = schema::findTable(table);
  if (!t || t->name != table)
    throw std::invalid_argument("not a declared table: " + table.toStdString());
  return *t;
}

void requireDeclaredColumn(const QString& table, const QString& column) {
  const schema::Column* c = declaredTable(table).find(column);
  if (!c || c->name != column)
    throw std::invalid_argument("not a declared column: " + table.toStdString() + "." +
                                column.toStdString());
}

}  // namespace

SchemaUpgrade::SchemaUpgrade(Db& db) : db_(db) {}

QString SchemaUpgrade::nameListText(const QStringList& names) {
  QString text;
  for (const QString& n : names) text += n + QLatin1Char('|');
  return text;
}

bool SchemaUpgrade::inNameList(const QString& listText, const QString& name) {
  return listText.contains(name + QLatin1Char('|'), Qt::CaseInsensitive);
}

QString SchemaUpgrade::engineType(const QString& oldType) {
  const QString t = oldType.trimmed().toUpper();
  if (t == QLatin1String("INT") || t == QLatin1String("BIT")) return QStringLiteral("INTEGER");
  if (t == QLatin1String("MONEY")) return QStringLiteral("REAL");
  static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\(\\d+\\)( WITH COMP)?$"));
  if (varchar.match(t).hasMatch()) return QStringLiteral("TEXT COLLATE NOCASE");
  throw std::invalid_argument("unknown column type: " + oldType.toStdString());
}

void SchemaUpgrade::NewTable(const QString& table) {
  const schema::Table& t = declaredTable(table);
  Transaction tx(db_);
  // The key never hands out a deleted row's number again: a number once written down keeps
  // naming the one row it named.
  db_.exec(
      QStringLiteral("CREATE TABLE %1(%2)")
          .arg(t.name, schema::columnDefinition(
                           schema::Column{QStringLiteral("ID"), schema::Type::Key}, db_.engine())));
  tx.commit();
  changes_ << QStringLiteral("新建表 %1").arg(table);
}

bool SchemaUpgrade::NewField(const QString& table, const QString& column, const QString& type,
                             const QString& defaultText) {
  requireDeclaredColumn(table, column);
  engineType(type);  // an old type text the program never wrote is refused
  if (inNameList(nameListText(db_.columnNames(table)), column)) return false;
  addColumn(*declaredTable(table).find(column), table, defaultText);
  return true;
}

void SchemaUpgrade::addColumn(const schema::Column& c, const QString& table,
                              const QString& existingRows, const QString& existingRowsFrom) {
  // The column exactly as a new database declares it, default included: rows inserted later
  // without it get what they would get there.
  const QString definition = schema::columnDefinition(c, db_.engine());
  QString type = definition.mid(c.name.size() + 1);
  type.truncate(type.indexOf(QLatin1String(" DEFAULT ")));
  Transaction tx(db_);
  db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, definition));
  if (!existingRows.isEmpty()) {
    const bool text = c.type == schema::Type::Text || c.type == schema::Type::Date;
    bool whole = false;
    const qlonglong n = existingRows.toLongLong(&whole);
    const QVariant value = text    ? QVariant(existingRows)
                           : whole ? QVariant(n)
                                   : QVariant(existingRows.toDouble());
    db_.exec(QStringLiteral("UPDate %1 Set %2 = ?").arg(table, c.name), {value});
  }
  // A declared expression (the program's own text, never the user's).
  if (!existingRowsFrom.isEmpty())
    db_.exec(QStringLiteral("UPDate %1 Set %2 = %3").arg(table, c.name, existingRowsFrom));
  tx.commit();
  changes_ << (!existingRowsFrom.isEmpty() ? QStringLiteral("%1：新增列 %2（%3，已有行按 %4 填入）")
                                                 .arg(table, c.name, type, existingRowsFrom)
               : existingRows.isEmpty()
                   ? QStringLiteral("%1：新增列 %2（%3）").arg(table, c.name, type)
                   : QStringLiteral("%1：新增列 %2（%3，已有行填入 %4）")
                         .arg(table, c.name, type, existingRows));
}

bool SchemaUpgrade::mySaveDJ(const QString& table, const QString& title) {
  Transaction tx(db_);
  const ResultSet rs = db_.query(
      QStringLiteral("Select ID From SDJ  Where (theT = ?) AND (theName = ?)"), {table, title});
  if (!rs.empty()) return false;
  db_.exec(QStringLiteral("Insert into SDJ(theT, theName) Values(?, ?)"), {table, title});
  tx.commit();
  changes_ << QStringLiteral("SDJ：写入单据名称 %1 %2").arg(table, title);
  return true;
}

void SchemaUpgrade::mySaveMenu(const QString& mnum, const QString& mname) {
  db_.exec(QStringLiteral("INSERT INTO SMenu (MNum, MName) VALUES (?, ?)"), {mnum, mname});
}

QStringList SchemaUpgrade::myUpdate() {
  changes_.clear();
  Transaction tx(db_);
  // A server database made by an older program gets the functions its statements use.
  if (db_.onServer())
    for (const QString& s : ServerDb::helperStatements()) db_.exec(s);
  // Every declared table and column an older layout lacks is added as a new database has it.
  // Existing rows get the column's default, except where the declaration says what an older
  // program's rows meant (Column::existingRows).
  const QStringList present = db_.tableNames();
  bool newKeys = false;
  for (const schema::Table& t : schema::tables()) {
    const bool isNew = !present.contains(t.name, Qt::CaseInsensitive);
    if (isNew) NewTable(t.name);
    const QStringList columns = db_.columnNames(t.name);
    for (const schema::Column& c : t.columns)
      if (!columns.contains(c.name, Qt::CaseInsensitive))
        addColumn(c, t.name, isNew ? QString() : c.existingRows,
                  isNew ? QString() : c.existingRowsFrom);
    // A new title table gets the document titles; one that exists is left as it is.
    if (isNew && t.name == QLatin1String("SDJ"))
      for (const DocumentTitle& d : documentTitles()) mySaveDJ(d.headerTable, d.title);
    if (isNew && t.name == QLatin1String("SPYKey")) newKeys = true;
    // The months an older program closed get their movements, which the period report reads
    // instead of their ledger rows; those rows can no longer change, so they are what the
    // closing would have stored.
    if (isNew && t.name == QLatin1String("USFC_Move"))
      if (const qint64 n = closing::storeClosedMovements(db_); n > 0)
        changes_ << QStringLiteral("USFC_Move：写入已结账月份的收发数 %1 行").arg(n);
    // Their rows per article likewise, from the figures and movements stored for them.
    if (isNew && t.name == QLatin1String("USFC_Sum"))
      if (const qint64 n = closing::storeClosedSums(db_); n > 0)
        changes_ << QStringLiteral("USFC_Sum：写入已结账月份的累计收发数 %1 行").arg(n);
  }
  // The names saved before the key table existed are found by pinyin once their keys are there;
  // written before the indexes, which then are built once.
  if (newKeys)
    changes_ << QStringLiteral("SPYKey：写入名称的拼音检索键 %1 行").arg(fillNameKeys(db_));
  if (db_.onServer()) serverColumnTypes();
  addIndexes();
  tx.commit();
  if (!db_.onServer()) refreshPlannerStatistics();
  return changes_;
}

void SchemaUpgrade::refreshPlannerStatistics() {
  // The engine chooses how to read a join by what it knows of the tables' sizes. Without that
  // it reads the stock list as one sort of the whole stock book, which shows nothing before it
  // ends; knowing there are few storages and many stock rows, it reads storage by storage. So
  // the tables of the stock list are measured, and again when they grew much since (the server
  // keeps its statistics itself). Only these tables: other statements keep the plans they were
  // tuned with.
  const QStringList measured = {QStringLiteral("SStorage"), QStringLiteral("UWare"),
                                QStringLiteral("UArticle")};
  const bool statsTable =
      fieldInt(db_.scalar(
          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"))) > 0;
  for (const QString& table : measured) {
    const qint64 rows = fieldInt(db_.scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(table)));
    if (rows == 0) continue;
    qint64 known = 0;
    if (statsTable)
      known = fieldInt(db_.scalar(
          QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ?"),
          {table}));
    if (known > 0 && rows < known * 2) continue;
    db_.exec(QStringLiteral("ANALYZE %1").arg(table));
  }
}

void SchemaUpgrade::serverColumnTypes() {
  const QString tables = nameListText(db_.tableNames());
  for (const schema::Table& t : schema::tables()) {
    if (!inNameList(tables, t.name)) continue;
    for (const schema::Column& c : t.columns) {
      if (c.type == schema::Type::Hash) {
        // Made by an older program as case-insensitive text.
        const QString type = fieldText(db_.scalar(
            QStringLiteral("SELECT udt_name FROM information_schema.columns WHERE table_schema = "
                           "current_schema() AND table_name = lower(?) AND column_name = lower(?)"),
            {t.name, c.name}));
        if (type != QLatin1String("citext")) continue;
        db_.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE text COLLATE \"C\"")
                     .arg(t.name, c.name));
        changes_ << QStringLiteral("%1：列 %2 改为区分大小写的文本").arg(t.name, c.name);
      } else if (c.type == schema::Type::Date) {
        if (!inNameList(nameListText(db_.columnNames(t.name)), c.name)) continue;
        const QString name = QStringLiteral("%1_%2_check").arg(t.name, c.name).toLower();
        if (fieldInt(db_.scalar(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname "
                                               "= ? AND conrelid = CAST(lower(?) AS regclass)"),
                                {name, t.name})) > 0)
          continue;
        // Rows that are no date are left as they are, and named, like duplicates are.
        const qint64 wrong =
            fieldInt(db_.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE NOT %2")
                                    .arg(t.name, schema::dateCheck(c.name))));
        if (wrong > 0) {
          changes_ << QStringLiteral("%1：有 %2 行的 %3 不是“yyyy-mm-dd”形式的日期，未加日期检查")
                          .arg(t.name)
                          .arg(wrong)
                          .arg(c.name);
          continue;
        }
        db_.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK %3")
                     .arg(t.name, name, schema::dateCheck(c.name)));
        changes_ << QStringLiteral("%1：列 %2 加日期检查").arg(t.name, c.name);
      }
    }
  }
}

void SchemaUpgrade::addIndexes() {
  // The indexes a new database has, so an upgraded database answers as fast and refuses what a
  // new one refuses. A unique index the rows do not allow (two documents of one number, one
  // article code twice) is left out and its duplicates named; the plain index stands in for it,
  // so lookups stay fast, until the rows are put right and the upgrade is run again.
  const QStringList present = db_.indexNames();
  for (const schema::Index& ix : schema::indexes()) {
    const bool there = present.contains(ix.name, Qt::CaseInsensitive);
    if (there && (!ix.unique || isUniqueIndex(ix.name))) continue;
    if (ix.unique) {
      const std::vector<DuplicateRows> duplicates = findDuplicates(db_, ix);
      if (!duplicates.empty()) {
        for (const DuplicateRows& d : duplicates) changes_ << d.text();
        changes_ << QStringLiteral("%1：有重复行，未建唯一索引 %2").arg(ix.table, ix.name);
        if (!there) {
          schema::Index plain = ix;
          plain.unique = false;
          db_.exec(schema::createIndexSql(plain));
        }
        continue;
      }
      // An older program's plain index of that name gives way to the unique one.
      if (there) db_.exec(QStringLiteral("DROP INDEX %1").arg(ix.name));
    }
    db_.exec(schema::createIndexSql(ix));
    changes_ << (there ? QStringLiteral("索引 %1 改为唯一索引").arg(ix.name)
                       : QStringLiteral("新建索引 %1").arg(ix.name));
  }
}

bool SchemaUpgrade::isUniqueIndex(const QString& name) {
  if (db_.onServer())
    return fieldBool(db_.scalar(
        QStringLiteral("SELECT i.indisunique FROM pg_index i JOIN pg_class c ON c.oid = "
                       "i.indexrelid WHERE c.relnamespace = CAST(current_schema() AS regnamespace) "
                       "AND c.relname = lower(?)"),
        {name}));
  return fieldText(db_.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                             "AND name = ? COLLATE NOCASE"),
                              {name}))
      .startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive);
}

QStringList SchemaUpgrade::UpMenu(const std::vector<menu::TopMenu>& menus) {
  changes_.clear();
  const std::vector<menu::CatalogueRow> rows = menu::catalogue(menus);
  Transaction tx(db_);
  const ResultSet current = db_.query(QStringLiteral("select MNum, MName from SMenu order by ID"));
  bool same = current.size() == static_cast<int>(rows.size());
  for (int i = 0; same && i < current.size(); ++i)
    same = current.text(i, QStringLiteral("MNum")) == rows[i].mnum &&
           current.text(i, QStringLiteral("MName")) == rows[i].mname;
  if (same) return {};

  db_.exec(QStringLiteral("Delete From SMenu"));
  for (const menu::CatalogueRow& r : rows) mySaveMenu(r.mnum, r.mname);
  tx.commit();
  // The range of the numbers, not the first and last row: an entry added amid a menu keeps the
  // new number it was given.
  const auto [lowest, highest] = std::minmax_element(
      rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.mnum < b.mnum; });
  changes_ << QStringLiteral("SMenu：删除 %1 行，按主菜单写入 %2 行（%3 至 %4）")
                  .arg(current.size())
                  .arg(rows.size())
                  .arg(lowest->mnum, highest->mnum);
  return changes_;
}

}  // namespace rx
