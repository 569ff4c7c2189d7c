/*
 * Gives each test its own database. A seeded template is built once per run, then each TestDb
 * copies it (file) or clones it (server), opens it and logs the administrator in. The destructor
 * closes both and drops the server copy.
 */
#include "support/TestDb.h"

#include <QDir>
#include <QFile>

#include "data/Database.h"

namespace rx::test {

namespace {
const QString& templateFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + QStringLiteral("/template.edb");
    openOrCreateDatabase(p, kKey, kAdminPassword);
    return p;
  }();
  return path;
}
}  // namespace

TestDb::TestDb() {
  // Data/ must exist before the copy, because dbPath() lies inside it.
  QDir().mkpath(home() + QStringLiteral("Data"));
  if (onServer()) {
    serverDatabase_ = freshServerDatabase();
    db_ = ServerDb::connect(serverSettings(serverDatabase_));
  } else {
    QFile::copy(templateFile(), dbPath());
    db_ = Db::open(dbPath(), kKey);
  }
  session_ = std::make_unique<Session>(*db_, home());
  session_->clock = [] { return QDate(2024, 3, 15); };
  session_->logIn(QString::fromUtf8(kAdministratorName));
}

std::unique_ptr<Db> TestDb::connectAgain() const {
  if (onServer()) return ServerDb::connect(serverSettings(serverDatabase_));
  return Db::open(dbPath(), kKey);
}

TestDb::~TestDb() {
  session_.reset();
  db_.reset();
  if (!serverDatabase_.isEmpty()) dropServerDatabase(serverDatabase_);
}

}  // namespace rx::test
