#include "data/SchemaUpgrade.h"

#include <QRegularExpression>
#include <stdexcept>

#include "data/DocumentTitles.h"
#include "data/MenuTable.h"
#include "data/Schema.h"
#include "data/ServerDb.h"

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
  // The key never hands out a deleted row's number again, like the identity column it replaces.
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
  const QString engine = engineType(type);
  if (inNameList(nameListText(db_.columnNames(table)), column)) return false;

  const bool text = engine.startsWith(QLatin1String("TEXT"));
  // The same column a new database has on this engine, with the same default for rows inserted
  // later without it.
  const schema::Type declared = text                              ? schema::Type::Text
                                : engine == QLatin1String("REAL") ? schema::Type::Money
                                                                  : schema::Type::Int;
  Transaction tx(db_);
  db_.exec(
      QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
          .arg(table, schema::columnDefinition(schema::Column{column, declared}, db_.engine())));
  QVariant value = defaultText;
  if (!text) {
    bool ok = false;
    const double d = defaultText.toDouble(&ok);
    if (ok)
      value = engine == QLatin1String("REAL") ? QVariant(d) : QVariant(defaultText.toLongLong());
  }
  db_.exec(QStringLiteral("UPDate %1 Set %2 = ?").arg(table, column), {value});
  tx.commit();
  changes_ << (defaultText.isEmpty()
                   ? QStringLiteral("%1：新增列 %2（%3）").arg(table, column, engine)
                   : QStringLiteral("%1：新增列 %2（%3，已有行填入 %4）")
                         .arg(table, column, engine, defaultText));
  return true;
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
  const QString tables = nameListText(db_.tableNames());
  const auto has = [&](const char* t) { return inNameList(tables, QString::fromLatin1(t)); };
  const auto add = [&](const char* t, const char* f, const char* type, const char* def) {
    NewField(QString::fromLatin1(t), QString::fromLatin1(f), QString::fromLatin1(type),
             QString::fromUtf8(def));
  };

  if (has("UOut_JC_Bill")) add("UOut_JC_Bill", "theGH", "INT", "7");
  if (has("SPerson")) add("SPerson", "theNum", "VARCHAR(16) WITH COMP", "");
  if (has("UAType")) {
    add("UAType", "theYJ", "VARCHAR(2) WITH COMP", "否");
    add("UAType", "YJMin", "INT", "1");
    add("UAType", "YJMid", "INT", "500");
    add("UAType", "YJMax", "INT", "999");
  }
  if (has("UArticle")) {
    add("UArticle", "theYJ", "VARCHAR(2) WITH COMP", "否");
    add("UArticle", "YJMin", "INT", "1");
    add("UArticle", "YJMid", "INT", "50");
    add("UArticle", "YJMax", "INT", "99");
  }
  if (!has("UAFiles")) {
    NewTable(QStringLiteral("UAFiles"));
    add("UAFiles", "AID", "INT", "0");
    add("UAFiles", "FType", "VARCHAR(10) WITH COMP", "");
    add("UAFiles", "FSize", "MONEY", "0");
  }
  if (has("SMRX")) {
    add("SMRX", "theTX", "BIT", "0");
    add("SMRX", "theYJ", "VARCHAR(2) WITH COMP", "否");
    add("SMRX", "YJMin", "INT", "1");
    add("SMRX", "YJMid", "INT", "50");
    add("SMRX", "YJMax", "INT", "99");
    add("SMRX", "theGH", "INT", "7");
  }
  for (const char* t : {"UIn_CG", "UOut_LY", "UOut_JC", "UOut_BS"})
    if (has(t)) add(t, "SName", "VARCHAR(20) WITH COMP", "");
  if (!has("SDJ")) {
    NewTable(QStringLiteral("SDJ"));
    add("SDJ", "theT", "VARCHAR(20) WITH COMP", "");
    add("SDJ", "theName", "VARCHAR(20) WITH COMP", "");
    for (const DocumentTitle& d : documentTitles()) mySaveDJ(d.headerTable, d.title);
  }
  if (!has("UWList")) {
    NewTable(QStringLiteral("UWList"));
    add("UWList", "SID", "INT", "0");
    add("UWList", "AID", "INT", "0");
    add("UWList", "theIn", "MONEY", "0");
    add("UWList", "theOut", "MONEY", "0");
    add("UWList", "theDate", "VARCHAR(10) WITH COMP", "");
    add("UWList", "UName", "VARCHAR(20) WITH COMP", "");
    add("UWList", "theType", "VARCHAR(10) WITH COMP", "");
    add("UWList", "theNum", "VARCHAR(12) WITH COMP", "");
    // The stock after the movement: the same kind of quantity as UWare.WCount.
    add("UWList", "KCCount", "MONEY", "0");
  }

  if (db_.onServer()) serverColumnTypes();

  // The indexes a new database has, so an upgraded file answers the lists as fast. A stock book
  // that holds one article twice in one storage cannot take the unique index: say so, leave it.
  const QString presentTables = nameListText(db_.tableNames());
  const QStringList presentIndexes = db_.indexNames();
  for (const schema::Index& ix : schema::indexes()) {
    if (!inNameList(presentTables, ix.table)) continue;
    if (presentIndexes.contains(ix.name, Qt::CaseInsensitive)) continue;
    const QString cols = nameListText(db_.columnNames(ix.table));
    bool allThere = true;
    for (const QString& c : ix.columns.split(QLatin1Char(',')))
      allThere = allThere && inNameList(cols, c);
    if (!allThere) continue;
    if (ix.unique &&
        db_.query(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1 LIMIT 1")
                      .arg(ix.table, ix.columns))
                .size() > 0) {
      changes_ << QStringLiteral("%1：有重复行，未建唯一索引 %2").arg(ix.table, ix.name);
      continue;
    }
    db_.exec(schema::createIndexSql(ix));
    changes_ << QStringLiteral("新建索引 %1").arg(ix.name);
  }
  tx.commit();
  return changes_;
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

QStringList SchemaUpgrade::UpMenu() {
  changes_.clear();
  const std::vector<menu::CatalogueRow> rows = menu::catalogue();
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
  changes_ << QStringLiteral("SMenu：删除 %1 行，按主菜单写入 %2 行（%3 至 %4）")
                  .arg(current.size())
                  .arg(rows.size())
                  .arg(rows.front().mnum, rows.back().mnum);
  return changes_;
}

}  // namespace rx
