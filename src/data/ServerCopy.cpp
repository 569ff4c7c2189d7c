#include "data/ServerCopy.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/ServerDb.h"

namespace rx {

namespace {

using Progress = std::function<void(const QString&)>;

// Rows between two running counts of a big table.
constexpr qint64 kProgressStep = 100000;

bool isWholeNumberType(schema::Type t) {
  switch (t) {
    case schema::Type::Key:
    case schema::Type::Ref:
    case schema::Type::Int:
    case schema::Type::YesNo:
    case schema::Type::Flag:
      return true;
    default:
      return false;
  }
}

bool isNumberType(schema::Type t) {
  return isWholeNumberType(t) || t == schema::Type::Qty || t == schema::Type::Amount ||
         t == schema::Type::Money;
}

// The file keeps whatever a statement stored; the server's number columns take only numbers, and
// its date columns only dates. A value the server would refuse (text in a number column, a
// fraction in a whole-number column, a date of another form) stops the copy with the row named,
// instead of being changed on the way. A number stored as text or a whole number stored as a
// fraction becomes that number. False when the value cannot be.
bool makeServerValue(QVariant& v, const schema::Column& c) {
  if (c.type == schema::Type::Date) {
    static const QRegularExpression date(schema::datePattern());
    const QString text = v.toString();
    return v.isNull() || text.isEmpty() || date.match(text).hasMatch();
  }
  if (!isNumberType(c.type) || v.isNull()) return true;
  const bool whole = isWholeNumberType(c.type);
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      return true;
    case QMetaType::Double: {
      const double d = v.toDouble();
      if (!whole) return true;
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 2147483648.0) return false;
      v = QVariant(static_cast<qlonglong>(d));
      return true;
    }
    default: {
      const QString text = v.toString().trimmed();
      bool parsed = false;
      if (whole) {
        const qlonglong n = text.toLongLong(&parsed);
        if (parsed) v = QVariant(n);
      } else {
        const double d = text.toDouble(&parsed);
        if (parsed) v = QVariant(d);
      }
      return parsed;
    }
  }
}

// One declared table as the source has it: the declared columns it holds, in declared order.
struct SourceTable {
  const schema::Table* table = nullptr;
  bool present = false;
  std::vector<const schema::Column*> columns;
  QStringList unknownColumns;  // in the file, not declared
};

std::vector<SourceTable> describeSource(Db& file, QStringList* unknownTables) {
  const QStringList fileTables = file.tableNames();
  std::vector<SourceTable> out;
  for (const schema::Table& t : schema::tables()) {
    SourceTable s;
    s.table = &t;
    s.present = fileTables.contains(t.name, Qt::CaseInsensitive);
    if (s.present) {
      const QStringList cols = file.columnNames(t.name);
      for (const schema::Column& c : t.columns)
        if (cols.contains(c.name, Qt::CaseInsensitive)) s.columns.push_back(&c);
      for (const QString& c : cols)
        if (!t.find(c)) s.unknownColumns << c;
    }
    out.push_back(std::move(s));
  }
  for (const QString& name : fileTables)
    if (!schema::findTable(name) &&
        !name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
      unknownTables->append(name);
  return out;
}

bool isCurrentLayout(const std::vector<SourceTable>& source) {
  for (const SourceTable& s : source)
    if (!s.present || s.columns.size() != s.table->columns.size()) return false;
  return true;
}

// The highest key the file ever handed out for a table: its sqlite_sequence entry remembers keys
// of rows deleted since, which the server must not hand out again either.
qint64 highestKeyEver(Db& file, const QString& table, qint64 highestPresent) {
  qint64 highest = highestPresent;
  try {
    const QVariant seq = file.scalar(
        QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table});
    if (seq.isValid()) highest = std::max(highest, fieldInt(seq));
  } catch (const DbError&) {
    // A file without any AUTOINCREMENT table has no sqlite_sequence.
  }
  return highest;
}

QString listed(const QStringList& names) {
  constexpr int kShown = 8;
  QString text = names.mid(0, kShown).join(QStringLiteral("、"));
  if (names.size() > kShown) text += QStringLiteral(" 等 %1 个").arg(names.size());
  return text;
}

void requireEmpty(ServerDb& server) {
  const QStringList present = serverRelations(server);
  if (present.isEmpty()) return;
  throw CopyRefused(
      QStringLiteral("%1中已经有表或数据（%2），不能复制到这里：复制只写入空的数据库，"
                     "以免覆盖或混入已有的数据。服务器上的数据库未改动。\n"
                     "请让服务器管理员新建一个空的数据库（createdb），在设置文件 [database] 的 "
                     "name 中指定它，再运行本命令。")
          .arg(server.location(), listed(present)));
}

