// The maintenance commands run as an administrator runs them from a terminal.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "data/Config.h"
#include "data/Database.h"
#include "data/FileDb.h"
#include "data/MenuTable.h"
#include "data/Schema.h"
#include "support/ReadOnly.h"
#include "support/TestDb.h"

namespace rx {
namespace {

struct CommandRun {
  int exitCode;
  QString out, err;
};

// An empty home runs the command without --home, in the person's own folders that env names.
CommandRun runProgram(const QString& home, const QString& lockDir, const QStringList& args,
                      const QByteArray& input = {}, const QMap<QString, QString>& extraEnv = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("RONGXI_HOME");
  for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it) env.insert(it.key(), it.value());
  env.remove("DISPLAY");  // the commands need no display
  env.remove("QT_QPA_PLATFORM");
  env.remove("RONGXI_DB_KEY");
  env.insert("XDG_RUNTIME_DIR", lockDir);
  env.insert("TMPDIR", lockDir);
  p.setProcessEnvironment(env);
  p.start(RONGXI_BINARY, (home.isEmpty() ? QStringList() : QStringList{"--home", home}) + args);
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
  // The rows of the old catalogue, and those the upgrade added for entries it lacked.
  EXPECT_TRUE(r.out.contains(
      QRegularExpression(QString("SMenu：删除 \\d+ 行，按主菜单写入 %1 行（000 至 418）")
                             .arg(static_cast<int>(menu::catalogue().size())))))
      << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_TRUE(r.out.contains("权限目录与主菜单一致，未作改动。")) << r.out.toStdString();

  auto db = Db::open(home.path() + "/Data/db.edb", test::kKey);
  EXPECT_EQ(db->scalar("select count(*) from SDJ").toInt(),
            static_cast<int>(schema::documentHeaderTables().size()));
  EXPECT_EQ(db->scalar("select count(*) from SMenu").toInt(),
            static_cast<int>(menu::catalogue().size()));
}

// Without --home the commands act on the database the program itself opens, in the person's own
// data folder, and say so; a key change writes the person's own settings file, readable by them
// alone. Nothing is made beside the program.
TEST(MaintenanceDefault, ActsOnThePersonsOwnDatabase) {
  QTemporaryDir dataHome, configHome, locks;
  const QMap<QString, QString> env{{"XDG_DATA_HOME", dataHome.path()},
                                   {"XDG_CONFIG_HOME", configHome.path()}};
  const QString file = dataHome.path() + "/rongxi/Data/db.edb";
  CommandRun r = runProgram({}, locks.path(), {"--check-ledger"}, {}, env);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(file));

  openOrCreateDatabase(file, test::kKey, test::kAdminPassword);
  r = runProgram({}, locks.path(), {"--check-ledger"}, {}, env);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.section('\n', 0, 0).contains(file)) << r.out.toStdString();

  r = runProgram({}, locks.path(), {"--rekey"}, "another key\n", env);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.section('\n', 0, 0).contains(file)) << r.out.toStdString();
  const QString ini = configHome.path() + "/rongxi/rongxi.ini";
  EXPECT_TRUE(r.err.contains(ini)) << r.err.toStdString();
  const auto group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                     QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(ini) & group, 0);
  EXPECT_EQ(QFile::permissions(configHome.path() + "/rongxi") & group, 0);
  EXPECT_NO_THROW(Db::open(file, "another key"));
}

