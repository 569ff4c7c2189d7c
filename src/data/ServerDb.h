// The network edition's connection: one PostgreSQL database that several programs share.
//
// Everything the server does differently from the embedded file lives here and in the server's
// column types (Schema.cpp): statements keep the ? markers and the plain SQL both engines speak,
// and this class turns ? into the server's $1, $2 …, restores the spelling of unquoted column
// names (the server folds them to lower case), reads the new row's id from the key's sequence,
// and takes the locks that keep several programs apart. The server database gets a few
// functions the statements use under the file's names (ServerDb::helperStatements).
#pragma once

#include <QSet>
#include <mutex>
#include <optional>

#include "data/Db.h"

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace rx {

class ServerStatement;

// Where the server database is. Every field may be empty: libpq then takes the PG* environment
// variables, the service file and its own defaults, and the password file (~/.pgpass) when no
// password is given here.
struct ServerSettings {
  QString host;
  QString port;
  QString name;  // the database
  QString user;
  QString service;
  QByteArray password;  // never logged nor shown
  // How long a statement may go without the server's answer before the command is given up
  // ([database] response_timeout, in seconds); 0 waits without limit.
  int responseTimeoutSeconds = 30;
  // How long a session may sit inside an open transaction doing nothing before the server ends
  // it: a save never pauses between its statements, so only a program stopped mid-save (a laptop
  // suspended) reaches it, and its locks go with it.
  int idleInTransactionMs = 5000;
};

class ServerDb final : public Db {
 public:
  // Connects and checks the connection; throws DbOpenError with the server's reason.
  static std::unique_ptr<ServerDb> connect(const ServerSettings& settings);
  ~ServerDb() override;

  Engine engine() const override { return Engine::Server; }
  QString location() const override;
  void exec(const QString& sql, const QVariantList& params = {}) override;
  ResultSet query(const QString& sql, const QVariantList& params = {}) override;
  std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
  // Rows come one at a time from the server (single-row mode) and are handed on in batches.
  void stream(const QString& sql, const QVariantList& params, int batchRows,
              const std::function<bool(ResultSet& batch)>& take) override;
  void interrupt() override;
  std::unique_ptr<Db> connectAgain() const override;
  qint64 lastInsertId() override;
  int changes() const override { return changes_; }
  bool inTransaction() const override;
  QStringList tableNames() override;
  QStringList columnNames(const QString& table) override;
  QStringList indexNames() override;
  void lockName(const QString& name) override;
  void lockStock(std::vector<std::pair<qint64, qint64>> storageArticle) override;
  void lockAllStock() override;
  void lockRow(const QString& table, qint64 id) override;
  void lockMaster(const QString& table, qint64 id) override;
  void setBusyTimeout(int milliseconds) override;

  // What a new server database gets before its tables: the citext type, and functions the
  // statements use under the file's names (round(x, n) on floating-point numbers, julianday).
  static QStringList helperStatements();
  // Writes rows into a table in one stream (for moving a whole database to the server); each
  // value as exec() would bind it. Inside the caller's transaction.
  void copyRows(const QString& table, const QStringList& columns,
                const std::vector<QVariantList>& rows);

 protected:
  void beginTransaction() override;
  void rollbackQuietly(const QByteArray& sql) noexcept override;
  void transactionEnded() override;

 private:
  struct Prepared {
    QByteArray name;
    int parameters = 0;
    QStringList columns;  // spelled as the statement spells them
    bool columnsKnown = false;
  };
  friend class ServerStatement;
  // The values of a statement as the server is sent them: text, or nothing for NULL.
  using Values = std::vector<std::optional<QByteArray>>;
  static Values valuesOf(const QVariantList& params);
  ServerDb(pg_conn* conn, QString location, const ServerSettings& settings);
  void setUpSession();
  // Sends the statement, prepared once per connection, with its values bound; returns how it was
  // prepared. prepared() with given < 0 takes any number of values.
  const Prepared& sendPrepared(const QString& sql, const Values& params);
  // One try of run(); run() tries a read once more on a new connection.
  pg_result* runOnce(const QString& sql, const Values& params, bool write);
  // Runs one statement and returns its result (owned by the caller); throws DbError.
  pg_result* run(const QString& sql, const Values& params, bool write);
  // The rows of a result (freed here), with the column names the statement spells.
  ResultSet resultOf(const QString& sql, pg_result* r) const;
  pg_result* runUtility(const QString& sql, bool mayWaitForLock);
  // Waits for the result of a statement sent, telling the busy watcher while a statement that
  // may wait for another program's lock takes long.
  pg_result* awaitResult(const QString& sql, bool mayWaitForLock);
  Prepared& prepared(const QString& sql, int given);
  [[noreturn]] void failConnection(const QString& sql) const;
  [[noreturn]] void failSilentServer(const QString& sql) const;
  // Gives up on a server that does not answer: closes this end, so that the server, should it
  // wake, finds the program gone and rolls its transaction back.
  void abandonConnection() noexcept;
  bool broken() const;
  void reconnectIfBroken();

  pg_conn* conn_;
  QString location_;
  ServerSettings settings_;  // to connect again for reading on another thread
  // The cancel request of the statement stream() runs, for interrupt() from another thread.
  std::mutex cancelMutex_;
  pg_cancel* cancel_ = nullptr;
  QHash<QString, Prepared> cache_;
  int nextStatement_ = 0;
  int changes_ = 0;
  int responseTimeoutMs_ = 0;  // 0: no limit
  int idleInTransactionMs_ = 0;
  bool abandoned_ = false;
  // Locks this transaction already holds: taking one twice costs a round trip for nothing.
  QSet<QString> heldNames_;
  QSet<QPair<qint64, qint64>> heldStock_;
  QSet<qint64> heldArticles_;
};

}  // namespace rx