// The server builds every declared index, the unique ones included; a file of an older layout
// may hold rows they refuse (the upgrade then leaves its unique index out and says so).
void requireUniqueRows(Db& file, const std::vector<SourceTable>& source) {
  for (const schema::Index& ix : schema::indexes()) {
    if (!ix.unique) continue;
    const auto s = std::find_if(source.begin(), source.end(), [&](const SourceTable& t) {
      return t.present && t.table->name == ix.table;
    });
    if (s == source.end()) continue;
    const ResultSet rs = file.query(
        QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %1 HAVING count(*) > 1 LIMIT 1")
            .arg(ix.columns, ix.table));
    if (rs.empty()) continue;
    QStringList same;
    const QStringList columns = ix.columns.split(QLatin1Char(','));
    for (int i = 0; i < columns.size(); ++i)
      same << QStringLiteral("%1=%2").arg(columns[i], fieldText(rs.value(0, i)));
    throw CopyRefused(
        QStringLiteral(
            "数据库文件的表 %1 中有 %2 行的 %3 相同，服务器上的数据库要求这几列唯一"
            "（单据编号、物品编码、用户名、商家名称各只有一个，同一物品在同一仓库只有一条"
            "库存记录），不能复制。服务器上的数据库未改动。\n"
            "请先在单机版中改正或删除多余的行（例如修改重复的物品编码，或在库存列表中删除多余的"
            "库存记录；--check-ledger 列出所有重复的值），再运行本命令。")
            .arg(ix.table)
            .arg(fieldInt(rs.value(0, static_cast<int>(columns.size()))))
            .arg(same.join(QStringLiteral("、"))));
  }
}

// Copies one table's rows in ID order, a chunk at a time. Returns the number of rows copied and the
// highest ID among them.
std::pair<qint64, qint64> copyTable(Db& file, ServerDb& server, const SourceTable& s, qint64 total,
                                    int chunkRows, const Progress& say) {
  QStringList names;
  for (const schema::Column* c : s.columns) names << c->name;
  const int key = static_cast<int>(names.indexOf(QStringLiteral("ID")));
  const QString select = QStringLiteral("SELECT %1 FROM %2").arg(names.join(','), s.table->name);
  qint64 copied = 0, lastId = 0, nextReport = kProgressStep;
  while (true) {
    // Keyset reads: each chunk starts after the last ID of the one before, so no read repeats
    // the rows before it. A table without an ID column (never one this program made) is read whole.
    ResultSet rs = key < 0
                       ? file.query(select)
                       : file.query(select + QStringLiteral(" WHERE ID > ? ORDER BY ID LIMIT ?"),
                                    {lastId, chunkRows});
    if (rs.empty()) break;
    for (QVariantList& r : rs.rows) {
      for (int i = 0; i < r.size(); ++i) {
        if (!makeServerValue(r[i], *s.columns[i]))
          throw CopyRefused(
              QStringLiteral("表 %1 中 ID 为 %2 的一行，列 %3 的值“%4”不是该列能保存的值，"
                             "数据库服务器不接受。请先在单机版中改正这一行，再运行本命令。"
                             "服务器上的数据库未改动。")
                  .arg(s.table->name, key < 0 ? QStringLiteral("？") : fieldText(r[key]),
                       s.columns[i]->name, fieldText(r[i])));
      }
    }
    const qint64 firstId = key < 0 ? 0 : fieldInt(rs.rows.front()[key]);
    if (key >= 0) lastId = fieldInt(rs.rows.back()[key]);
    try {
      server.copyRows(s.table->name, names, rs.rows);
    } catch (const DbError& e) {
      throw DbError(QStringLiteral("服务器拒绝了表 %1 中 ID %2 至 %3 之间的数据：%4")
                        .arg(s.table->name)
                        .arg(firstId)
                        .arg(lastId)
                        .arg(e.message()),
                    e.sql(), e.sqlState());
    }
    copied += rs.size();
    if (total > kProgressStep && (copied >= nextReport || copied >= total)) {
      if (say) say(QStringLiteral("  已复制 %1 / %2 行").arg(copied).arg(total));
      while (nextReport <= copied) nextReport += kProgressStep;
    }
    if (key < 0 || rs.size() < chunkRows) break;
  }
  return {copied, lastId};
}

}  // namespace

qint64 ServerCopyReport::rows() const {
  qint64 n = 0;
  for (const CopiedTable& t : tables) n += t.rows;
  return n;
}

QStringList serverRelations(ServerDb& server) {
  const ResultSet rs = server.query(QStringLiteral(
      "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
      "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
      "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%' "
      "ORDER BY c.relname"));
  QStringList names;
  for (const QVariantList& r : rs.rows) {
    const QString name = fieldText(r.front());
    const schema::Table* t = schema::findTable(name);
    names << (t ? t->name : name);
  }
  return names;
}