TEST_F(Maintenance, RefusedWhileTheProgramRuns) {
  QProcess running;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("RONGXI_NONINTERACTIVE", "1");
  env.insert("XDG_RUNTIME_DIR", locks.path());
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

  const int menuRows = Db::open(file, test::kKey)->scalar("select count(*) from SMenu").toInt();
  const QByteArray newKey = "榕溪-new key 42";
  r = runProgram(home.path(), locks.path(), {"--rekey"}, newKey + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE((r.out + r.err).contains(QString::fromUtf8(newKey)));
  EXPECT_THROW(Db::open(file, test::kKey), DbOpenError);
  EXPECT_EQ(Db::open(file, newKey)->scalar("select count(*) from SMenu").toInt(), menuRows);

  // The program finds the new key in the settings file, which only its owner may read.
  const QString ini = home.path() + "/rongxi.ini";
  EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), 0);
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Whatever stops a key change, the next start finds a key that opens the file: the settings file
// is written, or found unwritable, before the database is touched.
TEST_F(Maintenance, RekeyNeverLocksTheClerkOut) {
  const QString file = home.path() + "/Data/db.edb";
  const QString ini = home.path() + "/rongxi.ini";
  struct Case {
    const char* name;
    QString unwritable;
  };
  for (const Case& c :
       {Case{"read-only settings file", ini}, Case{"read-only home", home.path()}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(ini);
    if (c.unwritable == ini) {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[links]\nhelp=\n");
    }
    CommandRun r;
    {
      test::ReadOnly readOnly(c.unwritable);
      if (!readOnly.ok()) {
        GTEST_SKIP() << "cannot make a file read-only here";
      }
      r = runProgram(home.path(), locks.path(), {"--rekey"}, "another-key\n");
    }
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("已更换")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("数据库未改动")) << r.err.toStdString();
    EXPECT_NO_THROW(Db::open(file, test::kKey));
    EXPECT_EQ(runProgram(home.path(), locks.path(), {"--rebuild-menu"}).exitCode, 0);
  }
}

// A key change that stopped after the new key was recorded: before the file was re-keyed the
// old key still holds; after it, the start takes up the new one. Either way it is finished.
TEST_F(Maintenance, InterruptedRekeyIsSettledAtTheNextStart) {
  const QString file = home.path() + "/Data/db.edb";
  const QString ini = home.path() + "/rongxi.ini";
  const QByteArray newKey = "新的-key";
  for (const bool fileRekeyed : {false, true}) {
    SCOPED_TRACE(fileRekeyed ? "after the re-key" : "before the re-key");
    ASSERT_TRUE(Config(ini).stageNewDatabaseKey(newKey));
    if (fileRekeyed) FileDb::open(file, Config(ini).databaseKey())->rekey(newKey);
    const CommandRun r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Config settled(ini);
    EXPECT_TRUE(settled.pendingDatabaseKey().isEmpty());
    EXPECT_EQ(settled.databaseKey(), fileRekeyed ? newKey : test::kKey);
    EXPECT_NO_THROW(Db::open(file, settled.databaseKey()));
    if (fileRekeyed) FileDb::open(file, newKey)->rekey(test::kKey);
    QFile::remove(ini);
  }
}

// An empty file, or a database without this program's tables, is not this program's database:
// --upgrade-db leaves it alone instead of making it a file that still cannot start.
TEST_F(Maintenance, UpgradeRefusesAFileThatIsNotOurs) {
  const QString file = home.path() + "/Data/db.edb";
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "zero bytes" : "foreign tables");
    QFile::remove(file);
    if (empty) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    } else {
      Db::open(file, test::kKey, Db::Open::CreateIfMissing)->exec("CREATE TABLE notes(t TEXT)");
    }
    const QByteArray before = [&] {
      QFile f(file);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    const CommandRun r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("不是本软件的数据库")) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("新建表")) << r.out.toStdString();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
  }
}

