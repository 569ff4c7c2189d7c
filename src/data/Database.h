// Making and opening the database file.
#pragma once

#include <QString>
#include <memory>

#include "data/Db.h"

namespace rx {

class Config;

// The name of the first account of a new database.
inline const char* const kAdministratorName = "管理员";

// Creates every table and index of the schema in an empty database.
void createSchema(Db& db);
// Its two halves: the tables (and on a server the functions the statements use), then the
// indexes. Rows loaded in bulk in between go in faster than into indexed tables.
void createTables(Db& db);
void createIndexes(Db& db);
// The rows a new database needs: settings row 1, the organisation, the document titles, the
// permission catalogue, and one administrator with a right for every menu number.
void seedNewDatabase(Db& db, const QString& administratorPassword);

// Opens the database file; when it does not exist, builds it complete under a temporary name
// and moves it into place, so a failed first run never leaves a half-made file behind.
std::unique_ptr<Db> openOrCreateDatabase(const QString& path, const QByteArray& key,
                                         const QString& administratorPassword,
                                         bool* created = nullptr);

// Throws DbOpenError (Reason::ReadOnly) with what to do when the database file (if it exists) or
// its folder cannot be written: the engine would open such a file without a word and fail only
// at the first save, after the clerk typed a whole document, or at every start when a save was
// left unfinished there.
void requireWritable(const QString& path);
// Throws DbOpenError (Reason::NotOurs) unless the database holds this program's tables: an empty
// (zero-byte) file opens as an empty database, which is not ours either.
void requireProgramTables(Db& db);

struct ServerSettings;

// Inside a transaction on a server: keeps every other program from building this program's tables
// in the same database until the transaction ends (two first starts at once, or a start while a
// file is being moved there).
void lockSchemaBuilding(Db& db);

// Connects to a server database. An empty one (no tables at all) gets every table and the seed
// rows first when mode is CreateIfMissing; one with other tables is refused (DbOpenError).
std::unique_ptr<Db> openServerDatabase(const ServerSettings& settings,
                                       const QString& administratorPassword,
                                       Db::Open mode = Db::Open::MustExist,
                                       bool* created = nullptr);

// How the program and its maintenance commands open the installation's database: on the server
// that the settings name ([database] engine=postgresql), or else the file: the file and
// its folder must be writable, the key comes from the settings (finishing or dropping a key change
// that was interrupted, see Config), and the file must hold this program's tables. With
// CreateIfMissing a missing file is built first.
std::unique_ptr<Db> openInstallationDatabase(const QString& path, Config& config,
                                             Db::Open mode = Db::Open::MustExist,
                                             bool* created = nullptr);
// The installation's database file, whatever engine the settings choose (moving the file to a
// server reads it while the settings may already name the server): opened as above.
std::unique_ptr<Db> openInstallationFile(const QString& path, Config& config,
                                         Db::Open mode = Db::Open::MustExist,
                                         bool* created = nullptr);

}  // namespace rx
