#include "data/Home.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rx {

namespace {
QString withSlash(const QString& dir) {
  QString d = QDir::cleanPath(QDir(dir).absolutePath());
  if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
  return d;
}
}  // namespace

Home::Home(const QString& dir)
    : dir_(withSlash(dir)), settings_(dir_ + QStringLiteral("rongxi.ini")) {}

Home::Home(const QString& dir, const QString& settingsFile)
    : dir_(withSlash(dir)), settings_(settingsFile) {}

Home Home::personal() {
  // On this desktop these follow $XDG_DATA_HOME and $XDG_CONFIG_HOME, with their usual defaults.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return Home(data + QStringLiteral("/rongxi"), config + QStringLiteral("/rongxi/rongxi.ini"));
}

Home Home::of(const QString& dir) {
  Home own = personal();
  // The screens know the home by its folder only; the person's own data folder always goes with
  // their own settings file, however it was named.
  return withSlash(dir) == own.path() ? own : Home(dir);
}

Home Home::resolve(const QStringList& args) {
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--home") && i + 1 < args.size()) return of(args[i + 1]);
    if (args[i].startsWith(QLatin1String("--home="))) return of(args[i].mid(7));
  }
  const QString env = qEnvironmentVariable("RONGXI_HOME");
  if (!env.isEmpty()) return of(env);
  return personal();
}

bool makeOwnerOnlyPath(const QString& dir) {
  const QString absolute = QDir::cleanPath(QDir(dir).absolutePath());
  if (QFileInfo(absolute).isDir()) return true;
  const QString parent = QFileInfo(absolute).path();
  if (parent != absolute && !makeOwnerOnlyPath(parent)) return false;
  return QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
         QFileInfo(absolute).isDir();
}

}  // namespace rx
