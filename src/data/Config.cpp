/*
 * Reads and writes the installation's INI settings, opening a new QSettings on each call so every
 * read sees the file as it is on disk at that moment. Secrets come from the environment first,
 * then from the file, and the file is used for them on Unix only while no group or other
 * permission bit is set. Every change goes through write(), which makes the file owner-only before
 * changing it and syncs both the file and its folder. Each new_key step (stage, commit, drop) is a
 * single call to write(). Malformed entries throw DbOpenError with Reason::Settings.
 */
#include "data/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "data/Db.h"
#include "data/Home.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rx {

const char* const Config::kDefaultKey = "wzp481";
const char* const Config::kDefaultInitialPassword = "470258";

namespace {
// The stored key used to open the database.
const QString kKeyEntry = QStringLiteral("database/key");
// Holds the staged key between staging and commit; write() removes it by writing an empty value.
const QString kNewKeyEntry = QStringLiteral("database/new_key");

// A rename is durable only once the folder that holds the name is on disk too.
void syncFolder(const QString& file) {
#ifdef Q_OS_UNIX
  // The folder is opened read-only only to fsync it. If that open fails, the sync is skipped and
  // write() still returns true.
  const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  // On other systems no folder sync is done.
  Q_UNUSED(file);
#endif
}
}  // namespace

Config::Config(const QString& settingsFile) : file_(settingsFile) {}

// An empty variable counts as unset, as it does in databaseKey.
bool Config::keyFromEnvironment() const { return !qgetenv("RONGXI_DB_KEY").isEmpty(); }

QByteArray Config::databaseKey() const {
  const QByteArray env = qgetenv("RONGXI_DB_KEY");
  if (!env.isEmpty()) return env;
  QSettings s(file_, QSettings::IniFormat);
  // A missing entry falls back to the default, but an entry that is present and empty throws
  // below. contains() is what tells the two apart.
  if (!s.contains(kKeyEntry)) return QByteArray(kDefaultKey);
  const QByteArray key = s.value(kKeyEntry).toString().toUtf8();
  if (key.isEmpty())
    throw DbOpenError(QStringLiteral("设置文件“%1”中的数据库密码（[database] key=）是空的。"
                                     "请填写数据库密码，或删除这一行以使用默认密码，然后重新启动。")
                          .arg(QFileInfo(file_).absoluteFilePath()),
                      DbOpenError::Reason::Settings);
  // Checked only for a key that comes from the file, so a key from the environment or the default
  // key never needs owner-only permissions.
  requireOwnerOnly(QStringLiteral("数据库密码（[database] key=）"),
                   QStringLiteral("或用环境变量 RONGXI_DB_KEY 给出数据库密码"));
  return key;
}

QByteArray Config::pendingDatabaseKey() const {
  // While the environment gives the key, no staged key is reported, so a start never tries or
  // commits one.
  if (keyFromEnvironment()) return {};
  QSettings s(file_, QSettings::IniFormat);
  return s.value(kNewKeyEntry).toString().toUtf8();
}

bool Config::write(const QList<std::pair<QString, QString>>& entries, QString* error) {
  // Fills *error only when the caller passed a pointer, and always returns false, so each failure
  // is a single return.
  const auto failed = [&](const QString& why) {
    if (error)
      *error =
          QStringLiteral("无法写入设置文件“%1”：%2").arg(QFileInfo(file_).absoluteFilePath(), why);
    return false;
  };
  // The key must never sit in a file others can read, not even for a moment: the temporary file
  // takes the permissions of the file it replaces.
  if (!QFileInfo::exists(file_)) {
    // A missing file is first created empty with owner-only permissions, after its folder is
    // prepared, so the settings file is owner-only before anything is written into it.
    QFile f(file_);
    if (!makeOwnerOnlyPath(QFileInfo(file_).absolutePath()) ||
        !f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
      return failed(QStringLiteral("所在文件夹不能写入。"));
    f.close();
  }
  // An existing file is narrowed to owner read and write even if it was wider before, so
  // requireOwnerOnly accepts the file afterwards.
  if (!QFileInfo(file_).isWritable() ||
      !QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner))
    return failed(QStringLiteral("文件是只读的。"));
  {
    QSettings s(file_, QSettings::IniFormat);
    for (const auto& [name, value] : entries) {
      // An empty value removes the entry, which is how commit and drop clear new_key.
      if (value.isEmpty())
        s.remove(name);
      else
        s.setValue(name, value);
    }
    s.sync();  // a temporary file, flushed to disk, renamed over the old one
    if (s.status() != QSettings::NoError)
      return failed(QStringLiteral("文件或其所在文件夹不能写入。"));
  }
  // Runs after the QSettings has gone out of scope at the end of the block, so the folder is
  // synced once its write is done.
  syncFolder(file_);
  return true;
}

bool Config::stageNewDatabaseKey(const QByteArray& key, QString* error) {
  return write({{kNewKeyEntry, QString::fromUtf8(key)}}, error);
}

