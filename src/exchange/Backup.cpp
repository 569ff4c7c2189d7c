#include "exchange/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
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

// What an index of the file is: its columns in order with the collation each compares by,
// whether its entries are unique, whether it covers only some rows and whether it indexes an
// expression rather than a column.
struct IndexShape {
  QStringList columns;
  QStringList collations;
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
  const ResultSet info = db.query(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quotedName(index)));
  for (int r = 0; r < info.size(); ++r) {
    if (fieldInt(info.value(r, QStringLiteral("key"))) == 0) continue;  // the row's own key
    const QVariant& name = info.value(r, QStringLiteral("name"));
    if (name.isNull()) shape.expression = true;
    shape.columns << fieldText(name);
    shape.collations << info.text(r, QStringLiteral("coll"));
  }
  return shape;
}

// An index the program declares, on the declared table and columns: unique only where declared
// so (an older file may lack a unique index's uniqueness, never the other way round), over every
// row, and comparing by the collation declared for a column where one is.
bool declaredIndex(Db& db, const QString& name, const QString& table) {
  for (const schema::Index& ix : schema::indexes()) {
    if (ix.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (ix.table.compare(table, Qt::CaseInsensitive) != 0) return false;
    const IndexShape shape = indexShape(db, table, name);
    if (shape.partial || shape.expression || (shape.unique && !ix.unique)) return false;
    const QStringList declared = ix.columns.split(u',');
    if (declared.size() != shape.columns.size()) return false;
    for (qsizetype i = 0; i < declared.size(); ++i) {
      const QStringList words = declared[i].simplified().split(u' ');
      if (words.first().compare(shape.columns[i], Qt::CaseInsensitive) != 0) return false;
      if (words.size() == 3 && words.last().compare(shape.collations[i], Qt::CaseInsensitive) != 0)
        return false;
    }
    return true;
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
      // The engine's counters and its statistics of the tables' sizes.
      if (name == u"sqlite_sequence" || name == u"sqlite_stat1") continue;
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

// The progress of one backup or restore: each step of the work covers a span of the thousandths
// the callback is told, and a cancel is remembered so the failure it causes reads as a cancel.
class Steps {
 public:
  explicit Steps(const BackupProgress& progress) : progress_(progress) {}

  // Tells the callback that `done` thousandths are done; false once it has cancelled.
  bool tell(int done) {
    if (cancelled_) return false;
    if (progress_ && !progress_(std::clamp(done, 0, kBackupSteps), kBackupSteps)) cancelled_ = true;
    return !cancelled_;
  }
  // Tells and throws BackupCancelled with `message` when the callback cancels.
  void at(int done, const QString& message) {
    if (!tell(done)) throw BackupCancelled(message);
  }
  bool cancelled() const { return cancelled_; }

 private:
  const BackupProgress& progress_;
  bool cancelled_ = false;
};

// While it lives, the engine asks `keepGoing` every hundred steps of every statement on the
// connection (a statement of fewer steps is not asked); false interrupts the statement running,
// which then fails.
class StatementWatch {
 public:
  StatementWatch(sqlite3* handle, std::function<bool()> keepGoing)
      : handle_(handle), keepGoing_(std::move(keepGoing)) {
    sqlite3_progress_handler(handle_, 100, &StatementWatch::onSteps, this);
  }
  ~StatementWatch() { sqlite3_progress_handler(handle_, 0, nullptr, nullptr); }
  StatementWatch(const StatementWatch&) = delete;
  StatementWatch& operator=(const StatementWatch&) = delete;

 private:
  static int onSteps(void* self) {
    auto* w = static_cast<StatementWatch*>(self);
    return w->keepGoing_() ? 0 : 1;
  }
  sqlite3* handle_;
  std::function<bool()> keepGoing_;
};

// Opens a database file with the key and proves it whole and ours; throws Error with the reason in
// the clerk's words. `keepGoing`, when given, may interrupt the checks' statements.
std::unique_ptr<Db> openChecked(const QString& path, const QByteArray& key,
                                const std::function<bool()>& keepGoing = {}) {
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
  std::optional<StatementWatch> watch;
  if (keepGoing && db->file()) watch.emplace(db->file()->handle(), keepGoing);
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

void backupDatabase(Db& db, const QString& target, const BackupProgress& progress) {
  if (const QString why = backupRefusal(db); !why.isEmpty()) throw Error(why);
  DbFile& live = *db.file();
  const QByteArray& key = live.key();
  const QString path = QDir::fromNativeSeparators(target);
  if (sameFile(path, live.path()))
    throw Error(QStringLiteral("备份文件不能是正在使用的数据库文件本身。"));
  if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
    throw Error(QStringLiteral("文件夹“%1”不存在。").arg(QFileInfo(target).absolutePath()));
  const QString part = path + QStringLiteral(".part");
  const QString cancelled = QStringLiteral("数据备份已取消，没有写入备份文件。");
  Steps steps(progress);
  steps.at(0, cancelled);
  QFile::remove(part);
  // The copy is about the size of the live file: how much of it is written tells how far the
  // export got. The export takes about half the time, reading the copy back whole the rest
  // (bench/backup_bench).
  constexpr int kCopied = 550;
  const double liveBytes = std::max<qint64>(1, QFileInfo(live.path()).size());
  try {
    {
      // The size is looked at a few times a second, not at every telling.
      QElapsedTimer looked;
      double written = 0;
      const StatementWatch watch(live.handle(), [&] {
        if (!looked.isValid() || looked.elapsed() >= 40) {
          written = static_cast<double>(QFileInfo(part).size());
          looked.start();
        }
        return steps.tell(static_cast<int>(std::min(0.99, written / liveBytes) * kCopied));
      });
      live.backupTo(part, key);
    }
    steps.at(kCopied, cancelled);
    openChecked(part, key, [&] { return steps.tell(kCopied); });
    steps.at(kBackupSteps - 1, cancelled);
  } catch (const Error& e) {
    QFile::remove(part);
    if (steps.cancelled()) throw BackupCancelled(cancelled);
    // The clerk knows the file he chose, not the temporary name it was written under.
    throw Error(QString(e.message()).replace(part, target));
  }
  if (const QString why = renameOver(part, path); !why.isEmpty()) {
    QFile::remove(part);
    throw Error(QStringLiteral("无法写入“%1”：%2").arg(target, why));
  }
  steps.tell(kBackupSteps);
}

namespace {

// Copies a file in pieces, telling how far it got; false when it could not be copied or was
// cancelled (the copy is then removed).
bool copyFile(const QString& from, const QString& to, Steps& steps, int first, int last) {
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const double size = std::max<qint64>(1, in.size());
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  qint64 copied = 0;
  bool ok = true;
  for (;;) {
    const qint64 n = in.read(chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0 || out.write(chunk.constData(), n) != n) {
      ok = false;
      break;
    }
    copied += n;
    if (!steps.tell(first + static_cast<int>(std::min(1.0, copied / size) * (last - first)))) {
      ok = false;
      break;
    }
  }
  ok = out.flush() && ok;
  out.close();
  if (!ok) QFile::remove(to);
  return ok;
}

}  // namespace

void restoreDatabase(Db& db, const QString& chosen, const BackupProgress& progress) {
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
  const QString cancelled = QStringLiteral("数据恢复已取消，当前数据库没有改变。");
  Steps steps(progress);
  steps.at(0, cancelled);
  QFile::remove(staged);
  // The copy is quick beside the checks of it, which read every page (bench/backup_bench).
  constexpr int kCopied = 200, kChecked = 800, kUpgraded = 950;
  if (!copyFile(path, staged, steps, 0, kCopied)) {
    QFile::remove(staged);
    if (steps.cancelled()) throw BackupCancelled(cancelled);
    throw Error(QStringLiteral("无法复制所选文件到数据文件夹。"));
  }
  // The copy takes the live file's permissions, not those of the backup (which may be read-only).
  QFile::setPermissions(staged, QFileInfo(live.path()).permissions());
  try {
    {
      steps.at(kCopied, cancelled);
      std::unique_ptr<Db> candidate = openChecked(staged, key, [&] { return steps.tell(kCopied); });
      steps.at(kChecked, cancelled);
      const StatementWatch watch(candidate->file()->handle(), [&] { return steps.tell(kChecked); });
      try {
        // A backup this program wrote holds its layout and nothing else; anything more came
        // from elsewhere and would act inside the live database.
        requireProgramLayoutOnly(*candidate);
        SchemaUpgrade upgrade(*candidate);
        upgrade.myUpdate();
        upgrade.UpMenu();
      } catch (const DbError& e) {
        if (steps.cancelled()) throw BackupCancelled(cancelled);
        if (damagedFile(e)) throw damaged(e.message());
        throw Error(QStringLiteral("该文件无法升级到本软件的数据库格式，不能用它恢复数据。"),
                    e.message());
      }
    }  // closed before it is moved: no statement or journal of it stays open
    // The last moment to cancel: once the copy takes the live file's place, it stays.
    steps.at(kUpgraded, cancelled);
    live.replaceFile(staged);
  } catch (const BackupCancelled&) {
    QFile::remove(staged);
    throw;
  } catch (const Error& e) {
    QFile::remove(staged);
    if (steps.cancelled()) throw BackupCancelled(cancelled);
    // The clerk knows the file he chose, not the copy that was checked in its place.
    throw Error(QString(e.message()).replace(staged, chosen));
  }
  steps.tell(kBackupSteps);
}

}  // namespace rx::exchange
