// A fresh database for every test, in its own temporary home folder.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "data/Config.h"
#include "data/Db.h"
#include "data/Session.h"
#include "support/TestServer.h"

namespace rx::test {

// The installation defaults of the two settings; tests never spell secrets out themselves.
inline const QByteArray kKey = Config::kDefaultKey;
inline const QString kAdminPassword = QString::fromLatin1(Config::kDefaultInitialPassword);

class TestDb {
 public:
  // A new database with the full schema and seed rows. The seeded file (or server database) is
  // made once per test run and copied, so each test starts from the same state quickly. On the
  // server (TestServer.h) the copy is dropped again when the test ends.
  TestDb();
  ~TestDb();
  Db& db() { return *db_; }
  // A second connection to the same database, as another program would open it.
  std::unique_ptr<Db> connectAgain() const;
  Session& session() { return *session_; }
  QString home() const { return dir_.path() + QLatin1Char('/'); }
  QString dbPath() const { return home() + QStringLiteral("Data/db.edb"); }
  // The server database of this test (empty on the file).
  const QString& serverDatabase() const { return serverDatabase_; }

 private:
  QTemporaryDir dir_;
  QString serverDatabase_;
  std::unique_ptr<Db> db_;
  std::unique_ptr<Session> session_;
};

}  // namespace rx::test
