// Account passwords are kept only as Argon2id hashes; the clear text never reaches the database.
#pragma once

#include <QString>

namespace rx {

QString hashPassword(const QString& password);
// False for a wrong password and for a stored value that is not a hash.
bool verifyPassword(const QString& storedHash, const QString& password);

}  // namespace rx
