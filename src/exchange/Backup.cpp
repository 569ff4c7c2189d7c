#include "exchange/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/Database.h"
#include "data/FileDb.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

namespace rx::exchange {

namespace {

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString renameOver(const QString& from, const QString& to) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                          std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
  return ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
}

QString quotedName(const QString& name) {
  return QStringLiteral("\"") + QString(name).replace(u'"', QStringLiteral("\"\"")) +
         QStringLiteral("\"");
}

// A file damaged inside opens, and the engine then says so in its own words at the first
// statement that reads the damaged page: the clerk is told in his.
bool damagedFile(const DbError& e) {
  const int primary = e.code() & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Error damaged(const QString& engineText) {
  return Error(QStringLiteral("该文件已损坏，无法读取。"), engineText);
}

// What an index of the file is: its columns in order, whether its entries are unique, whether it
// covers only some rows and whether it indexes an expression rather than a column.
struct IndexShape {
  QStringList columns;
  bool unique = false;
  bool partial = false;
  bool expression = false;
};

IndexShape indexShape(Db& db, const QString& table, const QString& index) {
  IndexShape shape;
  const ResultSet list = db.query(QStringLiteral("PRAGMA index_list(%1)").arg(quotedName(table)));
  for (int r = 0; r < list.size(); ++r)
    if (list.text(r, QStringLiteral("name")).compare(index, Qt::CaseInsensitive) == 0) {
      shape.unique = fieldInt(list.value(r, QStringLiteral("unique"))) != 0;
      shape.partial = fieldInt(list.value(r, QStringLiteral("partial"))) != 0;
    }
  const ResultSet info = db.query(QStringLiteral("PRAGMA index_info(%1)").arg(quotedName(index)));
  for (int r = 0; r < info.size(); ++r) {
    const QVariant& name = info.value(r, QStringLiteral("name"));
    if (name.isNull()) shape.expression = true;
    shape.columns << fieldText(name);
  }
  return shape;
}

// An index the program declares, on the declared table and columns: unique only where declared
// so (an older file may lack a unique index's uniqueness, never the other way round), and
// over every row.
bool declaredIndex(Db& db, const QString& name, const QString& table) {
  for (const schema::Index& ix : schema::indexes()) {
    if (ix.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (ix.table.compare(table, Qt::CaseInsensitive) != 0) return false;
    const IndexShape shape = indexShape(db, table, name);
    if (shape.partial || shape.expression || (shape.unique && !ix.unique)) return false;
    return shape.columns.join(u',').compare(ix.columns, Qt::CaseInsensitive) == 0;
  }
  return false;
}

// The first column of a declared table that the program does not declare (an older file may lack
// some, never hold more), or that the file computes itself; empty when there is none.
QString foreignColumn(Db& db, const schema::Table& table) {
  // Engines before 3.26 know only table_info, and no computed columns either.
  ResultSet info = db.query(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quotedName(table.name)));
  if (info.empty())
    info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table.name)));
  const int hidden = info.column(QStringLiteral("hidden"));
  for (int r = 0; r < info.size(); ++r) {
    const QString column = info.text(r, QStringLiteral("name"));
    if ((hidden >= 0 && fieldInt(info.value(r, hidden)) != 0) || !table.find(column)) return column;
  }
  return {};
}

// Refuses a file that holds anything this program's layout does not: a trigger would run inside
// every later save, a view or table would be read by nobody, an index of another shape would
// slow or refuse the program's writes. The engine's own bookkeeping is part of every file.
void requireProgramLayoutOnly(Db& db) {
  const ResultSet objects =
      db.query(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY rowid"));
  for (int r = 0; r < objects.size(); ++r) {
    const QString type = objects.text(r, QStringLiteral("type"));
    const QString name = objects.text(r, QStringLiteral("name"));
    const QString table = objects.text(r, QStringLiteral("tbl_name"));
    QString kind;
    if (type == u"table") {
      if (name == u"sqlite_sequence") continue;
      if (const schema::Table* declared = schema::findTable(name)) {
        const QString column = foreignColumn(db, *declared);
        if (column.isEmpty()) continue;
        throw Error(QStringLiteral("该文件中的表“%1”有本软件的数据库没有的列“%2”，"
                                   "不能用它恢复数据。")
                        .arg(name, column));
      }
      kind = QStringLiteral("表");
    } else if (type == u"index") {
      // The engine's own index of a key or unique column; its name cannot be chosen by a file.
      if (name.startsWith(QStringLiteral("sqlite_autoindex_")) && schema::findTable(table))
        continue;
      if (declaredIndex(db, name, table)) continue;
      kind = QStringLiteral("索引");
    } else if (type == u"view") {
      kind = QStringLiteral("视图");
    } else if (type == u"trigger") {
      kind = QStringLiteral("触发器");
    } else {
      kind = type;
    }
    throw Error(
        QStringLiteral("该文件中有本软件的数据库没有的%1“%2”，不能用它恢复数据。").arg(kind, name));
  }
}

// A database file is exactly its pages: bytes beyond them belong to no database and would be
// carried along into the live file.
void requireNothingBeyondThePages(Db& db, const QString& path) {
  const qint64 pages = fieldInt(db.scalar(QStringLiteral("PRAGMA page_count")));
  const qint64 pageSize = fieldInt(db.scalar(QStringLiteral("PRAGMA page_size")));
  const qint64 size = QFileInfo(path).size();
  if (size > pages * pageSize)
    throw Error(QStringLiteral("该文件比其中的数据库大（文件 %1 字节，数据库 %2 字节），"
                               "文件末尾有不属于数据库的内容，不能用它恢复数据。")
                    .arg(size)
                    .arg(pages * pageSize));
}

// Opens a database file with the key and proves it whole and ours; throws Error with the reason in
// the clerk's words.
std::unique_ptr<Db> openChecked(const QString& path, const QByteArray& key) {
  std::unique_ptr<Db> db;
  try {
    db = Db::open(path, key);
    requireProgramTables(*db);
  } catch (const DbOpenError& e) {
    if (e.reason() == DbOpenError::Reason::WrongKey || e.reason() == DbOpenError::Reason::NotOurs)
      throw Error(QStringLiteral("该文件不是本软件的数据库，或者它的数据库密码与当前数据库不同。"));
    throw damaged(e.message());
  } catch (const DbError& e) {
    throw damaged(e.message());
  }
  // Every page is read and its checksum verified: a truncated or damaged copy fails here.
  QString verdict;
  try {
    const ResultSet rs = db->query(QStringLiteral("PRAGMA integrity_check"));
    verdict = rs.empty() ? QString() : rs.text(0, rs.columns.value(0));
  } catch (const DbError& e) {
    verdict = e.message();
  }
  if (verdict != QStringLiteral("ok")) throw damaged(verdict);
  try {
    requireNothingBeyondThePages(*db, path);
  } catch (const DbError& e) {
    throw damaged(e.message());
  }
  return db;
}

}  // namespace

