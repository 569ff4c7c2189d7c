#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "data/Database.h"
#include "data/Db.h"
#include "data/FileDb.h"
#include "data/MenuTable.h"
#include "support/TestDb.h"

namespace rx {
namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(Db, WrongKeyOrForeignFileGivesClearMessageAndLeavesFileUnchanged) {
  RX_FILE_ONLY();
  test::TestDb t;
  const QString good = t.dbPath();
  QTemporaryDir dir;
  const QString text = dir.path() + "/notes.edb";
  {
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(4096, 'x'));
  }
  struct Case {
    QString path;
    QByteArray key;
  };
  const QByteArray before = fileBytes(good);
  for (const Case& c : {Case{good, "not-the-key"}, Case{text, test::kKey}}) {
    const QByteArray original = fileBytes(c.path);
    try {
      Db::open(c.path, c.key);
      FAIL() << "opened " << c.path.toStdString();
    } catch (const DbOpenError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("数据库密码错误"))) << e.what();
      EXPECT_TRUE(e.message().contains(c.path)) << e.what();
    }
    EXPECT_EQ(fileBytes(c.path), original);
  }
  EXPECT_EQ(fileBytes(good), before);
}

TEST(Db, MissingFileIsNotCreatedWhenItMustExist) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/none.edb";
  EXPECT_THROW(Db::open(path, test::kKey), DbOpenError);
  EXPECT_FALSE(QFile::exists(path));
}

TEST(Db, BoundValuesRoundTripVerbatim) {
  test::TestDb t;
  Db& db = t.db();
  const QString longText = QString(5000, QChar(0x4E2D)) + "end";
  const QStringList values{
      "O'Brien",       "\"quoted\"", "100%",    "a_b",       "'; DROP TABLE SUnit; --",
      "\\back\\slash", longText,     QString(), "  blanks  "};
  for (const QString& v : values)
    db.exec("INSERT INTO SDepartment(DName, Remark) VALUES(?, ?)", {v, v + "!"});
  for (const QString& v : values) {
    const ResultSet rs = db.query("select DName, Remark from SDepartment where DName=?", {v});
    ASSERT_EQ(rs.size(), 1) << v.left(40).toStdString();
    EXPECT_EQ(rs.text(0, "DName"), v);
    EXPECT_EQ(rs.text(0, "remark"), v + "!");  // field names are matched without regard to case
  }
  EXPECT_EQ(db.scalar("select count(*) from SUnit").toInt(), 1);
  EXPECT_EQ(db.mySQL(), "select count(*) from SUnit");
}

TEST(Db, FieldsReadAsTextIntegerFloatAndBoolean) {
  test::TestDb t;
  Db& db = t.db();
  db.exec("INSERT INTO UWare(AID, SID, WCount) VALUES(?, ?, ?)", {1, 2, 2.5});
  db.exec("INSERT INTO UWare(AID, SID, WCount) VALUES(?, ?, ?)", {1, 3, QString("12")});
  const ResultSet rs = db.query("select AID, WCount from UWare order by SID");
  EXPECT_EQ(rs.text(0, "WCount"), "2.5");
  EXPECT_DOUBLE_EQ(rs.real(0, "WCount"), 2.5);
  EXPECT_EQ(rs.text(1, "WCount"), "12");  // a whole quantity reads without decimals
  EXPECT_EQ(rs.integer(1, "AID"), 1);
  const ResultSet s = db.query("select theFKC, theTX from SMRX where ID=1");
  EXPECT_TRUE(s.boolean(0, "theFKC"));
  EXPECT_FALSE(s.boolean(0, "theTX"));
  EXPECT_EQ(numberText(2.5 * 3), "7.5");
  EXPECT_EQ(numberText(0.1 + 0.2), "0.3");
  EXPECT_EQ(numberText(-0.0), "0");
}

// The lean reading: every cell of every row reads as the same query's row reads it, whatever it
// holds (whole and fractional numbers, numbers as text, text, nothing), and the rows come in the
// statement's order.
TEST(Db, RowsReadOneByOneAsAQueryReadsThem) {
  test::TestDb t;
  Db& db = t.db();
  const QVariantList remarks{QString("中性笔 0.5mm"), QString("12.5"), QVariant(), QString(),
                             QString(3000, QChar(0x6587))};
  for (int i = 0; i < remarks.size(); ++i)
    db.exec("INSERT INTO SDepartment(DName, Remark, thePY) VALUES(?, ?, ?)",
            {QString("部门%1").arg(i), remarks[i], i % 2 == 0 ? QVariant(i * 2.5) : QVariant(i)});
  const QString sql =
      "select ID, DName, Remark, thePY, NULL as nothing from SDepartment where ID>? order by ID";
  const ResultSet all = db.query(sql, {0});
  int r = 0;
  db.eachRow(sql, {0}, [&](const RowView& row) {
    ASSERT_LT(r, all.size());
    EXPECT_EQ(row.columns(), all.columns);
    EXPECT_EQ(row.column("dname"), 1);
    for (int c = 0; c < all.columns.size(); ++c) {
      SCOPED_TRACE(QString("%1 %2").arg(r).arg(c).toStdString());
      const QVariant& v = all.value(r, c);
      EXPECT_EQ(row.isNull(c), v.isNull());
      EXPECT_EQ(row.text(c), fieldText(v));
      EXPECT_EQ(row.integer(c), fieldInt(v));
      EXPECT_EQ(row.real(c), fieldFloat(v));
      if (!v.isNull()) {
        EXPECT_EQ(QString::fromUtf8(row.utf8(c)), fieldText(v));
      }
    }
    ++r;
  });
  EXPECT_EQ(r, all.size());
  EXPECT_EQ(r, 5);
}