bool Config::commitNewDatabaseKey(QString* error) {
  const QString key = QString::fromUtf8(pendingDatabaseKey());
  // With no staged key, or with the key taken from the environment, there is nothing to commit, so
  // this succeeds without writing.
  if (key.isEmpty()) return true;
  // The key is set and new_key removed in one write, so both changes reach the file together.
  return write({{kKeyEntry, key}, {kNewKeyEntry, QString()}}, error);
}

bool Config::dropNewDatabaseKey(QString* error) {
  QSettings s(file_, QSettings::IniFormat);
  // Without new_key the file is not rewritten, and its permissions are not touched.
  if (!s.contains(kNewKeyEntry)) return true;
  return write({{kNewKeyEntry, QString()}}, error);
}

QString Config::initialPassword() const {
  QSettings s(file_, QSettings::IniFormat);
  const QString password = s.value(QStringLiteral("accounts/initial_password"),
                                   QString::fromLatin1(kDefaultInitialPassword))
                               .toString();
  // Every new or reset account would get a password nobody can type at the password change.
  if (password.isEmpty())
    throw DbOpenError(
        QStringLiteral("设置文件“%1”中的初始密码（[accounts] initial_password=）是空的。"
                       "请填写初始密码，或删除这一行以使用默认的初始密码，"
                       "然后重新启动。")
            .arg(QFileInfo(file_).absoluteFilePath()),
        DbOpenError::Reason::Settings);
  return password;
}

Engine Config::engine() const {
  QSettings s(file_, QSettings::IniFormat);
  // Trimmed and lower-cased, so " PostgreSQL" matches "postgresql".
  const QString e = s.value(QStringLiteral("database/engine")).toString().trimmed().toLower();
  // A missing entry selects the file engine.
  if (e.isEmpty() || e == QLatin1String("file") || e == QLatin1String("sqlite"))
    return Engine::File;
  if (e == QLatin1String("postgresql") || e == QLatin1String("postgres") ||
      e == QLatin1String("server"))
    return Engine::Server;
  throw DbOpenError(QStringLiteral("设置文件“%1”中的 [database] engine=%2 无法识别："
                                   "单机版请删除这一行，网络版请写 engine=postgresql。")
                        .arg(QFileInfo(file_).absoluteFilePath(), e),
                    DbOpenError::Reason::Settings);
}

ServerSettings Config::serverSettings() const {
  QSettings s(file_, QSettings::IniFormat);
  const auto text = [&](const char* key) {
    // Every server entry read through this lambda is trimmed.
    return s.value(QStringLiteral("database/") + QLatin1String(key)).toString().trimmed();
  };
  ServerSettings server;
  server.host = text("host");
  server.port = text("port");
  server.name = text("name");
  server.user = text("user");
  server.service = text("service");
  const QString timeout = text("response_timeout");
  if (!timeout.isEmpty()) {
    bool ok = false;
    // "30" gives 30 and "0" is accepted; "abc" fails toInt and "-5" is negative, so both throw.
    // Without the entry, the field keeps its ServerSettings value.
    server.responseTimeoutSeconds = timeout.toInt(&ok);
    if (!ok || server.responseTimeoutSeconds < 0)
      throw DbOpenError(QStringLiteral("设置文件“%1”中的 [database] response_timeout=%2 "
                                       "不是秒数：请写一个整数（例如 30），0 表示不限时间。")
                            .arg(QFileInfo(file_).absoluteFilePath(), timeout),
                        DbOpenError::Reason::Settings);
  }
  // Unlike the other server entries, the password is not trimmed, so spaces inside it are kept.
  const QString password = s.value(QStringLiteral("database/password")).toString();
  if (!password.isEmpty()) {
    // The permission check runs only when the file actually holds a password.
    requireOwnerOnly(QStringLiteral("数据库服务器的密码"),
                     QStringLiteral("或把密码改放到数据库的密码文件（~/.pgpass）中"));
    server.password = password.toUtf8();
  }
  return server;
}

void Config::requireOwnerOnly(const QString& what, const QString& elsewhere) const {
#ifdef Q_OS_UNIX
  const QFile::Permissions others =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  // Any group or other read or write bit is enough to refuse the secret.
  if (QFile::permissions(file_) & others)
    throw DbOpenError(QStringLiteral("设置文件“%1”中有%2，但别的用户也能读这个文件，"
                                     "所以没有使用它。\n请让这个文件只有其主人能读写（chmod 600），"
                                     "%3，然后重新启动。")
                          .arg(QFileInfo(file_).absoluteFilePath(), what, elsewhere),
                      DbOpenError::Reason::Settings);
#else
  Q_UNUSED(what);
  Q_UNUSED(elsewhere);
#endif
}

QString Config::helpAddress() const {
  QSettings s(file_, QSettings::IniFormat);
  // Empty when the entry is missing.
  return s.value(QStringLiteral("links/help")).toString();
}

QString Config::websiteAddress() const {
  QSettings s(file_, QSettings::IniFormat);
  // Falls back to a built-in address when the entry is missing.
  return s.value(QStringLiteral("links/website"), QStringLiteral("https://rongxi.example.org/"))
      .toString();
}

}  // namespace rx
