// Moving a database file to an empty server database: every row and value arrives, the keys go on
// where the file stopped, and a server database that holds anything is left alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/Database.h"
#include "data/LedgerCheck.h"
#include "data/Movements.h"
#include "data/Schema.h"
#include "data/ServerCopy.h"
#include "data/ServerDb.h"
#include "data/Session.h"
#include "data/StockBook.h"
#include "support/TestDb.h"

namespace rx {
namespace {

class ServerCopy : public ::testing::Test {
 protected:
  QTemporaryDir home;
  std::unique_ptr<Db> file;
  std::vector<QString> databases;

  void SetUp() override {
    if (!test::onServer()) GTEST_SKIP() << "needs the test server";
    file = openOrCreateDatabase(filePath(), test::kKey, test::kAdminPassword);
  }
  void TearDown() override {
    for (const QString& d : databases) test::dropServerDatabase(d);
  }
  QString filePath() const { return home.path() + "/Data/db.edb"; }
  std::unique_ptr<ServerDb> emptyServer() {
    databases.push_back(test::emptyServerDatabase());
    return ServerDb::connect(test::serverSettings(databases.back()));
  }
  QByteArray fileBytes() const {
    QFile f(filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Articles whose texts the server's bulk format must carry unchanged, and documents booked as
  // the entry screens book them.
  void fillFile() {
    Db& db = *file;
    db.exec("insert into SStorage(SName) values('主仓库')");
    db.exec("insert into SStorage(SName, Remark) values('二号库', ?)", {QVariant()});
    const QVariantList names = {QStringLiteral("中性笔\t蓝色"), QStringLiteral("两行\n说明\r\n"),
                                QStringLiteral("C:\\目录\\N 反斜杠 \\."),
                                QStringLiteral("Ünïcode ✓ 𠀀"), QString()};
    for (const QVariant& n : names)
      db.exec("insert into UArticle(theNum, AName, APrice, Remark) values(?, ?, ?, ?)",
              {QStringLiteral("A%1").arg(n.toString().size()), n, 0.1, QVariant()});
    db.exec("update UArticle set APrice=? where ID=2", {1e-300});
    db.exec("update UArticle set APrice=? where ID=3", {123456789.125});
    // Keys the file handed out and then lost: the server must not hand them out again.
    db.exec("insert into UArticle(theNum, AName) values('gone', 'gone')");
    db.exec("delete from UArticle where theNum='gone'");

    Session session(db, home.path() + "/");
    StockBook book(session);
    Transaction tx(db);
    applySave(book, "UIn_CG", {"CG1", "1", "1", "", ""}, QStringLiteral("10"));
    applySave(book, "UIn_CG", {"CG1", "2", "2", "", ""}, QStringLiteral("0.1"));
    applySave(book, "UOut_LY", {"LY1", "1", "1", "", ""}, QStringLiteral("2.5"));
    applySave(book, "UDB", {"DB1", "1", "", "1", "2"}, QStringLiteral("3"));
    tx.commit();
  }
};

// Two values read back from two engines are the same stored value.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  const auto isNumber = [](const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
  };
  if (isNumber(a) && isNumber(b)) return a.toDouble() == b.toDouble();
  return a.toString() == b.toString();
}

void expectSameRows(Db& file, Db& server) {
  for (const schema::Table& t : schema::tables()) {
    QStringList cols;
    for (const schema::Column& c : t.columns) cols << c.name;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(cols.join(','), t.name);
    const ResultSet a = file.query(sql), b = server.query(sql);
    ASSERT_EQ(a.size(), b.size()) << t.name.toStdString();
    for (int r = 0; r < a.size(); ++r)
      for (int c = 0; c < cols.size(); ++c)
        EXPECT_TRUE(sameValue(a.value(r, c), b.value(r, c)))
            << t.name.toStdString() << "." << cols[c].toStdString() << " row " << r << ": "
            << a.value(r, c).toString().toStdString() << " / "
            << b.value(r, c).toString().toStdString();
  }
}

TEST_F(ServerCopy, EveryRowAndValueArrivesAndKeysGoOn) {
  fillFile();
  const QByteArray before = fileBytes();
  auto server = emptyServer();
  QStringList said;
  // Chunks of two rows: every table is read in several keyset steps.
  const ServerCopyReport report = copyToServer(
      *file, *server, [&](const QString& line) { said << line; }, 2);

  expectSameRows(*file, *server);
  EXPECT_TRUE(report.notes.isEmpty()) << report.notes.join('\n').toStdString();
  EXPECT_EQ(report.tables.size(), schema::tables().size());
  EXPECT_EQ(report.rows(), [&] {
    qint64 n = 0;
    for (const schema::Table& t : schema::tables())
      n += file->scalar("SELECT count(*) FROM " + t.name).toLongLong();
    return n;
  }());
  EXPECT_TRUE(said.contains("表 UArticle：5 行")) << said.join('\n').toStdString();
  EXPECT_EQ(fileBytes(), before);
  // Case-insensitive text and the indexes came with the tables.
  EXPECT_EQ(server->scalar("select count(*) from UArticle where theNum = 'a6'").toInt(), 1);
  EXPECT_TRUE(server->indexNames().contains("uware_aid_sid", Qt::CaseInsensitive));

  // The next row of every table gets a key the file never handed out.
  server->exec("insert into UArticle(theNum, AName) values('new', '新物品')");
  EXPECT_EQ(server->lastInsertId(), 7);
  server->exec("insert into UWList(theType, theNum) values('x', 'x')");
  EXPECT_EQ(server->lastInsertId(), file->scalar("select max(ID) from UWList").toLongLong() + 1);
  server->exec("insert into UAFiles(AID) values(1)");
  EXPECT_EQ(server->lastInsertId(), 1);
  server->exec("delete from UWList where theType='x'");

  // The ledger agrees with the stock book there as it did in the file.
  const LedgerReport onFile = checkLedger(*file), onServer = checkLedger(*server);
  EXPECT_EQ(onServer.errors(), 0);
  EXPECT_EQ(onServer.rows, onFile.rows);
  EXPECT_EQ(onServer.pairs, onFile.pairs);
}

TEST_F(ServerCopy, ServerDatabaseThatHoldsAnythingIsLeftAlone) {
  fillFile();
  auto server = emptyServer();
  server->exec("create table notes(t text)");
  server->exec("insert into notes values('keep me')");
  try {
    copyToServer(*file, *server);
    FAIL() << "copied into a database that holds a table";
  } catch (const CopyRefused& e) {
    EXPECT_TRUE(e.message().contains("已经有表或数据（notes）")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("服务器上的数据库未改动"));
  }
  EXPECT_EQ(serverRelations(*server), QStringList{"notes"});
  EXPECT_EQ(server->scalar("select t from notes").toString(), "keep me");
  EXPECT_EQ(server->scalar("select count(*) from pg_proc where proname = 'julianday'").toInt(), 0);

  // A finished copy is not copied over again.
  auto done = emptyServer();
  copyToServer(*file, *done);
  done->exec("insert into SStorage(SName) values('服务器上新建')");
  EXPECT_THROW(copyToServer(*file, *done), CopyRefused);
  EXPECT_EQ(done->scalar("select count(*) from SStorage").toInt(), 3);
  EXPECT_EQ(done->scalar("select count(*) from UArticle").toInt(), 5);
}

// A value the server's column cannot hold stops the whole copy with the row named: nothing of the
// tables copied before it stays behind.
TEST_F(ServerCopy, ValueTheServerCannotHoldUndoesTheWholeCopy) {
  fillFile();
  file->exec("update UWList set theIn='abc' where ID=(select max(ID) from UWList)");
  auto server = emptyServer();
  try {
    copyToServer(*file, *server, {}, 2);
    FAIL() << "text in a number column was copied";
  } catch (const CopyRefused& e) {
    EXPECT_TRUE(e.message().contains("表 UWList 中 ID 为")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("列 theIn 的值“abc”"));
  }
  EXPECT_TRUE(serverRelations(*server).isEmpty());
  file->exec("update UWList set theIn=4 where theIn='abc'");
  // A date the file holds in another form.
  file->exec("update UWList set theDate='15/03/2024' where ID=(select min(ID) from UWList)");
  try {
    copyToServer(*file, *server, {}, 2);
    FAIL() << "a date of another form was copied";
  } catch (const CopyRefused& e) {
    EXPECT_TRUE(e.message().contains("列 theDate 的值“15/03/2024”")) << e.message().toStdString();
  }
  EXPECT_TRUE(serverRelations(*server).isEmpty());
  file->exec("update UWList set theDate='2024-03-15' where theDate='15/03/2024'");
  EXPECT_NO_THROW(copyToServer(*file, *server));
  expectSameRows(*file, *server);
}

// The server builds the unique stock-book index; a file that lost it holds rows it would refuse.
TEST_F(ServerCopy, DuplicateStockRowsAreRefusedBeforeAnythingIsWritten) {
  fillFile();
  file->exec("drop index UWare_AID_SID");
  file->exec("insert into UWare(AID, SID, WCount) values(1, 1, 5)");
  auto server = emptyServer();
  try {
    copyToServer(*file, *server);
    FAIL() << "duplicate stock rows were copied";
  } catch (const CopyRefused& e) {
    EXPECT_TRUE(e.message().contains("表 UWare 中有 2 行的 AID=1、SID=1 相同"))
        << e.message().toStdString();
  }
  EXPECT_TRUE(serverRelations(*server).isEmpty());
}

// A file of an older layout arrives as --upgrade-db would have made it, and stays as it was.
TEST_F(ServerCopy, OlderFileIsUpgradedOnATemporaryCopy) {
  fillFile();
  file->exec("insert into SStorage(SName) values('gone')");
  file->exec("delete from SStorage where SName='gone'");
  file->exec("drop table SDJ");
  // UArticle as it was before the thresholds of articles came.
  file->exec("create table old as select ID, theNum, AName, APrice, Remark from UArticle");
  file->exec("drop table UArticle");
  file->exec("alter table old rename to UArticle");
  file->exec("create table notes(t text)");
  file->exec("insert into notes values('mine')");
  const QStringList filesBefore = QDir(home.path() + "/Data").entryList(QDir::Files);
  const QByteArray before = fileBytes();
  auto server = emptyServer();
  const ServerCopyReport report = copyToServer(*file, *server);
  EXPECT_TRUE(report.notes.join('\n').contains("已在临时副本上升级"))
      << report.notes.join('\n').toStdString();
  EXPECT_TRUE(report.notes.contains("表 notes 不是本软件的表，未复制。"))
      << report.notes.join('\n').toStdString();
  EXPECT_EQ(server->scalar("select count(*) from SDJ").toInt(),
            static_cast<int>(schema::documentHeaderTables().size()));
  EXPECT_EQ(server->scalar("select min(YJMax) from UArticle").toInt(), 99);
  EXPECT_EQ(server->scalar("select max(theYJ) from UArticle").toString(), "否");
  EXPECT_EQ(server->scalar("select count(*) from UArticle").toInt(), 5);
  EXPECT_FALSE(serverRelations(*server).contains("notes", Qt::CaseInsensitive));
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(QDir(home.path() + "/Data").entryList(QDir::Files), filesBefore);
  EXPECT_FALSE(file->tableNames().contains("SDJ"));
  // The temporary copy kept the keys the file handed out.
  server->exec("insert into SStorage(SName) values('new')");
  EXPECT_EQ(server->lastInsertId(), 4);
}

}  // namespace
}  // namespace rx