TEST(Db, EngineErrorsCarryMessageAndStatement) {
  test::TestDb t;
  try {
    t.db().exec("insert into NoSuchTable(x) values(?)", {1});
    FAIL();
  } catch (const DbError& e) {
    // The engine's own words: "no such table" on the file, "… does not exist" on a server.
    EXPECT_TRUE(e.message().contains("no such table") || e.message().contains("does not exist"))
        << e.what();
    EXPECT_EQ(e.sql(), "insert into NoSuchTable(x) values(?)");
  }
  EXPECT_THROW(t.db().exec("select ?", {1, 2}), DbError);  // wrong number of values
}

// A statement prepared once binds typed values by position, keeps them until bound again (a
// position never bound is NULL), and runs as often as it is asked.
TEST(Db, PreparedStatementBindsEachTypeAndRunsAgain) {
  test::TestDb t;
  Db& db = t.db();
  const auto ware = db.prepare("INSERT INTO UWare(AID, SID, WCount) VALUES(?, ?, ?)");
  ware->bindAll(qint64(1) << 30, 7, 0.1 + 0.2).exec();
  ware->bind(2, 8);  // the other values stay as they were bound
  ware->exec();
  ware->bind(2, QVariant(9));
  ware->bind(3, QVariant(2.5));
  ware->exec();
  const ResultSet wares = db.query("select AID, SID, WCount from UWare order by SID");
  ASSERT_EQ(wares.size(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(wares.integer(r, "AID"), qint64(1) << 30);
    EXPECT_EQ(wares.value(r, "SID").typeId(), QMetaType::LongLong);
    EXPECT_EQ(wares.integer(r, "SID"), 7 + r);
  }
  EXPECT_EQ(wares.real(1, "WCount"), 0.1 + 0.2);  // a double travels exactly
  EXPECT_EQ(wares.real(2, "WCount"), 2.5);

  const auto dept = db.prepare("INSERT INTO SDepartment(DName, Remark, thePY) VALUES(?, ?, ?)");
  struct Case {
    std::function<void(PreparedStatement&)> bind;
    QVariant remark;
  };
  const Case cases[] = {
      {[](PreparedStatement& s) { s.bindAll(QString("甲"), QString("O'Brien; --")); },
       QString("O'Brien; --")},
      {[](PreparedStatement& s) {
         s.bind(1, QString("乙"));
         s.bindNull(2);
       },
       QVariant()},
      {[](PreparedStatement& s) { s.bindAll(QString("丙"), nullptr); }, QVariant()},
      {[](PreparedStatement& s) { s.bindAll(QString("丁"), QVariant(QString("备注"))); },
       QString("备注")},
  };
  for (const Case& c : cases) {
    c.bind(*dept);
    dept->exec();
  }
  const auto read = db.prepare("select Remark, thePY from SDepartment where DName=?");
  for (const Case& c : cases) {
    read->bind(
        1,
        db.scalar("select DName from SDepartment where ID=?", {qint64(&c - cases) + 1}).toString());
    const ResultSet rs = read->query();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.value(0, "Remark").isNull(), c.remark.isNull());
    EXPECT_EQ(rs.text(0, "Remark"), c.remark.toString());
    EXPECT_TRUE(rs.value(0, "thePY").isNull());  // never bound
  }
}

// What the engine refuses comes as the DbError every statement throws, naming the statement; the
// statement runs again afterwards.
TEST(Db, PreparedStatementErrorsAreDbErrors) {
  test::TestDb t;
  Db& db = t.db();
  EXPECT_THROW(db.prepare("insert into NoSuchTable(x) values(?)"), DbError);
  const QString sql = "INSERT INTO UArticle(theNum, AName) VALUES(?, ?)";
  const auto insert = db.prepare(sql);
  insert->bindAll(QString("A1"), QString("笔")).exec();
  try {
    insert->exec();  // the code is taken
    FAIL();
  } catch (const DbError& e) {
    EXPECT_EQ(e.sql(), sql);
  }
  EXPECT_THROW(insert->bind(3, 1), DbError);
  insert->bind(1, QString("A2"));
  insert->exec();
  EXPECT_EQ(db.scalar("select count(*) from UArticle").toInt(), 2);
}

