// The installation's settings file (rongxi.ini in the home folder). It holds what must not be
// built into the program: the database key and the first password of new accounts. Both have
// defaults so that an installation works out of the box; neither is ever logged or shown.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

#include "data/Engine.h"
#include "data/ServerDb.h"

namespace rx {

class Config {
 public:
  explicit Config(const QString& settingsFile);

  // $RONGXI_DB_KEY, else [database] key, else the default key. An entry "key=" with nothing
  // after it is a mistake, not a key: throws DbOpenError (Reason::Settings) naming the file. A key
  // is taken from the file only while the file is readable by its owner alone.
  QByteArray databaseKey() const;
  bool keyFromEnvironment() const;

  // Changing the key in two durable steps, so that at every moment either the key in use opens
  // the database or the new one is on record:
  //   stageNewDatabaseKey   records the new key as [database] new_key beside the old one,
  //   (the database is re-keyed),
  //   commitNewDatabaseKey  makes it the key and removes new_key.
  // A start that finds new_key tries it when the key fails (the re-key happened) and commits it,
  // or drops it when the key still works (the re-key never happened). Each write goes to a
  // temporary file that is flushed to disk and renamed over the settings file, which is readable
  // by its owner only. Each returns false, with the reason in *error, when the file could not be
  // written; nothing is then changed.
  QByteArray pendingDatabaseKey() const;
  bool stageNewDatabaseKey(const QByteArray& key, QString* error = nullptr);
  bool commitNewDatabaseKey(QString* error = nullptr);
  bool dropNewDatabaseKey(QString* error = nullptr);
  const QString& file() const { return file_; }
  // [accounts] initial_password: the first password of the administrator of a new database and of
  // accounts whose password is reset. An empty entry is a mistake: throws DbOpenError
  // (Reason::Settings) naming the file.
  QString initialPassword() const;

  // [database] engine: "postgresql" (or "server") for the network edition; the file otherwise.
  // Any other word is a mistake: throws DbOpenError (Reason::Settings) naming the file.
  Engine engine() const;
  // [database] host, port, name, user, service, password: each may be left out for libpq's own
  // conventions (PG* variables, service file, ~/.pgpass); response_timeout, the seconds a
  // statement may go without the server's answer (30 unless given, 0 without limit). A password in
  // the settings file is taken only while the file is readable by its owner alone; otherwise
  // DbOpenError says how to protect it.
  ServerSettings serverSettings() const;
  QString helpAddress() const;     // [links] help, empty: the shipped help page
  QString websiteAddress() const;  // [links] website

  static const char* const kDefaultKey;
  static const char* const kDefaultInitialPassword;

 private:
  // Throws DbOpenError (Reason::Settings) when others may read the settings file, which holds
  // what (a secret); elsewhere says where else the secret may be kept.
  void requireOwnerOnly(const QString& what, const QString& elsewhere) const;
  // Sets (or with an empty value removes) entries and writes the file durably.
  bool write(const QList<std::pair<QString, QString>>& entries, QString* error);

  QString file_;
};

}  // namespace rx