ServerCopyReport copyToServer(Db& file, ServerDb& server, const Progress& progress, int chunkRows) {
  const auto say = [&](const QString& line) {
    if (progress) progress(line);
  };
  if (!file.file()) throw Error(QStringLiteral("复制的来源必须是数据库文件。"));
  DbFile& disk = *file.file();
  chunkRows = std::max(chunkRows, 1);
  // A quick answer before any work: the check is made again under the lock below.
  requireEmpty(server);

  ServerCopyReport report;
  QStringList unknownTables;
  std::vector<SourceTable> source = describeSource(file, &unknownTables);

  // An older layout is upgraded exactly as --upgrade-db would upgrade it (with the values its new
  // columns get there, and the document titles), but on a temporary copy: the file stays as it is.
  Db* from = &file;
  QTemporaryFile temporary(disk.path() + QStringLiteral(".to-server-XXXXXX"));
  std::unique_ptr<Db> upgraded;  // closed before its file is removed
  if (!isCurrentLayout(source)) {
    say(QStringLiteral("数据库文件的结构较旧：在临时副本上升级后复制（原文件不改动）。"));
    if (!temporary.open())
      throw Error(QStringLiteral("无法在“%1”中建立临时副本：%2")
                      .arg(QFileInfo(disk.path()).absolutePath(), temporary.errorString()));
    temporary.close();
    disk.backupTo(temporary.fileName(), disk.key());
    upgraded = Db::open(temporary.fileName(), disk.key());
    const QStringList changes = SchemaUpgrade(*upgraded).myUpdate();
    report.notes << QStringLiteral(
        "数据库文件的结构较旧，已在临时副本上升级后复制（原文件未改动）：");
    for (const QString& c : changes) report.notes << QStringLiteral("  ") + c;
    from = upgraded.get();
    unknownTables.clear();
    source = describeSource(*from, &unknownTables);
  }
  for (const QString& t : unknownTables)
    report.notes << QStringLiteral("表 %1 不是本软件的表，未复制。").arg(t);
  requireUniqueRows(*from, source);

  // One read of the file: a program still writing it cannot make the copy half old, half new.
  Transaction read(*from);
  Transaction tx(server);
  lockSchemaBuilding(server);
  requireEmpty(server);
  say(QStringLiteral("在服务器上建表……"));
  // The indexes follow the rows: building each once at the end is quicker than keeping them up
  // to date row by row; a unique one still refuses duplicate rows then.
  createTables(server);

  for (const SourceTable& s : source) {
    CopiedTable done;
    done.table = s.table->name;
    if (!s.present) {
      report.notes << QStringLiteral("数据库文件中没有表 %1，服务器上为空表。").arg(s.table->name);
    } else {
      if (!s.unknownColumns.isEmpty())
        report.notes << QStringLiteral("表 %1 的列 %2 不是本软件的列，未复制。")
                            .arg(s.table->name, s.unknownColumns.join(QStringLiteral("、")));
      for (const schema::Column& c : s.table->columns) {
        if (std::find(s.columns.begin(), s.columns.end(), &c) == s.columns.end())
          report.notes << QStringLiteral("数据库文件的表 %1 中没有列 %2，服务器上为默认值。")
                              .arg(s.table->name, c.name);
      }
      const qint64 total =
          fieldInt(from->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(s.table->name)));
      say(QStringLiteral("表 %1：%2 行").arg(s.table->name).arg(total));
      done.rows = total > 0 ? copyTable(*from, server, s, total, chunkRows, say).first : 0;
      if (done.rows != total)
        throw Error(QStringLiteral(
                        "表 %1：文件中有 %2 行，读出 %3 行。复制已撤销，服务器上的数据库未改动。")
                        .arg(s.table->name)
                        .arg(total)
                        .arg(done.rows));
    }
    // The next new row gets an ID the file never handed out.
    if (s.table->find(QStringLiteral("ID"))) {
      qint64 highest = 0;
      if (s.present && done.rows > 0)
        highest =
            fieldInt(from->scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(s.table->name)));
      if (s.present) highest = highestKeyEver(*from, s.table->name, highest);
      done.nextId = highest + 1;
      server.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), ?, false)"),
                  {s.table->name.toLower(), done.nextId});
    }
    report.tables.push_back(done);
  }

  say(QStringLiteral("在服务器上建索引……"));
  createIndexes(server);

  // Every row arrived: the server counts what it holds now.
  say(QStringLiteral("核对行数……"));
  for (const CopiedTable& t : report.tables) {
    const qint64 onServer =
        fieldInt(server.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.table)));
    if (onServer != t.rows)
      throw Error(QStringLiteral("表 %1：文件中有 %2 行，服务器上有 %3 行。复制已撤销，"
                                 "服务器上的数据库未改动。")
                      .arg(t.table)
                      .arg(t.rows)
                      .arg(onServer));
  }
  tx.commit();
  // The planner knows nothing of rows that arrived in bulk until the tables are analysed.
  say(QStringLiteral("更新服务器的统计信息……"));
  try {
    server.exec(QStringLiteral("ANALYZE"));
  } catch (const DbError&) {
    // Only the first queries are slower; the server analyses the tables itself later.
  }
  return report;
}

}  // namespace rx
