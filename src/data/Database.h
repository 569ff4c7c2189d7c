// Making and opening the database file.
#pragma once

#include <QString>
#include <memory>

#include "data/Db.h"

namespace rx {

// The name of the first account of a new database.
inline const char* const kAdministratorName = "管理员";

// Creates every table and index of the schema in an empty database.
void createSchema(Db& db);
// The rows a new database needs: settings row 1, the organisation, the document titles, the
// permission catalogue, and one administrator with a right for every menu number.
void seedNewDatabase(Db& db, const QString& administratorPassword);

// Opens the database file; when it does not exist, builds it complete under a temporary name
// and moves it into place, so a failed first run never leaves a half-made file behind.
std::unique_ptr<Db> openOrCreateDatabase(const QString& path, const QByteArray& key,
                                         const QString& administratorPassword,
                                         bool* created = nullptr);

}  // namespace rx
