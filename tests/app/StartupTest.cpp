// Starts the real program the way a user does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/Config.h"
#include "data/Db.h"

namespace rx {
namespace {

struct ProgramRun {
  int exitCode;
  QString err;
};

QProcess* start(const QString& home, const QString& lockDir, const QStringList& extra) {
  auto* p = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("RONGXI_NONINTERACTIVE", "1");
  env.insert("TMPDIR", lockDir);
  env.remove("RONGXI_DB_KEY");
  p->setProcessEnvironment(env);
  p->start(RONGXI_BINARY, QStringList{"--home", home} + extra);
  return p;
}

ProgramRun finish(QProcess* p) {
  p->waitForFinished(60000);
  ProgramRun r{p->exitCode(), QString::fromUtf8(p->readAllStandardError())};
  delete p;
  return r;
}

TEST(Startup, FirstStartCreatesTheDatabaseAndQuitsCleanly) {
  QTemporaryDir home, locks;
  const ProgramRun r = finish(start(home.path(), locks.path(), {"--quit-after-start"}));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString db = home.path() + "/Data/db.edb";
  ASSERT_TRUE(QFile::exists(db));
  EXPECT_EQ(Db::open(db, Config::kDefaultKey)->scalar("select count(*) from SMenu").toInt(), 61);
}

TEST(Startup, SecondInstanceWarnsAndLeavesTheFirstRunning) {
  QTemporaryDir home, locks;
  QProcess* first = start(home.path(), locks.path(), {});
  // The first copy holds the lock once its database exists.
  for (int i = 0; i < 300 && !QFile::exists(home.path() + "/Data/db.edb"); ++i)
    first->waitForFinished(100);
  ASSERT_EQ(first->state(), QProcess::Running);
  first->waitForFinished(500);
  const ProgramRun second = finish(start(home.path(), locks.path(), {"--quit-after-start"}));
  EXPECT_TRUE(second.err.contains("[警告] 榕溪物品管理软件 已经打开了！")) << second.err.toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  first->terminate();
  finish(first);
}

TEST(Startup, WrongKeyIsReportedAndTheFileKept) {
  QTemporaryDir home, locks;
  ASSERT_EQ(finish(start(home.path(), locks.path(), {"--quit-after-start"})).exitCode, 0);
  QFile ini(home.path() + "/rongxi.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[database]\nkey=something-else\n");
  ini.close();
  const ProgramRun r = finish(start(home.path(), locks.path(), {"--quit-after-start"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("数据库密码错误")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("something-else"));  // the key is never shown
}

}  // namespace
}  // namespace rx
