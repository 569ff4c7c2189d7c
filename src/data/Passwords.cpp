/*
 * Hashes and checks account passwords through libsodium's crypto_pwhash string format, and each of
 * the two functions first makes sure the library has been initialised.
 */
#include "data/Passwords.h"

#include <sodium.h>

#include "data/Error.h"

namespace rx {

namespace {
void ensureSodium() {
  // The static is set once per process, so sodium_init() runs only once; if it failed, every later
  // call throws again and never retries.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw Error(QStringLiteral("密码加密组件无法初始化，不能检查或保存密码！"));
}
}  // namespace

QString hashPassword(const QString& password) {
  ensureSodium();
  const QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Error(outOfMemoryMessage());  // the only way the hashing fails
  return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
  ensureSodium();
  const QByteArray h = storedHash.toLatin1();
  // A stored value without the Argon2 prefix is refused before libsodium is asked to parse it.
  if (!h.startsWith("$argon2")) return false;
  const QByteArray pw = password.toUtf8();
  return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                  static_cast<unsigned long long>(pw.size())) == 0;
}

}  // namespace rx
