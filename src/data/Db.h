// The database layer: one connection (the keyed embedded file or a PostgreSQL server),
// statements with bound parameters, typed field reads, and scoped transactions.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/Engine.h"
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
  // The server's five-character SQLSTATE; empty for the file.
  DbError(const QString& message, const QString& sql, const QByteArray& sqlState);
  const QByteArray& sqlState() const { return sqlState_; }
  // Another program held a lock longer than this program waits for it (or the server broke a
  // deadlock between two programs): nothing of the command was written, and running it again
  // later may succeed.
  bool isBusy() const;
  // The server gave no answer within the response time (the program gave up on it, or the server
  // ended the statement at its own statement timeout): the command was rolled back.
  bool isServerSilent() const;
  // The connection to the server broke (the server restarted, the network failed): the command
  // did not complete.
  bool isConnectionLost() const;

 private:
  int code_;
  QByteArray sqlState_;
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

// How a bound value goes to an engine: every binding path (both engines, prepared or not)
// follows this one classification, so a value binds alike whichever path takes it.
enum class ValueKind { Null, Integer, Real, Bytes, Text };
ValueKind valueKind(const QVariant& v);

// Field values as the rest of the program reads them.
QString fieldText(const QVariant& v);
qint64 fieldInt(const QVariant& v);
double fieldFloat(const QVariant& v);
bool fieldBool(const QVariant& v);
// Shortest decimal form of a quantity or price, up to 15 significant digits: 7.5, 12, 0.3.
QString numberText(double v);

// The rows of one query, read in full. Column names are those the statement gives (its aliases
// are the grid captions); lookups by name ignore ASCII case, as the engines' own names do.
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

// One row of a statement as the engine holds it, read cell by cell without a QVariant per cell:
// for reads of many rows that turn each into figures of their own as it comes. Valid only while
// the call it is handed to runs.
class RowView {
 public:
  const QStringList& columns() const { return columns_; }
  int column(const QString& name) const;  // ignoring ASCII case; -1 when absent
  virtual bool isNull(int column) const = 0;
  virtual qint64 integer(int column) const = 0;  // as fieldInt reads it
  virtual double real(int column) const = 0;     // as fieldFloat reads it
  virtual QString text(int column) const = 0;    // as fieldText reads it
  // The text's UTF-8 bytes, without making a QString of them.
  virtual QByteArrayView utf8(int column) const = 0;

 protected:
  explicit RowView(QStringList columns) : columns_(std::move(columns)) {}
  ~RowView() = default;

 private:
  QStringList columns_;
};

// One statement prepared once and run many times by one caller, as a loop over rows does: the
// values are bound by position (the first ? is 1), typed, without a list built for every run, and
// the engine parses the text once. A value stays bound until it is bound again; a position never
// bound is NULL. Errors are DbErrors, as from Db::exec. A statement serves the command that
// prepared it and ends before its connection does (and before a file is re-keyed or replaced).
class PreparedStatement {
 public:
  virtual ~PreparedStatement() = default;
  virtual void bind(int position, qint64 value) = 0;
  void bind(int position, int value) { bind(position, static_cast<qint64>(value)); }
  virtual void bind(int position, double value) = 0;
  virtual void bind(int position, const QString& value) = 0;
  void bind(int position, std::nullptr_t) { bindNull(position); }
  virtual void bindNull(int position) = 0;
  // A value by its type: integers and bools as integers, doubles as reals, null as NULL, anything
  // else as text.
  void bind(int position, const QVariant& value);
  // Binds the values to the ?s in their order, from the first.
  template <typename... Values>
  PreparedStatement& bindAll(const Values&... values) {
    int position = 0;
    (bind(++position, values), ...);
    return *this;
  }
  // Runs the statement with the values bound (rows it returns are passed over).
  virtual void exec() = 0;
  virtual ResultSet query() = 0;
  const QString& sql() const { return sql_; }

 protected:
  explicit PreparedStatement(QString sql) : sql_(std::move(sql)) {}

