// The maintenance commands run as an administrator runs them from a terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "data/Database.h"
#include "support/TestDb.h"

namespace rx {
namespace {

struct CommandRun {
  int exitCode;
  QString out, err;
};

CommandRun runProgram(const QString& home, const QString& lockDir, const QStringList& args,
                      const QByteArray& input = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");  // the commands need no display
  env.remove("QT_QPA_PLATFORM");
  env.remove("RONGXI_DB_KEY");
  env.insert("TMPDIR", lockDir);
  p.setProcessEnvironment(env);
  p.start(RONGXI_BINARY, QStringList{"--home", home} + args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

class Maintenance : public ::testing::Test {
 protected:
  QTemporaryDir home, locks;
  void SetUp() override {
    QDir().mkpath(home.path() + "/Data");
    auto db = openOrCreateDatabase(home.path() + "/Data/db.edb", test::kKey, test::kAdminPassword);
    // An older file: no document titles yet, a catalogue from an older menu.
    db->exec("DROP TABLE SDJ");
    db->exec("DELETE FROM SMenu WHERE MNum >= '400'");
  }
};

TEST_F(Maintenance, UpgradeAndRebuildReportTheirChangesOnce) {
  CommandRun r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("新建表 SDJ")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("SDJ：写入单据名称 UIn_BY 物品报溢入库单"));
  EXPECT_TRUE(r.out.contains("数据库结构升级完成"));
  r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("数据库结构已是最新，未作改动。")) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("SDJ："));

  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("SMenu：删除 42 行，按主菜单写入 61 行（000 至 418）"))
      << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_TRUE(r.out.contains("权限目录与主菜单一致，未作改动。")) << r.out.toStdString();

  auto db = Db::open(home.path() + "/Data/db.edb", test::kKey);
  EXPECT_EQ(db->scalar("select count(*) from SDJ").toInt(), 8);
  EXPECT_EQ(db->scalar("select count(*) from SMenu").toInt(), 61);
}

TEST_F(Maintenance, RefusedWhileTheProgramRuns) {
  QProcess running;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("RONGXI_NONINTERACTIVE", "1");
  env.insert("TMPDIR", locks.path());
  running.setProcessEnvironment(env);
  running.start(RONGXI_BINARY, {"--home", home.path()});
  // The running copy holds the lock once it has opened the database and shows the login.
  const QString lock = locks.path() + "/Article.lock";
  for (int i = 0; i < 300 && !QFile::exists(lock); ++i) running.waitForFinished(100);
  ASSERT_EQ(running.state(), QProcess::Running);
  const CommandRun r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("已经打开了")) << r.err.toStdString();
  running.terminate();
  running.waitForFinished(10000);
  auto db = Db::open(home.path() + "/Data/db.edb", test::kKey);
  EXPECT_FALSE(db->tableNames().contains("SDJ"));
}

TEST_F(Maintenance, RekeyTakesTheNewKeyFromStandardInputAndKeepsItOutOfSight) {
  const QString file = home.path() + "/Data/db.edb";
  CommandRun r = runProgram(home.path(), locks.path(), {"--rekey"}, "\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("数据库未改动")) << r.err.toStdString();
  EXPECT_NO_THROW(Db::open(file, test::kKey));

  const QByteArray newKey = "榕溪-new key 42";
  r = runProgram(home.path(), locks.path(), {"--rekey"}, newKey + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE((r.out + r.err).contains(QString::fromUtf8(newKey)));
  EXPECT_THROW(Db::open(file, test::kKey), DbOpenError);
  EXPECT_EQ(Db::open(file, newKey)->scalar("select count(*) from SMenu").toInt(), 42);

  // The program finds the new key in the settings file, which only its owner may read.
  const QString ini = home.path() + "/rongxi.ini";
  EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), 0);
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(MaintenanceCommand, MissingDatabaseIsReported) {
  QTemporaryDir home, locks;
  const CommandRun r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("文件不存在")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(home.path() + "/Data/db.edb"));
}

}  // namespace
}  // namespace rx
