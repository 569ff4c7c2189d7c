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

}  // namespace rx::test

// For tests of what only the file has (its key, its journal, backups of it, its path).
#define RX_FILE_ONLY()                                                            \
  do {                                                                            \
    if (::rx::test::onServer()) GTEST_SKIP() << "only the embedded file has this"; \
  } while (0)
