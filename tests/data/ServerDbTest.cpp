// The network edition's connection when something outside the program goes wrong: a server that
// stops answering, a program stopped in the middle of a save, a server restarted between two
// commands; and the locks that keep programs apart.
#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>

#include "data/MenuTable.h"
#include "data/ServerDb.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// A server process stopped, as a host that hangs stops it, until the end of the scope.
class Stopped {
 public:
  explicit Stopped(qint64 pid) : pid_(static_cast<pid_t>(pid)) { ::kill(pid_, SIGSTOP); }
  ~Stopped() { ::kill(pid_, SIGCONT); }
  Stopped(const Stopped&) = delete;
  Stopped& operator=(const Stopped&) = delete;

 private:
  pid_t pid_;
};

std::unique_ptr<ServerDb> connect(const test::TestDb& t, int responseSeconds,
                                  int idleInTransactionMs = 5000) {
  ServerSettings s = test::serverSettings(t.serverDatabase());
  s.responseTimeoutSeconds = responseSeconds;
  s.idleInTransactionMs = idleInTransactionMs;
  return ServerDb::connect(s);
}

qint64 backendOf(Db& db) { return fieldInt(db.scalar("select pg_backend_pid()")); }

int departments(Db& db) {
  return fieldInt(
      db.scalar("select count(*) from SDepartment where DName in ('后勤部', '财务部')"));
}

// The clerk hears "服务器无响应" within the response time and a little more, in words and without
// the statement, whether the server's process stands still (the program gives up on it) or the
// server works on a statement for too long (the server ends it itself); the save is rolled back,
// and the next command works.
TEST(ServerDb, AServerThatDoesNotAnswerIsGivenUpOnAfterTheResponseTime) {
  RX_SERVER_ONLY();
  struct Case {
    const char* what;
    bool stopServer;
    const char* statement;
  };
  const Case cases[] = {
      {"the server's process stopped", true, "insert into SDepartment(DName) values('财务部')"},
      {"a statement the server works on for too long", false, "select pg_sleep(20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestDb t;
    auto db = connect(t, 1);
    db->setBusyTimeout(300);
    int noAnswer = 0;
    db->setBusyWatcher({[](int) {}, [] {}, [&](int) { ++noAnswer; }});
    const qint64 backend = backendOf(*db);
    QElapsedTimer clock;
    {
      Transaction save(*db);
      db->exec("insert into SDepartment(DName) values('后勤部')");
      std::unique_ptr<Stopped> stopped;
      if (c.stopServer) stopped = std::make_unique<Stopped>(backend);
      clock.start();
      try {
        db->exec(c.statement);
        save.commit();
        ADD_FAILURE() << "the statement returned";
      } catch (const DbError& e) {
        EXPECT_TRUE(e.isServerSilent()) << e.what();
        EXPECT_TRUE(e.message().startsWith("服务器无响应")) << e.what();
        EXPECT_TRUE(e.details().isEmpty()) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("canceling")) << e.what();
      }
    }
    EXPECT_LT(clock.elapsed(), 8000);
    if (c.stopServer) {
      EXPECT_GT(noAnswer, 0);  // the notice said the server had not answered
    }
    EXPECT_EQ(departments(*db), 0);
    EXPECT_EQ(departments(t.db()), 0);
  }
}

// A program stopped inside its save (a laptop suspended) loses its session after a few seconds
// idle in the transaction, and with it the numbering lock it held: the others go on saving.
TEST(ServerDb, AProgramStoppedInsideASaveDoesNotHoldTheOthersUp) {
  RX_SERVER_ONLY();
  test::TestDb t;
  auto frozen = connect(t, 30, 500);
  auto other = t.connectAgain();
  other->setBusyTimeout(4000);
  {
    Transaction save(*frozen);
    frozen->lockName("UIn_CG");
    frozen->exec("insert into SDepartment(DName) values('后勤部')");
    {
      Transaction next(*other);
      EXPECT_NO_THROW(other->lockName("UIn_CG"));
      other->exec("insert into SDepartment(DName) values('财务部')");
      next.commit();
    }
    // The laptop wakes: its save ends in words, and wrote nothing.
    try {
      frozen->exec("insert into SDepartment(DName) values('后勤部')");
      save.commit();
      ADD_FAILURE() << "the stopped program's save went on";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.isConnectionLost()) << e.what();
      EXPECT_TRUE(e.details().isEmpty()) << e.what();
    }
  }
  EXPECT_EQ(fieldInt(t.db().scalar("select count(*) from SDepartment where DName='后勤部'")), 0);
  EXPECT_EQ(fieldInt(frozen->scalar("select count(*) from SDepartment where DName='财务部'")), 1);
}