 private:
  QString sql_;
};

// What only the embedded file can do: a server database has no path or key of ours, and is backed
// up, re-keyed and replaced by its administrator with the server's own tools. Db::file() offers it.
class DbFile {
 public:
  virtual const QString& path() const = 0;
  // The key this connection opened the file with: backups are keyed with it, and a restored file
  // must open with it.
  virtual const QByteArray& key() const = 0;
  virtual QString cipherVersion() = 0;
  virtual void rekey(const QByteArray& newKey) = 0;
  // Writes a keyed copy of the whole database to another file (for backups).
  virtual void backupTo(const QString& target, const QByteArray& key) = 0;
  // Puts another database file in the place of this connection's file and reopens the connection
  // on it with the same key (a restore); the caller has checked the file. The connection is
  // closed first, so no statement of the old file survives. The old file is kept beside as
  // path() + ".old" until the new one is open, then removed; when the new one does not open, the
  // old one is put back and reopened, the replacement goes back to its own name, and the reason
  // is thrown (Error). Refused inside a transaction.
  virtual void replaceFile(const QString& replacement) = 0;
  // The engine's handle, for benchmarks that time raw statements.
  virtual sqlite3* handle() const = 0;

 protected:
  ~DbFile() = default;
};

// One connection to the program's database, whichever engine holds it: the embedded file
// (单机版) or a PostgreSQL server (网络版). Statements are written once, in the plain SQL both
// engines speak, with ? for every value; what the engines do differently (the parameter markers,
// the new row's id, the locks that keep several programs apart) is each engine's business.
class Db {
 public:
  enum class Open { MustExist, CreateIfMissing };
  using Engine = rx::Engine;

  // Opens the file with the key and proves the key right before returning; throws DbOpenError.
  static std::unique_ptr<Db> open(const QString& path, const QByteArray& key,
                                  Open mode = Open::MustExist);
  virtual ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  virtual Engine engine() const = 0;
  bool onServer() const { return engine() == Engine::Server; }
  // "单机版" or "网络版": the edition the status bar and the About dialog name.
  QString edition() const;
  // Where the data lives, for messages: the file's full path, or the server database.
  virtual QString location() const = 0;

  // Runs a statement that returns no rows. Values are bound to the ?s by their type:
  // integers and bools as integers, doubles as reals, strings as text, null as NULL.
  virtual void exec(const QString& sql, const QVariantList& params = {}) = 0;
  virtual ResultSet query(const QString& sql, const QVariantList& params = {}) = 0;
  // The statement prepared for running many times (see PreparedStatement); throws DbError when the
  // engine refuses its text.
  virtual std::unique_ptr<PreparedStatement> prepare(const QString& sql);
  // The first column of the first row, or an invalid QVariant when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& params = {});
  // Reads a statement's rows in batches of at most batchRows, each handed to take (the columns
  // are named in every batch) as soon as it is read, so that a long list need never be held
  // twice; take returns false to stop reading. An empty result hands over one empty batch.
  virtual void stream(const QString& sql, const QVariantList& params, int batchRows,
                      const std::function<bool(ResultSet& batch)>& take);
  // Hands every row of a statement to take as it is read (see RowView); the leanest way to read
  // many rows.
  virtual void eachRow(const QString& sql, const QVariantList& params,
                       const std::function<void(const RowView& row)>& take);
  // Ends the statement another thread runs on this connection now (it fails with a DbError);
  // the only call that may come from another thread.
  virtual void interrupt() {}
  // Another connection to the same database, for reading on a thread of its own; null where
  // none can be opened.
  virtual std::unique_ptr<Db> connectAgain() const { return nullptr; }

  // The key of the row the last INSERT made.
  virtual qint64 lastInsertId() = 0;
  // Rows the last INSERT, UPDATE or DELETE touched.
  virtual int changes() const = 0;
  virtual bool inTransaction() const = 0;
  // The text of the statement most recently run: error reports show it.
  const QString& mySQL() const { return mySQL_; }

