// The database a worker program saves into, named by its first arguments:
//
//   --file PATH KEY   the keyed file
//   --server NAME     a database on the server the PG* variables point at
//
// (tests/support/Workers.h builds these arguments for a test's database.)
#pragma once

#include <QStringList>
#include <memory>

#include "data/ServerDb.h"

namespace rx::test {

// Opens the database the arguments name and removes those arguments from the list; null when
// they name none.
inline std::unique_ptr<Db> openWorkerDatabase(QStringList& args) {
  if (args.value(0) == QLatin1String("--file") && args.size() >= 3) {
    auto db = Db::open(args[1], args[2].toUtf8());
    args = args.mid(3);
    return db;
  }
  if (args.value(0) == QLatin1String("--server") && args.size() >= 2) {
    ServerSettings settings;
    settings.name = args[1];
    std::unique_ptr<Db> db = ServerDb::connect(settings);
    args = args.mid(2);
    return db;
  }
  return nullptr;
}

inline QStringList arguments(int argc, char** argv) {
  QStringList a;
  for (int i = 1; i < argc; ++i) a << QString::fromUtf8(argv[i]);
  return a;
}

}  // namespace rx::test
