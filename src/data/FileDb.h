// The embedded edition's connection: one keyed SQLCipher file.
#pragma once

#include "data/Db.h"

namespace rx {

class FileStatement;

class FileDb final : public Db, public DbFile {
 public:
  // Opens the file with the key and proves the key right before returning; throws DbOpenError.
  static std::unique_ptr<FileDb> open(const QString& path, const QByteArray& key,
                                      Open mode = Open::MustExist);
  ~FileDb() override;

  Engine engine() const override { return Engine::File; }
  QString location() const override;
  void exec(const QString& sql, const QVariantList& params = {}) override;
  ResultSet query(const QString& sql, const QVariantList& params = {}) override;
  std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
  void eachRow(const QString& sql, const QVariantList& params,
               const std::function<void(const RowView& row)>& take) override;
  void stream(const QString& sql, const QVariantList& params, int batchRows,
              const std::function<bool(ResultSet& batch)>& take) override;
  void interrupt() override;
  std::unique_ptr<Db> connectAgain() const override;
  qint64 lastInsertId() override;
  int changes() const override;
  bool inTransaction() const override;
  QStringList tableNames() override;
  QStringList columnNames(const QString& table) override;
  QStringList indexNames() override;

  DbFile* file() override { return this; }
  const QString& path() const override { return path_; }
  const QByteArray& key() const override { return key_; }
  QString cipherVersion() override;
  void rekey(const QByteArray& newKey) override;
  void backupTo(const QString& target, const QByteArray& key) override;
  void replaceFile(const QString& replacement) override;
  sqlite3* handle() const override { return db_; }

 protected:
  void beginTransaction() override;
  void rollbackQuietly(const QByteArray& sql) noexcept override;

 private:
  FileDb(sqlite3* db, QString path, QByteArray key);
  // Opens path_ again with key_ into this object (after replaceFile closed it).
  void reopen();
  friend class FileStatement;
  // The statement of this text, prepared once and kept, reset and with its values cleared.
  sqlite3_stmt* cached(const QString& sql);
  sqlite3_stmt* compile(const QString& sql);  // prepares, or throws the engine's error
  void bind(sqlite3_stmt* st, const QVariantList& params);
  [[noreturn]] void fail(const QString& sql) const;
  // Resets a stepped statement; throws DbError unless stepping ended with SQLITE_DONE.
  void finish(sqlite3_stmt* st, int rc, const QString& sql);
  void clearCache();
  static int onBusy(void* self, int attempt);

  sqlite3* db_;
  QString path_;
  QByteArray key_;  // kept to reopen the file after a restore
  QHash<QString, sqlite3_stmt*> cache_;
};

}  // namespace rx
