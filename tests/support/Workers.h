// Other programs on a test's database: a worker program (tests/workers/) started beside the test,
// or a second connection standing for another clerk's program.
#pragma once

#include <QStringList>
#include <memory>

#include "data/ServerDb.h"
#include "support/TestDb.h"

namespace rx::test {

// The arguments that name the test's database to a worker (tests/workers/WorkerDb.h): the file
// and its key, or the server database (the worker inherits the PG* variables).
inline QStringList workerDatabaseArguments(const TestDb& t) {
  if (onServer()) return {QStringLiteral("--server"), t.serverDatabase()};
  return {QStringLiteral("--file"), t.dbPath(), QString::fromUtf8(kKey)};
}

// A connection of its own to the test's database.
inline std::unique_ptr<Db> secondConnection(const TestDb& t) {
  if (onServer()) return ServerDb::connect(serverSettings(t.serverDatabase()));
  return Db::open(t.dbPath(), kKey);
}

}  // namespace rx::test