QString backupRefusal(const Db& live) {
  if (live.file()) return {};
  return QStringLiteral(
      "网络版的数据保存在数据库服务器上，本软件的数据备份和数据恢复只用于单机版的数据库文件。\n"
      "服务器上的数据库由服务器管理员用服务器自己的工具备份和恢复（例如 pg_dump 和 "
      "pg_restore）。");
}

QString backupPath(const QString& folder, const QString& loginDate) {
  const QString file =
      QDir::fromNativeSeparators(folder) + QStringLiteral("/") + loginDate + QStringLiteral(".edb");
  return QDir::toNativeSeparators(QDir::cleanPath(file));
}

void backupDatabase(Db& db, const QString& target) {
  if (const QString why = backupRefusal(db); !why.isEmpty()) throw Error(why);
  DbFile& live = *db.file();
  const QByteArray& key = live.key();
  const QString path = QDir::fromNativeSeparators(target);
  if (sameFile(path, live.path()))
    throw Error(QStringLiteral("备份文件不能是正在使用的数据库文件本身。"));
  if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
    throw Error(QStringLiteral("文件夹“%1”不存在。").arg(QFileInfo(target).absolutePath()));
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);
  try {
    live.backupTo(part, key);
    openChecked(part, key);
  } catch (const Error& e) {
    QFile::remove(part);
    // The clerk knows the file he chose, not the temporary name it was written under.
    throw Error(QString(e.message()).replace(part, target));
  }
  if (const QString why = renameOver(part, path); !why.isEmpty()) {
    QFile::remove(part);
    throw Error(QStringLiteral("无法写入“%1”：%2").arg(target, why));
  }
}

void restoreDatabase(Db& db, const QString& chosen) {
  if (const QString why = backupRefusal(db); !why.isEmpty()) throw Error(why);
  DbFile& live = *db.file();
  const QByteArray key = live.key();
  const QString path = QDir::fromNativeSeparators(chosen);
  const QFileInfo info(path);
  if (!info.exists()) throw Error(QStringLiteral("文件“%1”不存在。").arg(chosen));
  // A pipe or a device would be read without end, or yield something else at every reading.
  if (!info.isFile())
    throw Error(
        QStringLiteral("“%1”不是文件（而是文件夹、管道或设备），不能用它恢复数据。").arg(chosen));
  if (sameFile(path, live.path()))
    throw Error(QStringLiteral("所选文件就是正在使用的数据库文件。"));
  const QString staged = live.path() + QStringLiteral(".restore");
  QFile::remove(staged);
  if (!QFile::copy(path, staged)) {
    QFile::remove(staged);
    throw Error(QStringLiteral("无法复制所选文件到数据文件夹。"));
  }
  // The copy takes the live file's permissions, not those of the backup (which may be read-only).
  QFile::setPermissions(staged, QFileInfo(live.path()).permissions());
  try {
    {
      std::unique_ptr<Db> candidate = openChecked(staged, key);
      try {
        // A backup this program wrote holds its layout and nothing else; anything more came
        // from elsewhere and would act inside the live database.
        requireProgramLayoutOnly(*candidate);
        SchemaUpgrade upgrade(*candidate);
        upgrade.myUpdate();
        upgrade.UpMenu();
      } catch (const DbError& e) {
        if (damagedFile(e)) throw damaged(e.message());
        throw Error(QStringLiteral("该文件无法升级到本软件的数据库格式，不能用它恢复数据。"),
                    e.message());
      }
    }  // closed before it is moved: no statement or journal of it stays open
    live.replaceFile(staged);
  } catch (const Error& e) {
    QFile::remove(staged);
    // The clerk knows the file he chose, not the copy that was checked in its place.
    throw Error(QString(e.message()).replace(staged, chosen));
  }
}

}  // namespace rx::exchange
