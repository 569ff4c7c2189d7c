#include "data/Config.h"

#include <QFile>
#include <QSettings>

namespace rx {

const char* const Config::kDefaultKey = "wzp481";
const char* const Config::kDefaultInitialPassword = "470258";

Config::Config(const QString& settingsFile) : file_(settingsFile) {}

QByteArray Config::databaseKey() const {
  const QByteArray env = qgetenv("RONGXI_DB_KEY");
  if (!env.isEmpty()) return env;
  QSettings s(file_, QSettings::IniFormat);
  return s.value(QStringLiteral("database/key"), QString::fromLatin1(kDefaultKey)).toString().toUtf8();
}

void Config::setDatabaseKey(const QByteArray& key) {
  {
    QSettings s(file_, QSettings::IniFormat);
    s.setValue(QStringLiteral("database/key"), QString::fromUtf8(key));
    s.sync();
  }
  QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
}

QString Config::initialPassword() const {
  QSettings s(file_, QSettings::IniFormat);
  return s.value(QStringLiteral("accounts/initial_password"),
                 QString::fromLatin1(kDefaultInitialPassword))
      .toString();
}

QString Config::helpAddress() const {
  QSettings s(file_, QSettings::IniFormat);
  return s.value(QStringLiteral("links/help")).toString();
}

QString Config::websiteAddress() const {
  QSettings s(file_, QSettings::IniFormat);
  return s.value(QStringLiteral("links/website"), QStringLiteral("https://rongxi.example.org/"))
      .toString();
}

}  // namespace rx
