// Where the program's files are: Data/db.edb, Image/, Files/, bj.jpg (the home folder) and the
// settings file rongxi.ini. Installed, each person's data lives in their own data folder
// ($XDG_DATA_HOME/rongxi, by default ~/.local/share/rongxi) and the settings in their own
// configuration folder ($XDG_CONFIG_HOME/rongxi/rongxi.ini). --home DIR or RONGXI_HOME put
// everything, the settings file included, in one folder instead: a home folder moved from another
// machine or shared on a network drive keeps working as it is.
#pragma once

#include <QString>
#include <QStringList>

namespace rx {

class Home {
 public:
  // The folder from "--home DIR" / "--home=DIR" in args, else $RONGXI_HOME, else the person's own
  // folders (personal()); see of().
  static Home resolve(const QStringList& args);
  // The data in $XDG_DATA_HOME/rongxi, the settings in $XDG_CONFIG_HOME/rongxi/rongxi.ini.
  static Home personal();
  // The home of the folder: the person's own when it is their data folder, else everything in
  // dir, the settings file included.
  static Home of(const QString& dir);
  // Everything in dir, the settings file included.
  explicit Home(const QString& dir);

  // With a trailing slash.
  const QString& path() const { return dir_; }
  QString dataDir() const { return dir_ + QStringLiteral("Data/"); }
  QString databaseFile() const { return dataDir() + QStringLiteral("db.edb"); }
  QString imageDir() const { return dir_ + QStringLiteral("Image/"); }
  QString filesDir() const { return dir_ + QStringLiteral("Files/"); }
  QString backgroundFile() const { return dir_ + QStringLiteral("bj.jpg"); }
  const QString& settingsFile() const { return settings_; }

 private:
  Home(const QString& dir, const QString& settingsFile);
  QString dir_;
  QString settings_;
};

// Creates dir and any missing folder above it, each readable by its owner only (the database and
// its key must not be readable through a folder others may enter); folders that exist are left
// as they are. False when a folder could not be made.
bool makeOwnerOnlyPath(const QString& dir);

}  // namespace rx