  virtual QStringList tableNames() = 0;
  virtual QStringList columnNames(const QString& table) = 0;
  virtual QStringList indexNames() = 0;

  // Locks that keep several programs saving at once apart, held until the transaction ends.
  // The file needs none of them: its transactions take the whole file's write lock at BEGIN.
  // One program at a time per name, for a write that first looks whether its row is there:
  // numbering (a table's documents of the day are counted, then one more inserted; the name is
  // the table's), a new supplier looked up by its name, the first start building a database.
  virtual void lockName(const QString& name);
  // The stock of these articles in these storages (storage, article), whether or not the stock
  // book has a row for them yet: a save reads the stock, checks it and writes it under the lock.
  // Taken in one fixed order, so two saves of the same articles never wait for each other.
  // The articles themselves are locked first, in their order: a save keeps each article's
  // average cost, which counts its stock over all storages.
  virtual void lockStock(std::vector<std::pair<qint64, qint64>> storageArticle);
  // All stock at once, for a command that reads every figure (the month closing): waits for every
  // save holding stock locks, and keeps new ones out until it ends.
  virtual void lockAllStock();
  // One stored row of a known table that a correction or deletion reads and then changes.
  virtual void lockRow(const QString& table, qint64 id);
  // A master row (an article, a storage …) about to be deleted after its guards found nothing
  // held: waits for every save that locked stock of it (lockStock shares this lock), and keeps
  // new ones out until the deletion ends.
  virtual void lockMaster(const QString& table, qint64 id);

  // The embedded file's own abilities (see DbFile): null on a server, which has its own tools for
  // these.
  virtual DbFile* file() { return nullptr; }
  const DbFile* file() const { return const_cast<Db*>(this)->file(); }

  // How long a statement waits for another program's lock before it gives up with a busy
  // DbError (15 s unless set).
  virtual void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
  // Told while a statement waits for another program's lock (milliseconds waited so far), and
  // once when that statement has finished waiting, successfully or not. The screens show a busy
  // cursor and a message from it; no callback, no notice.
  // A server that has not answered for longer than any lock wait lasts is told to noAnswer
  // instead of waiting (to waiting when there is no noAnswer).
  struct BusyWatcher {
    std::function<void(int waitedMs)> waiting;
    std::function<void()> ended;
    std::function<void(int waitedMs)> noAnswer = {};  // may be left out
  };
  void setBusyWatcher(BusyWatcher watcher) { busyWatcher_ = std::move(watcher); }
  // The watcher every connection opened from now on starts with: the program sets it before it
  // opens its database, so even the first statements of a start show that they wait.
  static void setBusyWatcherForNewConnections(BusyWatcher watcher);

 protected:
  Db();
  friend class Transaction;
  // The outermost transaction: begins, commits, rolls back without throwing.
  virtual void beginTransaction() = 0;
  virtual void rollbackQuietly(const QByteArray& sql) noexcept = 0;
  virtual void transactionEnded() {}
  // Tells the watcher how long the current statement has waited, unless a statement is already
  // inside it; a watcher that throws is ignored.
  void notifyWaiting(int waitedMs, bool noAnswer = false);
  void busyEnded();
  static qint64 monotonicMs();

  QString mySQL_;
  int depth_ = 0;  // nesting of Transaction objects
  int busyTimeoutMs_ = 15000;
  qint64 busySinceMs_ = -1;  // monotonic start of the current wait, -1 when not waiting
  BusyWatcher busyWatcher_;
  // Set while the watcher runs inside a wait: a statement the watcher (or anything it lets run)
  // sends to this connection then is refused instead of re-entering the engine.
  bool inBusyWatcher_ = false;
};

// One user command's writes: all or nothing. On the file the outermost transaction takes the
// write lock at once, so counting rows for a new document number and inserting it cannot
// interleave with another program; on a server the locks above do that. Nested transactions become
// savepoints. Destroyed without commit() it rolls back.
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
