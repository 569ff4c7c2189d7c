// Moving an installation's database file with all its rows to an empty server database
// (rongxi --copy-to-server): the network edition then starts where the embedded one stopped.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/Db.h"
#include "data/Error.h"

namespace rx {

class ServerDb;

// The server database is not empty (or holds a value the copy would have to change): nothing was
// written anywhere.
class CopyRefused : public Error {
 public:
  using Error::Error;
};

struct CopiedTable {
  QString table;
  qint64 rows = 0;    // read from the file, and counted on the server after the copy
  qint64 nextId = 0;  // the ID the server hands out to the table's next new row
};

struct ServerCopyReport {
  std::vector<CopiedTable> tables;
  // What the copy had to adapt, one line each: an older file upgraded on a temporary copy first,
  // tables and columns of the file that this program does not know (left behind).
  QStringList notes;
  qint64 rows() const;
};

// The tables and views the server database already holds (outside the server's own
// schemas), by name. The copy goes only into a database where this is empty.
QStringList serverRelations(ServerDb& server);

// Copies every declared table of the file to the server in one server transaction: the tables from
// the same declaration a new database gets, then the rows (read from the file in ID order, a chunk
// of chunkRows at a time, inside one read of the file so a consistent state arrives), then every
// key's sequence set past the highest ID the file ever handed out, then the row counts compared.
// Throws CopyRefused when the server database is not empty or a value cannot be stored as its
// column's type, DbError or Error when something else fails; the server database is then as it
// was. The file is never written: one of an older layout is brought to the current one on a
// temporary copy beside it, which is removed afterwards. progress receives lines of text.
ServerCopyReport copyToServer(Db& file, ServerDb& server,
                              const std::function<void(const QString&)>& progress = {},
                              int chunkRows = 20000);

}  // namespace rx
