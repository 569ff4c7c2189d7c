/*
 * Handles the server side of the tests. A schema template database is built once and cloned for
 * each test under a unique name. All creating and dropping of databases runs through a connection
 * to the postgres database. Engine-specific triggers make chosen writes fail, so tests can see a
 * failure part-way.
 */
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDateTime>

#include "data/Config.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace rx::test {

namespace {
// Named after what it holds: a cluster kept between builds never hands out an older layout.
const QString& templateName() {
  static const QString name = [] {
    QString all = ServerDb::helperStatements().join(QLatin1Char(';'));
    for (const schema::Table& t : schema::tables())
      all += schema::createTableSql(t, Engine::Server);
    for (const schema::Index& i : schema::indexes()) all += schema::createIndexSql(i);
    return QStringLiteral("rongxi_template_%1").arg(qHash(all), 0, 16);
  }();
  return name;
}

// CREATE, RENAME and DROP DATABASE run from the postgres database, because PostgreSQL does not
// rename or drop the database a connection is using.
std::unique_ptr<ServerDb> administration() { return ServerDb::connect(serverSettings("postgres")); }

// The pid keeps parallel test processes apart, and the counter keeps names within one process
// apart, e.g. rx_test_4242_1 then rx_test_4242_2.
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
  if (admin
          ->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"),
                   {templateName()})
          .toInt() == 0) {
    // The template is built under a throwaway name and renamed only once complete, so the template
    // name never refers to a half-built database.
    const QString building = uniqueName("rx_building");
    admin->exec(QStringLiteral("CREATE DATABASE ") + building);
    openServerDatabase(serverSettings(building),
                       QString::fromLatin1(Config::kDefaultInitialPassword),
                       Db::Open::CreateIfMissing);
    admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, templateName()));
  }
  // The lock covers only the check and the build; the clone below happens after it is released.
  admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
  const QString name = uniqueName("rx_test");
  admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName()));
  return name;
}

void dropServerDatabase(const QString& name) {
  try {
    administration()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  } catch (const std::exception&) {
    // A database left behind lives in the throwaway cluster only.
  }
}

void refuseWrites(Db& db, const QString& name, const QString& event, const QString& table,
                  const QString& condition, const QString& message) {
  if (!db.onServer()) {
    // On the file, a single trigger with WHEN is enough; e.g. refuseInserts(db, "r", "T",
    // "NEW.myID = 2", "no") yields CREATE TRIGGER r BEFORE INSERT ON T WHEN NEW.myID = 2 BEGIN
    // SELECT RAISE(ABORT, 'no'); END.
    db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %5 ON %2 WHEN %3 BEGIN SELECT "
                           "RAISE(ABORT, '%4'); END")
                .arg(name, table, condition, message, event));
    return;
  }
  // PostgreSQL triggers call a function, named here like the trigger; RETURN NEW lets rows that
  // miss the condition through unchanged.
  db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
                         "%2 THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $f$")
              .arg(name, condition, message));
  db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
              .arg(name, table, event));
}

void refuseInserts(Db& db, const QString& name, const QString& table, const QString& condition,
                   const QString& message) {
  refuseWrites(db, name, QStringLiteral("INSERT"), table, condition, message);
}

void dropRefusal(Db& db, const QString& name, const QString& table) {
  if (!db.onServer()) {
    // File triggers are named per database and server triggers per table, hence ON table there,
    // followed by dropping the trigger's function.
    db.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    return;
  }
  db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
  db.exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
}

QString keyColumn(const Db& db) {
  return schema::columnDefinition(schema::Column{QStringLiteral("ID"), schema::Type::Key},
                                  db.engine());
}

}  // namespace rx::test