// A connection the server dropped between two commands (a restart of the server): the next read
// and the next save work on a new connection; a command whose connection breaks half-way says so
// in Chinese, without the statement or the server's English.
TEST(ServerDb, AConnectionDroppedByTheServerIsMadeAgainForTheNextCommand) {
  RX_SERVER_ONLY();
  test::TestDb t;
  auto db = connect(t, 30);
  const auto drop = [&] {
    t.db().exec("select pg_terminate_backend(CAST(? AS integer), 5000)", {backendOf(*db)});
  };
  drop();
  EXPECT_EQ(fieldInt(db->scalar("select count(*) from SMenu")),
            static_cast<int>(menu::catalogue().size()));
  drop();
  {
    Transaction save(*db);
    db->exec("insert into SDepartment(DName) values('财务部')");
    save.commit();
  }
  {
    Transaction save(*db);
    db->exec("insert into SDepartment(DName) values('后勤部')");
    drop();
    try {
      db->exec("insert into SDepartment(DName) values('后勤部')");
      save.commit();
      ADD_FAILURE() << "the broken save went on";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.isConnectionLost()) << e.what();
      EXPECT_TRUE(e.message().startsWith("与数据库服务器的连接断开了")) << e.what();
      const QString all = QString::fromUtf8(e.what());
      for (const char* never : {"insert", "terminating", "server closed", "SQL"})
        EXPECT_FALSE(all.contains(never, Qt::CaseInsensitive)) << e.what();
    }
  }
  EXPECT_EQ(fieldInt(db->scalar("select count(*) from SDepartment where DName='财务部'")), 1);
  EXPECT_EQ(fieldInt(db->scalar("select count(*) from SDepartment where DName='后勤部'")), 0);
}

// The stock lock of a storage and article keeps out the same article in every storage (its
// average cost is one over all storages), and never another article: 1/2 and 2/1 are apart.
TEST(ServerDb, StockLocksKeepOnlyTheSameArticleApart) {
  RX_SERVER_ONLY();
  struct Case {
    std::pair<qint64, qint64> held, wanted;
    bool waits;
  };
  const Case cases[] = {
      {{1, 2}, {2, 1}, false}, {{1, 2}, {1, 3}, false}, {{1, 2}, {3, 2}, true},
      {{3, 1}, {1, 3}, false}, {{1, 2}, {1, 2}, true},
  };
  test::TestDb t;
  auto other = t.connectAgain();
  t.db().setBusyTimeout(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held.first << "/" << c.held.second << " then "
                                    << c.wanted.first << "/" << c.wanted.second);
    Transaction hold(*other);
    other->lockStock({c.held});
    Transaction tx(t.db());
    bool waited = false;
    try {
      t.db().lockStock({c.wanted});
    } catch (const DbError& e) {
      waited = e.isBusy();
    }
    EXPECT_EQ(waited, c.waits);
  }
}

// The two refusals a new installation meets first name what to do: a password the server wants
// (and where it may be given), and a login over the local socket the server accepts only from the
// system account of its name (scripts/testserver refuses these two logins so).
TEST(ServerDb, ARefusedLoginSaysHowToGiveThePasswordOrWhichAddressToUse) {
  RX_SERVER_ONLY();
  test::TestDb t;
  if (fieldInt(t.db().scalar("select count(*) from pg_hba_file_rules where ? = any(user_name)",
                             {"rongxi_peer"})) == 0)
    GTEST_SKIP() << "the test server was started without the logins of scripts/testserver";
  for (const char* role : {"rongxi_peer", "rongxi_password"}) {
    try {
      if (fieldInt(t.db().scalar("select count(*) from pg_roles where rolname=?", {role})) == 0)
        t.db().exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'never-given'").arg(role));
    } catch (const DbError&) {
      // Made by another test program at the same moment.
    }
  }
  struct Case {
    const char* user;
    QStringList says;
  };
  const Case cases[] = {
      {"rongxi_password",
       {"要求数据库用户“rongxi_password”的密码", "rongxi.ini", "password=", "chmod 600",
        "~/.pgpass"}},
      {"rongxi_peer", {"peer", "host=127.0.0.1", "pg_ident.conf", "“rongxi_peer”"}},
  };
  const QByteArray passwordFile = qgetenv("PGPASSFILE");
  qputenv("PGPASSFILE", "/no/such/folder/pgpass");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ServerSettings s = test::serverSettings(t.serverDatabase());
    s.user = QString::fromLatin1(c.user);
    try {
      ServerDb::connect(s);
      ADD_FAILURE() << "the server let the login in";
    } catch (const DbOpenError& e) {
      for (const QString& says : c.says)
        EXPECT_TRUE(e.message().contains(says)) << e.message().toStdString();
    }
  }
  if (passwordFile.isEmpty())
    qunsetenv("PGPASSFILE");
  else
    qputenv("PGPASSFILE", passwordFile);
}

}  // namespace
}  // namespace rx
