// Starting a worker program (tests/workers/) beside a test, on the test's database.
#pragma once

#include <QStringList>

#include "support/TestDb.h"

namespace rx::test {

// The arguments that name the test's database to a worker (tests/workers/WorkerDb.h): the file
// and its key, or the server database (the worker inherits the PG* variables).
inline QStringList workerDatabaseArguments(const TestDb& t) {
  if (onServer()) return {QStringLiteral("--server"), t.serverDatabase()};
  return {QStringLiteral("--file"), t.dbPath(), QString::fromUtf8(kKey)};
}

}  // namespace rx::test
