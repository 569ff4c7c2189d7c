// The logic tests run twice: on the embedded file, and (RONGXI_TEST_ENGINE=postgresql) on a
// PostgreSQL server that libpq finds through the PG* variables (scripts/testserver starts one).
#pragma once

#include <QString>

#include "data/ServerDb.h"

namespace rx::test {

// True when this run's tests use the server.
bool onServer();
// A new database on the server, with every table and the seed rows, copied from a template
// that the first test of the run builds. Its name is unique to this process.
QString freshServerDatabase();
void dropServerDatabase(const QString& name);
// A new, empty database on the server (for tests of creating or copying into one).
QString emptyServerDatabase();
ServerSettings serverSettings(const QString& database);

// A refusal by the engine itself, to test a failure half-way: every insert into `table` whose
// new row meets `condition` (written with NEW., e.g. "NEW.myID = 2") fails with `message`.
void refuseInserts(Db& db, const QString& name, const QString& table, const QString& condition,
                   const QString& message);
// The same for another kind of write: `event` is "INSERT" or "UPDATE" (then NEW. is the row as
// the update would leave it).
void refuseWrites(Db& db, const QString& name, const QString& event, const QString& table,
                  const QString& condition, const QString& message);
void dropRefusal(Db& db, const QString& name, const QString& table);
// The key column of a table a test makes for itself: "ID <the engine's key type>".
QString keyColumn(const Db& db);

}  // namespace rx::test

// For tests of what only the file has (its key, its journal, backups of it, its path).
#define RX_FILE_ONLY()                                                             \
  do {                                                                             \
    if (::rx::test::onServer()) GTEST_SKIP() << "only the embedded file has this"; \
  } while (0)

// For tests of what only the server has (its locks, its connection).
#define RX_SERVER_ONLY()                                                  \
  do {                                                                    \
    if (!::rx::test::onServer()) GTEST_SKIP() << "needs the test server"; \
  } while (0)
