// The installation's settings file (rongxi.ini in the home folder). It holds what must not be
// built into the program: the database key and the first password of new accounts. Both have
// defaults so that an installation works out of the box; neither is ever logged or shown.
#pragma once

#include <QByteArray>
#include <QString>

namespace rx {

class Config {
 public:
  explicit Config(const QString& settingsFile);

  // $RONGXI_DB_KEY, else [database] key, else the default key.
  QByteArray databaseKey() const;
  // Stores a new key (after the database was re-keyed); the file is made readable by its owner only.
  void setDatabaseKey(const QByteArray& key);
  // [accounts] initial_password: the first password of the administrator of a new database and of
  // accounts whose password is reset.
  QString initialPassword() const;
  QString helpAddress() const;     // [links] help, empty: the shipped help page
  QString websiteAddress() const;  // [links] website

  static const char* const kDefaultKey;
  static const char* const kDefaultInitialPassword;

 private:
  QString file_;
};

}  // namespace rx
