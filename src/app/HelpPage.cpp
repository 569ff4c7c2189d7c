#include "app/HelpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/Config.h"

namespace rx {

namespace {

// Copies the built-in page and its pictures (resource folder :/help) into a folder of this user's
// own, so the browser can open them; files are rewritten so they match the running program.
QString writeBuiltInPage() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.cache/rongxi");
  dir += QStringLiteral("/help");
  QDir().mkpath(dir);
  QDirIterator it(QStringLiteral(":/help"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = dir + source.mid(QStringLiteral(":/help").size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  }
  return dir + QStringLiteral("/help.html");
}

}  // namespace

QUrl helpPageUrl(const Home& home) {
  const QString configured = Config(home.settingsFile()).helpAddress();
  if (!configured.isEmpty()) return QUrl::fromUserInput(configured, home.path());
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/docs/help.html");
  if (QFileInfo::exists(beside)) return QUrl::fromLocalFile(beside);
  return QUrl::fromLocalFile(writeBuiltInPage());
}

}  // namespace rx