TEST(Db, TransactionFailingHalfWayLeavesNothingWritten) {
  test::TestDb t;
  Db& db = t.db();
  const auto count = [&] { return db.scalar("select count(*) from SDepartment").toInt(); };
  try {
    Transaction tx(db);
    db.exec("INSERT INTO SDepartment(DName) VALUES(?)", {"财务部"});
    {
      Transaction inner(db);  // a nested command becomes a savepoint of the outer one
      db.exec("INSERT INTO SDepartment(DName) VALUES(?)", {"后勤部"});
      inner.commit();
    }
    db.exec("INSERT INTO NoSuchTable(x) VALUES(1)");
    tx.commit();
  } catch (const DbError&) {
  }
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(db.inTransaction());

  {
    Transaction tx(db);
    db.exec("INSERT INTO SDepartment(DName) VALUES(?)", {"财务部"});
    try {
      Transaction inner(db);
      db.exec("INSERT INTO SDepartment(DName) VALUES(?)", {"后勤部"});
      throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    tx.commit();
  }
  EXPECT_EQ(count(), 1);  // only the inner part was undone
}

// A write behind another program's long write: the watcher hears of the wait as it goes and once
// when it ends; a wait that gives up is a busy error and writes nothing; a wait that the other
// program ends in time goes on to write. A statement sent from inside the watcher is refused.
TEST(Db, WaitsForAnotherWriterAreWatchedAndGiveUpAsBusy) {
  test::TestDb t;
  auto other = t.connectAgain();
  // Both programs change the organisation's one row: the file lets one writer at a time in, a
  // server one changer of a row.
  const auto rename = [](Db& on, const char* name) {
    on.exec("update SUnit set UName=?", {QString::fromUtf8(name)});
  };
  Db& db = t.db();
  std::vector<int> waited;
  int ended = 0;
  QString nested;
  db.setBusyWatcher({[&](int ms) {
                       waited.push_back(ms);
                       try {
                         db.query("select count(*) from SUnit");
                       } catch (const DbError& e) {
                         nested = e.message();
                       }
                     },
                     [&] { ++ended; }});
  db.setBusyTimeout(300);
  {
    Transaction hold(*other);
    rename(*other, "甲");
    try {
      Transaction tx(db);
      rename(db, "乙");
      tx.commit();
      ADD_FAILURE() << "the write did not wait";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.isBusy()) << e.message().toStdString();
    }
    hold.commit();
  }
  ASSERT_FALSE(waited.empty());
  EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
  EXPECT_GE(waited.back(), 200);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(nested.isEmpty());
  EXPECT_EQ(fieldText(db.scalar("select UName from SUnit")), "甲");

  // Nothing waits now: no notice at all.
  waited.clear();
  rename(db, "乙");
  EXPECT_TRUE(waited.empty());
  EXPECT_EQ(ended, 1);

  // The other program finishes while this one waits: the write goes through.
  db.setBusyTimeout(5000);
  Transaction* hold = new Transaction(*other);
  rename(*other, "丙");
  std::thread finisher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    hold->commit();
    delete hold;
  });
  rename(db, "丁");
  finisher.join();
  EXPECT_FALSE(waited.empty());
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(fieldText(db.scalar("select UName from SUnit")), "丁");
}

// The watcher the program sets before opening its database reaches the first statements of
// every connection opened after it.
TEST(Db, NewConnectionsStartWithTheProgramsWatcher) {
  test::TestDb t;
  int waits = 0;
  Db::setBusyWatcherForNewConnections({[&](int) { ++waits; }, [] {}});
  auto other = t.connectAgain();
  Db::setBusyWatcherForNewConnections({});
  other->setBusyTimeout(200);
  Transaction hold(t.db());
  t.db().exec("update SUnit set UName='甲'");
  EXPECT_THROW(other->exec("update SUnit set UName='乙'"), DbError);
  EXPECT_GT(waits, 0);
}

TEST(Db, KeyedBackupCopyOpensOnlyWithItsKey) {
  RX_FILE_ONLY();
  test::TestDb t;
  QTemporaryDir dir;
  const QString copy = dir.path() + "/copy.edb";
  t.db().file()->backupTo(copy, "another-key");
  EXPECT_THROW(Db::open(copy, test::kKey), DbOpenError);
  auto db = Db::open(copy, "another-key");
  EXPECT_EQ(db->scalar("select count(*) from SMenu").toInt(),
            static_cast<int>(menu::catalogue().size()));
}

}  // namespace
}  // namespace rx
