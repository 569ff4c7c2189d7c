// Where the files that live beside the program are: Data/db.edb, Image/, Files/, bj.jpg and the
// settings file. By default the program's own folder; --home DIR or RONGXI_HOME moves them, for
// tests and for several installations on one machine.
#pragma once

#include <QString>
#include <QStringList>

namespace rx {

class Home {
 public:
  // The folder from "--home DIR" / "--home=DIR" in args, else $RONGXI_HOME, else programDir.
  static Home resolve(const QStringList& args, const QString& programDir);
  explicit Home(const QString& dir);

  // With a trailing slash, like the program folder it stands for.
  const QString& path() const { return dir_; }
  QString dataDir() const { return dir_ + QStringLiteral("Data/"); }
  QString databaseFile() const { return dataDir() + QStringLiteral("db.edb"); }
  QString imageDir() const { return dir_ + QStringLiteral("Image/"); }
  QString filesDir() const { return dir_ + QStringLiteral("Files/"); }
  QString backgroundFile() const { return dir_ + QStringLiteral("bj.jpg"); }
  QString settingsFile() const { return dir_ + QStringLiteral("rongxi.ini"); }

 private:
  QString dir_;
};

}  // namespace rx