TEST_F(Maintenance, CheckLedgerTellsKnownBreaksFromErrors) {
  {
    auto db = Db::open(home.path() + "/Data/db.edb", test::kKey);
    db->exec("insert into SStorage(SName) values('主仓库')");
    db->exec("insert into UArticle(theNum, AName) values('0001', '中性笔')");
    db->exec("insert into UWare(AID, WCount, SID) values(1, 10, 1)");  // imported opening stock
  }
  CommandRun r = runProgram(home.path(), locks.path(), {"--check-ledger"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("说明 物品 0001 中性笔，仓库 主仓库：库存数量 10 没有出入库记录"))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("0 处不符，1 处为已知的断点")) << r.out.toStdString();

  Db::open(home.path() + "/Data/db.edb", test::kKey)
      ->exec(
          "insert into UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, "
          "KCCount) values('采购入库', '1', 1, 1, 5, 0, '2024-03-15', '管理员', 15)");
  r = runProgram(home.path(), locks.path(), {"--check-ledger"});
  EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("说明 物品 0001 中性笔，仓库 主仓库，出入库记录 ID 1：期初库存 10"))
      << r.out.toStdString();
  EXPECT_TRUE(
      r.out.contains("错误 物品 0001 中性笔，仓库 主仓库：库存数量 10（1 "
                     "条库存记录）与出入库记录的最后结存 15 不符"))
      << r.out.toStdString();
}

// A file written by another tool holds one article code twice: the ledger check names it, and the
// upgrade completes, names it too and leaves that unique index out.
TEST_F(Maintenance, RepeatedValuesThatShouldBeUniqueAreNamed) {
  {
    auto db = Db::open(home.path() + "/Data/db.edb", test::kKey);
    db->exec("drop index UArticle_theNum");
    db->exec("insert into UArticle(theNum, AName) values('0001', '中性笔'), ('0001', '铅笔')");
  }
  CommandRun r = runProgram(home.path(), locks.path(), {"--check-ledger"});
  EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("错误 重复：UArticle.theNum “0001” 重复 2 行（ID 1、2）"))
      << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("UArticle.theNum “0001” 重复 2 行（ID 1、2）")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("UArticle：有重复行，未建唯一索引 UArticle_theNum"));
  EXPECT_TRUE(r.out.contains("新建表 SDJ"));
}

void writeSettings(const QString& home, const QString& text) {
  QFile f(home + "/rongxi.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

// The settings choose the server: the commands work on the server's database, and the file's key
// change is refused there. The programs find the test server through the inherited PG* variables.
TEST(MaintenanceOnServer, CommandsWorkOnTheServerDatabase) {
  if (!test::onServer()) GTEST_SKIP() << "needs the test server";
  QTemporaryDir home, locks;
  const QString name = test::freshServerDatabase();
  writeSettings(home.path(), "[database]\nengine=postgresql\nname=" + name + "\n");
  const QString where = QString("服务器上的数据库“%1”").arg(name);

  CommandRun r = runProgram(home.path(), locks.path(), {"--upgrade-db"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(where)) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("数据库结构已是最新，未作改动。")) << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("权限目录与主菜单一致，未作改动。")) << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--check-ledger"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("0 处不符")) << r.out.toStdString();
  r = runProgram(home.path(), locks.path(), {"--rekey"}, "another-key\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("网络版")) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(home.path() + "/Data/db.edb"));
  test::dropServerDatabase(name);
}

TEST_F(Maintenance, CopyToServerMovesTheFileOnceAndTellsHowToSwitch) {
  if (!test::onServer()) GTEST_SKIP() << "needs the test server";
  const QString name = test::emptyServerDatabase();
  // Named, but not chosen yet: the clerks go on with the file until the copy is done.
  writeSettings(home.path(), "[database]\nname=" + name + "\n");
  CommandRun r = runProgram(home.path(), locks.path(), {"--copy-to-server"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QRegularExpression("表 SMenu：\\d+ 行"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("已在临时副本上升级")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QString("复制完成：%1 个表").arg(schema::tables().size())))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("engine=postgresql")) << r.out.toStdString();

  r = runProgram(home.path(), locks.path(), {"--copy-to-server"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("已经有表或数据")) << r.err.toStdString();

  writeSettings(home.path(), "[database]\nengine=postgresql\nname=" + name + "\n");
  r = runProgram(home.path(), locks.path(), {"--rebuild-menu"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(
      r.out.contains(QRegularExpression(QString("SMenu：删除 \\d+ 行，按主菜单写入 %1 行")
                                            .arg(static_cast<int>(menu::catalogue().size())))))
      << r.out.toStdString();
  test::dropServerDatabase(name);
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
