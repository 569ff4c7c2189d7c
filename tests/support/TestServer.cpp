#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDateTime>

#include "data/Config.h"
#include "data/Database.h"

namespace rx::test {

namespace {
const QString kTemplate = QStringLiteral("rongxi_template");

std::unique_ptr<ServerDb> administration() { return ServerDb::connect(serverSettings("postgres")); }

QString uniqueName(const char* prefix) {
  static int n = 0;
  return QStringLiteral("%1_%2_%3")
      .arg(QLatin1String(prefix))
      .arg(QCoreApplication::applicationPid())
      .arg(++n);
}
}  // namespace

bool onServer() { return qgetenv("RONGXI_TEST_ENGINE") == "postgresql"; }

ServerSettings serverSettings(const QString& database) {
  ServerSettings s;  // the rest from PGHOST, PGPORT, PGUSER
  s.name = database;
  return s;
}

QString emptyServerDatabase() {
  const QString name = uniqueName("rx_empty");
  administration()->exec(QStringLiteral("CREATE DATABASE ") + name);
  return name;
}

QString freshServerDatabase() {
  auto admin = administration();
  // One test process builds the template; the others wait for it on this lock.
  admin->exec(QStringLiteral("SELECT pg_advisory_lock(4711)"));
  if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                    {kTemplate})
          .toInt() == 0) {
    const QString building = uniqueName("rx_building");
    admin->exec(QStringLiteral("CREATE DATABASE ") + building);
    openServerDatabase(serverSettings(building), QString::fromLatin1(Config::kDefaultInitialPassword),
                       Db::Open::CreateIfMissing);
    admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, kTemplate));
  }
  admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
  const QString name = uniqueName("rx_test");
  admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, kTemplate));
  return name;
}

void dropServerDatabase(const QString& name) {
  try {
    administration()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  } catch (const std::exception&) {
    // A database left behind lives in the throwaway cluster only.
  }
}

}  // namespace rx::test
