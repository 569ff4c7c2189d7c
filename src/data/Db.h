// The database layer: one keyed SQLCipher connection, statements with bound parameters, typed
// field reads, and scoped transactions.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "data/Error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rx {

// Every engine error: the engine's own message plus the statement that failed. The application's
// error box shows both; a Transaction on the stack rolls back as the exception passes.
class DbError : public Error {
 public:
  DbError(const QString& message, const QString& sql, int code = 0);
  const QString& sql() const { return details(); }
  int code() const { return code_; }
  // Another program held the file's write lock longer than this program waits for it: nothing of
  // the command was written, and running it again later may succeed.
  bool isBusy() const;

 private:
  int code_;
};

// Opening failed (missing file, wrong key, not a database). The message is the clear Chinese
// text shown to the user; it names the file.
class DbOpenError : public Error {
 public:
  enum class Reason {
    Other,
    Missing,   // the file is not there
    WrongKey,  // the key does not open it, or it is not a database at all
    NotOurs,   // a database, but without this program's tables
    ReadOnly,  // the file or its folder cannot be written
    Settings,  // the settings file gives no usable key
  };
  explicit DbOpenError(const QString& message, Reason reason = Reason::Other);
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// Field values as the rest of the program reads them.
QString fieldText(const QVariant& v);
qint64 fieldInt(const QVariant& v);
double fieldFloat(const QVariant& v);
bool fieldBool(const QVariant& v);
// Shortest decimal form of a quantity or price, up to 15 significant digits: 7.5, 12, 0.3.
QString numberText(double v);

// The rows of one query, read in full. Column names are those the statement gives (its aliases
// are the grid captions); lookups by name ignore ASCII case like the original engine did.
class ResultSet {
 public:
  QStringList columns;
  std::vector<QVariantList> rows;

  int size() const { return static_cast<int>(rows.size()); }
  bool empty() const { return rows.empty(); }
  int column(const QString& name) const;  // -1 when absent
  const QVariant& value(int row, const QString& name) const;
  const QVariant& value(int row, int col) const { return rows.at(row).at(col); }
  QString text(int row, const QString& name) const { return fieldText(value(row, name)); }
  qint64 integer(int row, const QString& name) const { return fieldInt(value(row, name)); }
  double real(int row, const QString& name) const { return fieldFloat(value(row, name)); }
  bool boolean(int row, const QString& name) const { return fieldBool(value(row, name)); }
};

class Db {
 public:
  enum class Open { MustExist, CreateIfMissing };

  // Opens the file with the key and proves the key right before returning; throws DbOpenError.
  static std::unique_ptr<Db> open(const QString& path, const QByteArray& key,
                                  Open mode = Open::MustExist);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs a statement that returns no rows. Values are bound to the ?s by their type:
  // integers and bools as integers, doubles as reals, strings as text, null as NULL.
  void exec(const QString& sql, const QVariantList& params = {});
  ResultSet query(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or an invalid QVariant when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& params = {});

  qint64 lastInsertId() const;
  int changes() const;
  bool inTransaction() const;
  // The text of the statement most recently run: error reports show it.
  const QString& mySQL() const { return mySQL_; }
  const QString& path() const { return path_; }
  // The key this connection opened the file with: backups are keyed with it, and a restored file
  // must open with it.
  const QByteArray& key() const { return key_; }

  QStringList tableNames();
  QStringList columnNames(const QString& table);
  QString cipherVersion();
  void rekey(const QByteArray& newKey);
  // Writes a keyed copy of the whole database to another file (for backups).
  void backupTo(const QString& target, const QByteArray& key);
  // Puts another database file in the place of this connection's file and reopens the connection
  // on it with the same key (a restore); the caller has checked the file. The connection is
  // closed first, so no statement of the old file survives. The old file is kept beside as
  // path() + ".old" until the new one is open, then removed; when the new one does not open, the
  // old one is put back and reopened, the replacement goes back to its own name, and the reason
  // is thrown (Error). Refused inside a transaction.
  void replaceFile(const QString& replacement);

  sqlite3* handle() const { return db_; }

  // How long a statement waits for another program's write lock before it gives up with a busy
  // DbError (15 s unless set).
  void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
  // Told while a statement waits for another program's lock (milliseconds waited so far), and
  // once when that statement has finished waiting, successfully or not. The screens show a busy
  // cursor and a message from it; no callback, no notice.
  struct BusyWatcher {
    std::function<void(int waitedMs)> waiting;
    std::function<void()> ended;
  };
  void setBusyWatcher(BusyWatcher watcher) { busyWatcher_ = std::move(watcher); }
  // The watcher every connection opened from now on starts with: the program sets it before it
  // opens its database, so even the first statements of a start show that they wait.
  static void setBusyWatcherForNewConnections(BusyWatcher watcher);

 private:
  friend class Transaction;
  Db(sqlite3* db, QString path, QByteArray key);
  // Opens path_ again with key_ into this object (after replaceFile closed it).
  void reopen();
  sqlite3_stmt* prepare(const QString& sql);
  void bind(sqlite3_stmt* st, const QVariantList& params);
  [[noreturn]] void fail(const QString& sql) const;
  // Resets a stepped statement; throws DbError unless stepping ended with SQLITE_DONE.
  void finish(sqlite3_stmt* st, int rc, const QString& sql);
  void clearCache();
  static int onBusy(void* self, int attempt);
  void busyEnded();

  sqlite3* db_;
  QString path_;
  QByteArray key_;  // kept to reopen the file after a restore
  QString mySQL_;
  QHash<QString, sqlite3_stmt*> cache_;
  int depth_ = 0;  // nesting of Transaction objects
  int busyTimeoutMs_ = 15000;
  qint64 busySinceMs_ = -1;  // monotonic start of the current wait, -1 when not waiting
  BusyWatcher busyWatcher_;
  // Set while the watcher runs inside the engine's wait: a statement the watcher (or anything
  // it lets run) sends to this connection then is refused instead of re-entering the engine.
  bool inBusyWatcher_ = false;
};

// One user command's writes: all or nothing. The outermost transaction takes the write lock at
// once (BEGIN IMMEDIATE), so counting rows for a new document number and inserting it cannot
// interleave with another program. Nested transactions become savepoints. Destroyed without
// commit() it rolls back.
class Transaction {
 public:
  explicit Transaction(Db& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Db& db_;
  int level_;
  bool done_ = false;
};

}  // namespace rx
