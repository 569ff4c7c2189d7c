// Starts the real program the way a user does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/Config.h"
#include "data/Database.h"
#include "data/Db.h"
#include "support/ReadOnly.h"

namespace rx {
namespace {

struct ProgramRun {
  int exitCode;
  QString err;
};

// lockDir: the runtime folder (empty: none is set). An empty home starts the program without
// --home; extraEnv adds to (or, empty, removes from) the environment. account: the system account
// the program runs as (only the superuser can start it as another); -1: this test's own.
QProcess* start(const QString& home, const QString& lockDir, const QStringList& extra,
                const QString& tempDir = QString(), const QMap<QString, QString>& extraEnv = {},
                int account = -1) {
  auto* p = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("RONGXI_HOME");
  for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it) {
    if (it.value().isEmpty())
      env.remove(it.key());
    else
      env.insert(it.key(), it.value());
  }
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("RONGXI_NONINTERACTIVE", "1");
  // The runtime folder stands for the person; the temporary folder is the machine's, shared.
  if (lockDir.isEmpty()) {
    env.remove("XDG_RUNTIME_DIR");
  } else {
    env.insert("XDG_RUNTIME_DIR", lockDir);
  }
  env.insert("TMPDIR", tempDir.isEmpty() ? lockDir : tempDir);
  env.remove("RONGXI_DB_KEY");
  if (account >= 0) {
    // Another account's session: its own home, none of this account's folders.
    env.insert("HOME", home);
    for (const char* v : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.remove(v);
    p->setChildProcessModifier([account] {
      const auto id = static_cast<uid_t>(account);
      if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(127);
    });
  }
  p->setProcessEnvironment(env);
  p->start(RONGXI_BINARY, (home.isEmpty() ? QStringList() : QStringList{"--home", home}) + extra);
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
  EXPECT_EQ(Db::open(db, Config::kDefaultKey)->scalar("select count(*) from SMenu").toInt(), 62);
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
  EXPECT_TRUE(second.err.contains("[警告] 榕溪物品管理软件 已经打开了！"))
      << second.err.toStdString();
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
  ASSERT_TRUE(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  const ProgramRun r = finish(start(home.path(), locks.path(), {"--quit-after-start"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("数据库密码错误")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("something-else"));  // the key is never shown
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QFile::Permissions modeOf(const QString& path) {
  return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFile::ExeOwner;

// Installed, each person's database is in their own data folder and their settings in their own
// configuration folder, readable by them alone; --home or RONGXI_HOME keep everything in one
// folder, the settings file included.
TEST(Startup, TheHomeFolderIsThePersonsOwnUnlessOneIsGiven) {
  struct Case {
    const char* name;
    bool viaEnvironment;  // RONGXI_HOME names the home folder
    bool viaOption;       // --home names it
  };
  const Case cases[] = {{"the person's own folders", false, false},
                        {"RONGXI_HOME", true, false},
                        {"--home", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dataHome, configHome, given, locks;
    QMap<QString, QString> env{{"XDG_DATA_HOME", dataHome.path()},
                               {"XDG_CONFIG_HOME", configHome.path()}};
    // --home wins over RONGXI_HOME: the environment then names a folder that must stay empty.
    QTemporaryDir ignored;
    if (c.viaEnvironment) env["RONGXI_HOME"] = c.viaOption ? ignored.path() : given.path();
    const QString home = c.viaEnvironment ? given.path() : dataHome.path() + "/rongxi";
    const QString settings =
        c.viaEnvironment ? given.path() + "/rongxi.ini" : configHome.path() + "/rongxi/rongxi.ini";
    const ProgramRun r = finish(start(c.viaOption ? given.path() : QString(), locks.path(),
                                      {"--quit-after-start"}, {}, env));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString db = home + "/Data/db.edb";
    ASSERT_TRUE(QFile::exists(db));
    EXPECT_EQ(modeOf(db), kOwnerOnlyFile) << std::oct << int(QFile::permissions(db));
    EXPECT_EQ(modeOf(home + "/Data"), kOwnerOnlyFolder);
    if (!c.viaEnvironment) {
      EXPECT_EQ(modeOf(home), kOwnerOnlyFolder);
    }
    EXPECT_TRUE(QDir(ignored.path()).isEmpty());
    if (c.viaEnvironment) {
      EXPECT_FALSE(QFile::exists(dataHome.path() + "/rongxi"));
    }

    // The settings file the start reads is the one of this home.
    QDir().mkpath(QFileInfo(settings).absolutePath());
    writeFile(settings, "[accounts]\ninitial_password=\n");
    const ProgramRun refused = finish(start(c.viaOption ? given.path() : QString(), locks.path(),
                                            {"--quit-after-start"}, {}, env));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(settings)) << refused.err.toStdString();
  }
}

// A start that cannot work says why and what to do, in Chinese, before the clerk types anything.
TEST(Startup, UnusableInstallationIsRefusedWithAClearMessage) {
  enum class Setup {
    ReadOnlyFile,
    ReadOnlyFolder,
    ZeroByteFile,
    EmptyKey,
    KeyOthersCanRead,
    EmptyInitialPassword,
    NoTempFolder,
    ServerPasswordGroupReadable,
    ServerEngineInAnyCase,
  };
  struct Case {
    const char* name;
    Setup setup;
    QStringList says;   // fragments of the message; "%home" stands for the home folder
    QStringList never;  // engine texts and names the clerk must not see
  };
  const Case cases[] = {
      {"read-only file",
       Setup::ReadOnlyFile,
       {"%home/Data/db.edb", "是只读的", "重新启动"},
       {"readonly", "disk I/O"}},
      {"read-only folder",
       Setup::ReadOnlyFolder,
       {"%home/Data", "不能写入", "重新启动"},
       {"readonly", "disk I/O"}},
      {"zero-byte file",
       Setup::ZeroByteFile,
       {"%home/Data/db.edb", "不是本软件的数据库"},
       {"no such table", "SUser"}},
      {"empty key", Setup::EmptyKey, {"%home/rongxi.ini", "[database] key="}, {"db.edb.new"}},
      {"a key others can read",
       Setup::KeyOthersCanRead,
       {"%home/rongxi.ini", "数据库密码", "chmod 600"},
       {"wzp481"}},
      {"empty initial password",
       Setup::EmptyInitialPassword,
       {"%home/rongxi.ini", "[accounts] initial_password="},
       {}},
      {"no temp folder", Setup::NoTempFolder, {"临时文件夹", "/no/such/folder"}, {"已经打开了"}},
      // The server's password in a settings file its group may read is not used.
      {"server password readable by the group",
       Setup::ServerPasswordGroupReadable,
       {"%home/rongxi.ini", "chmod 600", "~/.pgpass"},
       {"secret-pw", "无法连接"}},
      // The engine's name in any case chooses the server (none is there to answer).
      {"engine=PostgreSQL",
       Setup::ServerEngineInAnyCase,
       {"无法连接数据库服务器"},
       {"无法识别", "db.edb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home, locks;
    const QString data = home.path() + "/Data";
    const QString file = data + "/db.edb";
    std::unique_ptr<test::ReadOnly> readOnly;
    QString lockDir = locks.path();
    switch (c.setup) {
      case Setup::ReadOnlyFile:
      case Setup::ReadOnlyFolder:
        openOrCreateDatabase(file, Config::kDefaultKey, Config::kDefaultInitialPassword);
        readOnly = std::make_unique<test::ReadOnly>(c.setup == Setup::ReadOnlyFile ? file : data);
        if (!readOnly->ok()) {
          GTEST_SKIP() << "cannot make a file read-only here";
        }
        break;
      case Setup::ZeroByteFile:
        QDir().mkpath(data);
        writeFile(file, {});
        break;
      case Setup::EmptyKey:
        writeFile(home.path() + "/rongxi.ini", "[database]\nkey=\n");
        break;
      case Setup::KeyOthersCanRead:
        openOrCreateDatabase(file, Config::kDefaultKey, Config::kDefaultInitialPassword);
        writeFile(home.path() + "/rongxi.ini", "[database]\nkey=wzp481\n");
        QFile::setPermissions(home.path() + "/rongxi.ini",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        break;
      case Setup::EmptyInitialPassword:
        // Refused at start, also where the database exists and no account is made yet.
        openOrCreateDatabase(file, Config::kDefaultKey, Config::kDefaultInitialPassword);
        writeFile(home.path() + "/rongxi.ini", "[accounts]\ninitial_password=\n");
        break;
      case Setup::NoTempFolder:
        lockDir = "/no/such/folder";
        break;
      case Setup::ServerPasswordGroupReadable:
        writeFile(home.path() + "/rongxi.ini",
                  "[database]\nengine=postgresql\nhost=/no/such/folder\npassword=secret-pw\n");
        QFile::setPermissions(home.path() + "/rongxi.ini",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        break;
      case Setup::ServerEngineInAnyCase:
        writeFile(home.path() + "/rongxi.ini",
                  "[database]\nengine=PostgreSQL\nhost=/no/such/folder\n");
        break;
    }
    const ProgramRun r = finish(start(home.path(), lockDir, {"--quit-after-start"}));
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    for (QString says : c.says)
      EXPECT_TRUE(r.err.contains(says.replace("%home", home.path()))) << r.err.toStdString();
    for (const QString& never : c.never) EXPECT_FALSE(r.err.contains(never)) << r.err.toStdString();
    readOnly.reset();
    if (c.setup == Setup::ZeroByteFile) {
      EXPECT_EQ(QFileInfo(file).size(), 0);  // left as found
    }
    if (c.setup == Setup::EmptyKey) {
      EXPECT_FALSE(QFile::exists(file + ".new"));
      EXPECT_FALSE(QFile::exists(file));
    }
  }
}

// The lock of a copy that was killed, in a file this user may neither remove nor write (another
// user's, in a shared temporary folder), does not keep the program from starting.
TEST(Startup, LockLeftByAKilledCopyIsTakenOver) {
  QTemporaryDir home, locks;
  const QString lock = locks.path() + "/Article.lock";
  writeFile(lock, "999999\nrongxi\nsomewhere\n");
  test::ReadOnly lockFile(lock), lockFolder(locks.path());
  if (!lockFile.ok() || !lockFolder.ok()) {
    GTEST_SKIP() << "cannot make a file read-only here";
  }
  const ProgramRun r = finish(start(home.path(), locks.path(), {"--quit-after-start"}));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("已经打开了")) << r.err.toStdString();
}

bool ownerOnly(const QString& file) {
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
  return (QFile::permissions(file) & others) == 0;
}

// Two people on one machine (a terminal server): each has a runtime folder of their own and
// runs a copy of their own; neither copy's lock can be touched by the other person.
TEST(Startup, EachPersonRunsTheirOwnCopy) {
  QTemporaryDir machineTemp, homeA, runtimeA, homeB, runtimeB;
  QProcess* first = start(homeA.path(), runtimeA.path(), {}, machineTemp.path());
  for (int i = 0; i < 300 && !QFile::exists(homeA.path() + "/Data/db.edb"); ++i)
    first->waitForFinished(100);
  ASSERT_EQ(first->state(), QProcess::Running);
  first->waitForFinished(500);
  const QString lock = runtimeA.path() + "/Article.lock";
  EXPECT_TRUE(QFile::exists(lock));
  EXPECT_TRUE(ownerOnly(lock)) << std::oct << int(QFile::permissions(lock));

  const ProgramRun other =
      finish(start(homeB.path(), runtimeB.path(), {"--quit-after-start"}, machineTemp.path()));
  EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
  EXPECT_FALSE(other.err.contains("已经打开了")) << other.err.toStdString();
  EXPECT_TRUE(QFile::exists(homeB.path() + "/Data/db.edb"));

  // The same person starting again is refused, as before.
  const ProgramRun again =
      finish(start(homeA.path(), runtimeA.path(), {"--quit-after-start"}, machineTemp.path()));
  EXPECT_TRUE(again.err.contains("[警告] 榕溪物品管理软件 已经打开了！"))
      << again.err.toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  first->terminate();
  finish(first);
}

// Two system accounts on one machine, neither with a runtime folder set: each copy keeps its lock
// in a folder of its own account in the shared temporary folder, so both run at once.
TEST(Startup, TwoAccountsRunAtOnceWithoutRuntimeFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can start a copy as another account";
  constexpr int kOther = 65534;  // nobody
  QTemporaryDir machineTemp, homeA, homeB;
  // The machine's temporary folder: everyone may add to it, nobody remove another's files.
  ASSERT_EQ(::chmod(QFile::encodeName(machineTemp.path()).constData(), 01777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(homeB.path()).constData(), kOther, kOther), 0);
  QProcess* first = start(homeA.path(), QString(), {}, machineTemp.path());
  for (int i = 0; i < 300 && !QFile::exists(homeA.path() + "/Data/db.edb"); ++i)
    first->waitForFinished(100);
  ASSERT_EQ(first->state(), QProcess::Running);
  first->waitForFinished(500);

  const ProgramRun other =
      finish(start(homeB.path(), QString(), {"--quit-after-start"}, machineTemp.path(), {}, kOther));
  EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
  EXPECT_FALSE(other.err.contains("已经打开了")) << other.err.toStdString();
  EXPECT_TRUE(QFile::exists(homeB.path() + "/Data/db.edb"));
  for (const int uid : {0, kOther}) {
    const QString own = machineTemp.path() + QStringLiteral("/rongxi-%1").arg(uid);
    EXPECT_EQ(QFileInfo(own).ownerId(), uint(uid)) << own.toStdString();
    EXPECT_TRUE(ownerOnly(own)) << own.toStdString();
    EXPECT_TRUE(QFile::exists(own + "/Article.lock")) << own.toStdString();
  }
  EXPECT_EQ(first->state(), QProcess::Running);
  first->terminate();
  finish(first);
}

// A runtime folder that others may write into (or that is not this user's) could hold a lock
// file planted by someone else: the program keeps its lock in an owner-only folder of its own in
// the temporary folder instead.
TEST(Startup, ARuntimeFolderOthersControlIsNotUsed) {
  struct Case {
    const char* name;
    bool otherOwner;  // else: writable by everyone
  };
  for (const Case c : {Case{"writable by others", false}, Case{"another user's", true}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home, runtime, machineTemp;
    if (c.otherOwner) {
      if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder away";
      ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), 65534, 65534), 0);
    } else {
      QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::WriteOther |
                                                QFile::ExeOther);
    }
    const ProgramRun r =
        finish(start(home.path(), runtime.path(), {"--quit-after-start"}, machineTemp.path()));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(runtime.path() + "/Article.lock"));
    const QString own = machineTemp.path() + QStringLiteral("/rongxi-%1").arg(::geteuid());
    EXPECT_TRUE(QFile::exists(own + "/Article.lock"));
    EXPECT_TRUE(ownerOnly(own)) << std::oct << int(QFile::permissions(own));
    EXPECT_TRUE(ownerOnly(own + "/Article.lock"));
    if (c.otherOwner) ::chown(QFile::encodeName(runtime.path()).constData(), 0, 0);
  }
}

}  // namespace
}  // namespace rx
