#include "data/Home.h"

#include <QDir>

namespace rx {

Home::Home(const QString& dir) {
  dir_ = QDir::cleanPath(QDir(dir).absolutePath());
  if (!dir_.endsWith(QLatin1Char('/'))) dir_ += QLatin1Char('/');
}

Home Home::resolve(const QStringList& args, const QString& programDir) {
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--home") && i + 1 < args.size()) return Home(args[i + 1]);
    if (args[i].startsWith(QLatin1String("--home="))) return Home(args[i].mid(7));
  }
  const QString env = qEnvironmentVariable("RONGXI_HOME");
  if (!env.isEmpty()) return Home(env);
  return Home(programDir);
}

}  // namespace rx
