// Backup and restore of the keyed database: the copy is whole, keyed and equal to the live data;
// a restore takes only a whole database of this program and never touches the live file when it
// refuses.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include "data/Database.h"
#include "data/FileDb.h"
#include "data/TextValues.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "documents/PurchaseReceipt.h"
#include "exchange/Backup.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::exchange {
namespace {

using docs::Kind;

// Every row of every table, in key order: two databases hold the same data when these agree.
QStringList dump(Db& db) {
  QStringList out;
  for (const QString& table : db.tableNames()) {
    const ResultSet rs = db.query(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
    out << table + ": " + rs.columns.join(',');
    for (const QVariantList& r : rs.rows) {
      QStringList cells;
      for (const QVariant& v : r) cells << fieldText(v);
      out << table + ": " + cells.join('|');
    }
  }
  return out;
}

QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session());
    t.session().myUserName = "管理员";
    t.session().myLoginDate = "2024-03-15";
    t.session().settings.theFKC = true;
    a = test::addStorage(db(), "甲仓库");
    b = test::addStorage(db(), "乙仓库");
    pen = test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5);
    test::addPerson(db(), "001", "行政部", "张三", "ZS");
  }
  Db& db() { return t.db(); }

  // One saved document of every kind, so the copy is checked over every document table.
  void saveDocumentsOfEveryKind() {
    const docs::DocumentKind& cg = docs::documentKind(Kind::Purchase);
    docs::LineModel bought(cg);
    bought.setCell(1, docs::ColCode, "0001");
    bought.setCell(1, docs::ColPrice, "2.5");
    bought.setCell(1, docs::ColCount, "20");
    bought.setCell(1, cg.grid.articleIdColumn, QString::number(pen));
    docs::PurchaseHeader ph;
    ph.date = QDate(2024, 3, 15);
    ph.merchantName = "东方文具";
    ph.purchaser = ph.handler = "张三";
    ph.storageId = QString::number(a);
    ph.storageName = "甲仓库";
    ASSERT_FALSE(docs::PurchaseReceipt(t.session()).save(ph, bought).check.failed());
    for (Kind kind : {Kind::Request, Kind::Requisition, Kind::Loan, Kind::Return, Kind::Transfer,
                      Kind::WriteOff, Kind::Surplus}) {
      const docs::DocumentKind& k = docs::documentKind(kind);
      const docs::DocumentHeader h = test::documentHeader(k, QDate(2024, 3, 15), a, b);
      docs::DocumentLine l;
      l.line = 1;
      l.code = "0001";
      l.name = "中性笔";
      l.articleId = QString::number(pen);
      l.countText = "2";
      l.count = 2;
      l.priceText = "2.5";
      l.price = 2.5;
      if (k.grid.visibleColumns > docs::ColReturnDays) {
        l.returnDaysText = "7";
        l.returnDays = 7;
      }
      if (kind == Kind::Return) {
        l.loanStorage = QString::number(a);
        l.loanTable = "UOut_JC_Bill";
        l.loanLine = fieldText(db().scalar("select ID from UOut_JC_Bill"));
      }
      auto part = docs::makeDocumentPart(kind);
      const docs::SaveResult r = docs::DocumentSave(t.session(), k, part.get()).save(h, {l});
      ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
    }
    for (const char* table :
         {"UIn_CG", "USQ", "UOut_LY", "UOut_JC", "UIn_GH", "UDB", "UOut_BS", "UIn_BY", "UWList"})
      ASSERT_GT(test::count(db(), table), 0) << table;
  }

  test::TestDb t;
  QTemporaryDir out;
  qint64 a = 0, b = 0, pen = 0;
};

// A server database is backed up with the server's tools: both commands say so before they
// touch anything.
TEST_F(Backup, OnAServerBothRefuseUpFront) {
  if (!test::onServer()) GTEST_SKIP() << "needs the test server";
  EXPECT_TRUE(backupRefusal(db()).contains("pg_dump"));
  const QString target = out.path() + "/2024-03-15.edb";
  for (const auto& command : {std::function<void()>([&] { backupDatabase(db(), target); }),
                              std::function<void()>([&] { restoreDatabase(db(), target); })}) {
    try {
      command();
      ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), backupRefusal(db()));
    }
  }
  EXPECT_TRUE(QDir(out.path()).isEmpty());
  EXPECT_EQ(test::count(db(), "SStorage"), 2);
}

TEST(BackupPath, IsTheFolderAndTheLoginDayWithoutADoubledSeparator) {
  EXPECT_EQ(backupPath("/srv/bak", "2024-03-15"),
            QDir::toNativeSeparators("/srv/bak/2024-03-15.edb"));
  EXPECT_EQ(backupPath("/srv/bak/", "2024-03-15"),
            QDir::toNativeSeparators("/srv/bak/2024-03-15.edb"));
  EXPECT_EQ(backupPath("/", "2024-03-15"), QDir::toNativeSeparators("/2024-03-15.edb"));
}

TEST_F(Backup, TheCopyOpensWithTheKeyOnlyAndHoldsTheLiveData) {
  RX_FILE_ONLY();
  saveDocumentsOfEveryKind();
  const QString target = backupPath(out.path(), t.session().myLoginDate);
  backupDatabase(db(), target);
  ASSERT_TRUE(QFile::exists(target));
  EXPECT_TRUE(target.endsWith("2024-03-15.edb"));
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"2024-03-15.edb"}));

  auto copy = Db::open(target, test::kKey);
  EXPECT_EQ(dump(*copy), dump(db()));
  // Keyed: no plain database header, and another key does not open it.
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
  try {
    Db::open(target, "another-key");
    ADD_FAILURE() << "opened with another key";
  } catch (const DbOpenError& e) {
    EXPECT_EQ(e.reason(), DbOpenError::Reason::WrongKey);
  }

  // A second backup on the same day replaces the first.
  copy.reset();
  test::addStorage(db(), "丙仓库");
  backupDatabase(db(), target);
  EXPECT_EQ(test::count(*Db::open(target, test::kKey), "SStorage"), 3);
}

// The thousandths told in a run, and a callback that cancels at the n-th telling (0: never).
struct ProgressLog {
  std::vector<int> told;
  int cancelAt = 0;
  BackupProgress callback() {
    return [this](int done, int total) {
      EXPECT_EQ(total, kBackupSteps);
      told.push_back(done);
      return cancelAt == 0 || static_cast<int>(told.size()) < cancelAt;
    };
  }
};

// Up to `most` tellings (counted from 1) spread over the first `lastCancellable`: the first, the
// second (inside the first long statement) and the last among them.
std::vector<int> cancelPoints(int lastCancellable, int most = 5) {
  std::vector<int> points{1};
  if (lastCancellable >= 2) points.push_back(2);
  for (int i = 0; i < most; ++i) {
    const int n = 1 + i * (lastCancellable - 1) / (most - 1);
    if (points.back() < n) points.push_back(n);
  }
  return points;
}

// Progress runs from 0 to the whole, and a cancel at any telling before the copy takes the
// target's place leaves no file behind and an earlier backup of the same name as it was.
TEST_F(Backup, ABackupTellsItsProgressAndACancelLeavesNothingBehind) {
  RX_FILE_ONLY();
  saveDocumentsOfEveryKind();
  const QString target = backupPath(out.path(), t.session().myLoginDate);
  ProgressLog full;
  backupDatabase(db(), target, full.callback());
  ASSERT_GE(full.told.size(), 4u);
  EXPECT_EQ(full.told.front(), 0);
  EXPECT_EQ(full.told.back(), kBackupSteps);
  EXPECT_TRUE(std::is_sorted(full.told.begin(), full.told.end()));
  // Told while the copy is being written (the second telling on), not only between the steps.
  EXPECT_GE(
      std::count_if(full.told.begin(), full.told.end(), [](int d) { return d < kBackupSteps / 2; }),
      2);

  const QByteArray earlier = fileHash(target);
  test::addStorage(db(), "丙仓库");
  // The last telling comes after the rename: the backup is done by then.
  for (const int n : cancelPoints(static_cast<int>(full.told.size()) - 1)) {
    SCOPED_TRACE(n);
    ProgressLog log;
    log.cancelAt = n;
    EXPECT_THROW(backupDatabase(db(), target, log.callback()), BackupCancelled);
    EXPECT_EQ(static_cast<int>(log.told.size()), n);  // nothing is told after the cancel
    EXPECT_EQ(fileHash(target), earlier);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"2024-03-15.edb"}));
  }
  EXPECT_EQ(test::count(db(), "SStorage"), 3);  // the live database goes on as before
}

// A restore cancelled at any telling before the copy takes the live file's place leaves the
// live database untouched and open, and nothing beside it.
TEST_F(Backup, ARestoreTellsItsProgressAndACancelLeavesTheLiveDatabaseUntouched) {
  RX_FILE_ONLY();
  saveDocumentsOfEveryKind();
  const QString target = out.filePath("backup.edb");
  backupDatabase(db(), target);
  test::addStorage(db(), "丙仓库");
  const QStringList live = dump(db());
  ProgressLog full;
  {
    // A run to the end, on a copy of the live file, to learn its tellings.
    const QString copy = out.filePath("copy.edb");
    backupDatabase(db(), copy);
    auto other = Db::open(copy, test::kKey);
    restoreDatabase(*other, target, full.callback());
    EXPECT_EQ(test::count(*other, "SStorage"), 2);
  }
  ASSERT_GE(full.told.size(), 4u);
  EXPECT_EQ(full.told.front(), 0);
  EXPECT_EQ(full.told.back(), kBackupSteps);
  EXPECT_TRUE(std::is_sorted(full.told.begin(), full.told.end()));

  const QByteArray liveBytes = fileHash(t.dbPath());
  for (const int n : cancelPoints(static_cast<int>(full.told.size()) - 1)) {
    SCOPED_TRACE(n);
    ProgressLog log;
    log.cancelAt = n;
    EXPECT_THROW(restoreDatabase(db(), target, log.callback()), BackupCancelled);
    EXPECT_EQ(dump(db()), live);
    EXPECT_EQ(fileHash(t.dbPath()), liveBytes);
    EXPECT_EQ(QDir(t.home() + "Data").entryList(QDir::Files), QStringList({"db.edb"}));
  }
  test::addStorage(db(), "丁仓库");  // still open and writable
  EXPECT_EQ(test::count(*Db::open(t.dbPath(), test::kKey), "SStorage"), 4);
}

TEST_F(Backup, RefusesTheLiveFileAndAMissingFolderAndLeavesNothingBehind) {
  RX_FILE_ONLY();
  const QByteArray live = fileHash(t.dbPath());
  EXPECT_THROW(backupDatabase(db(), t.dbPath()), Error);
  EXPECT_EQ(fileHash(t.dbPath()), live);
  EXPECT_THROW(backupDatabase(db(), out.filePath("gone/2024-03-15.edb")), Error);
  EXPECT_TRUE(
      QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The live connection, except that each backup it writes is damaged in its middle afterwards, as
// by a disk that fails while the copy is written.
class DamagingBackups : public Db, public DbFile {
 public:
  explicit DamagingBackups(Db& live) : live_(live) {}
  Engine engine() const override { return live_.engine(); }
  QString location() const override { return live_.location(); }
  void exec(const QString& sql, const QVariantList& params) override { live_.exec(sql, params); }
  ResultSet query(const QString& sql, const QVariantList& params) override {
    return live_.query(sql, params);
  }
  qint64 lastInsertId() override { return live_.lastInsertId(); }
  int changes() const override { return live_.changes(); }
  bool inTransaction() const override { return live_.inTransaction(); }
  QStringList tableNames() override { return live_.tableNames(); }
  QStringList columnNames(const QString& table) override { return live_.columnNames(table); }
  QStringList indexNames() override { return live_.indexNames(); }
  DbFile* file() override { return this; }
  const QString& path() const override { return live_.file()->path(); }
  const QByteArray& key() const override { return live_.file()->key(); }
  QString cipherVersion() override { return live_.file()->cipherVersion(); }
  void rekey(const QByteArray& newKey) override { live_.file()->rekey(newKey); }
  void replaceFile(const QString& replacement) override { live_.file()->replaceFile(replacement); }
  sqlite3* handle() const override { return live_.file()->handle(); }
  void backupTo(const QString& target, const QByteArray& key) override {
    live_.file()->backupTo(target, key);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(64, 'x'));
  }

 protected:
  void beginTransaction() override { throw Error("no transactions through this connection"); }
  void rollbackQuietly(const QByteArray&) noexcept override {}

 private:
  Db& live_;
};

// The copy is checked under its temporary name: a damaged one never takes the backup's name, and
// an earlier backup of that name stays as it was.
TEST_F(Backup, ADamagedCopyIsRefusedAndLeavesNothingBehind) {
  RX_FILE_ONLY();
  const QString target = backupPath(out.path(), t.session().myLoginDate);
  backupDatabase(db(), target);
  const QByteArray earlier = fileHash(target);
  test::addStorage(db(), "丙仓库");
  DamagingBackups failing(db());
  try {
    backupDatabase(failing, target);
    ADD_FAILURE() << "a damaged copy was kept";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("已损坏")) << e.message().toStdString();
  }
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"2024-03-15.edb"}));
  EXPECT_EQ(fileHash(target), earlier);
}

// The restored file takes the live one's place, and the same connection reads it at once.
TEST_F(Backup, RestoreReplacesTheLiveFileAndTheConnectionSeesTheRestoredData) {
  RX_FILE_ONLY();
  saveDocumentsOfEveryKind();
  const QString target = backupPath(out.path(), t.session().myLoginDate);
  backupDatabase(db(), target);
  const QStringList atBackup = dump(db());
  const QByteArray backupBytes = fileHash(target);

  // Work after the backup that the restore takes back.
  test::addStorage(db(), "丙仓库");
  db().exec("delete from UOut_LY_Bill");
  ASSERT_NE(dump(db()), atBackup);

  restoreDatabase(db(), target);
  EXPECT_EQ(dump(db()), atBackup);
  EXPECT_EQ(test::count(db(), "SStorage"), 2);
  EXPECT_EQ(fileHash(target), backupBytes);  // the backup itself is not changed
  // Nothing is left beside the live file, and the connection writes to the restored file.
  EXPECT_EQ(QDir(t.home() + "Data").entryList(QDir::Files), QStringList({"db.edb"}));
  test::addStorage(db(), "丁仓库");
  EXPECT_EQ(test::count(*Db::open(t.dbPath(), test::kKey), "SStorage"), 3);
}

TEST_F(Backup, RestoreBringsAnOlderLayoutUpToTheCurrentOne) {
  RX_FILE_ONLY();
  const QString old = out.filePath("old.edb");
  backupDatabase(db(), old);
  {
    // An older version had no ledger table and no return days on loan lines.
    auto o = Db::open(old, test::kKey);
    o->exec("drop table UWList");
    o->exec(
        "create table T_old as select ID, theNum, AID, SID, theCount, Remark, myID, thePrice, "
        "theDel, GHCount from UOut_JC_Bill");
    o->exec("drop table UOut_JC_Bill");
    o->exec("alter table T_old rename to UOut_JC_Bill");
  }
  restoreDatabase(db(), old);
  EXPECT_TRUE(db().tableNames().contains("UWList"));
  EXPECT_TRUE(db().columnNames("UOut_JC_Bill").contains("theGH"));
}

TEST_F(Backup, ARefusedRestoreSaysWhyAndLeavesTheLiveDatabaseUntouched) {
  RX_FILE_ONLY();
  const QString good = out.filePath("good.edb");
  backupDatabase(db(), good);
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  const QByteArray whole = g.readAll();
  g.close();
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = out.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  };
  const QString otherKey = out.filePath("other-key.edb");
  db().file()->backupTo(otherKey, "another-key");
  const QString foreign = out.filePath("foreign.edb");
  {
    auto f = Db::open(foreign, test::kKey, Db::Open::CreateIfMissing);
    f->exec("create table Notes(ID integer primary key, body text)");
    f->exec("insert into Notes(body) values('x')");
  }
  // A plain (unencrypted) copy of this very database: the right tables, but no key.
  const QString unkeyed = out.filePath("unkeyed.edb");
  db().exec("ATTACH DATABASE ? AS plain KEY ''", {unkeyed});
  db().exec("SELECT sqlcipher_export('plain')");
  db().exec("DETACH DATABASE plain");
  {
    QFile f(unkeyed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.read(16).startsWith("SQLite format 3"));
  }
  // A copy cut off in the middle, one whose middle was overwritten, and one padded at its end.
  QByteArray damaged = whole;
  for (int i = whole.size() / 2; i < whole.size() / 2 + 64; ++i) damaged[i] = char(i);
  // Whole copies of this program's database with something added inside.
  const auto planted = [&](const char* name, std::initializer_list<const char*> statements) {
    const QString path = write(name, whole);
    auto copy = Db::open(path, test::kKey);
    for (const char* sql : statements) copy->exec(QString::fromUtf8(sql));
    return path;
  };
  const QString fifo = out.filePath("pipe.edb");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    const char* what;
    QString path;
    const char* reason;
  } cases[] = {
      {"a text file", write("text.edb", "这不是数据库\n"), "不是本软件的数据库"},
      {"an empty file", write("empty.edb", ""), "不是本软件的数据库"},
      {"a database with another key", otherKey, "不是本软件的数据库"},
      {"an unkeyed database", unkeyed, "不是本软件的数据库"},
      {"a keyed database of another program", foreign, "不是本软件的数据库"},
      {"a truncated copy", write("cut.edb", whole.left(whole.size() / 2)), "已损坏"},
      {"a damaged copy", write("damaged.edb", damaged), "已损坏"},
      {"a copy padded at its end", write("padded.edb", whole + QByteArray(1 << 20, '\0')),
       "末尾有不属于数据库的内容"},
      {"a planted trigger",
       planted("trigger.edb",
               {"CREATE TRIGGER Planted AFTER INSERT ON UIn_CG_Bill BEGIN "
                "UPDATE UWare SET WCount = WCount * 2; UPDATE SUser SET UPass = 'x'; END"}),
       "触发器“Planted”"},
      {"a planted view", planted("view.edb", {"CREATE VIEW Everyone AS SELECT * FROM SUser"}),
       "视图“Everyone”"},
      {"a table of no version", planted("table.edb", {"CREATE TABLE Notes(body TEXT)"}),
       "表“Notes”"},
      {"a column of no version",
       planted("column.edb", {"ALTER TABLE SUser ADD COLUMN Secret TEXT"}),
       "表“SUser”有本软件的数据库没有的列“Secret”"},
      {"an index of no version", planted("index.edb", {"CREATE INDEX Planted ON SUser(UPass)"}),
       "索引“Planted”"},
      {"a declared index on other columns",
       planted("other-index.edb",
               {"DROP INDEX UWare_AID_SID", "CREATE UNIQUE INDEX UWare_AID_SID ON UWare(AID)"}),
       "索引“UWare_AID_SID”"},
      {"a declared index in another order",
       planted("other-order.edb",
               {"DROP INDEX UArticle_TypeNamePinyin",
                "CREATE INDEX UArticle_TypeNamePinyin ON UArticle(AType,AName)"}),
       "索引“UArticle_TypeNamePinyin”"},
      {"a file that is not there", out.filePath("missing.edb"), "不存在"},
      {"a pipe", fifo, "不是文件"},
      {"a device", "/dev/null", "不是文件"},
      {"the live file itself", t.dbPath(), "正在使用"},
  };
  test::addStorage(db(), "丙仓库");
  const QStringList live = dump(db());
  const QByteArray liveBytes = fileHash(t.dbPath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      restoreDatabase(db(), c.path);
      ADD_FAILURE() << "restored";
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
      // In the clerk's words, never the engine's.
      for (const char* engineWord : {"database", "malformed", "file is not", "SQL"})
        EXPECT_FALSE(e.message().contains(engineWord)) << e.message().toStdString();
    }
    EXPECT_EQ(fileHash(t.dbPath()), liveBytes);
    EXPECT_EQ(dump(db()), live);  // still open, on the same data
    EXPECT_EQ(QDir(t.home() + "Data").entryList(QDir::Files), QStringList({"db.edb"}));
  }
  // And still writable afterwards.
  test::addStorage(db(), "丁仓库");
  EXPECT_EQ(test::count(db(), "SStorage"), 4);
}

// The connection's own part of a restore: the old file stays until the new one is open, and comes
// back when the new one cannot be opened or moved into place.
TEST_F(Backup, AReplacementThatCannotTakeThePlaceLeavesTheLiveFileOpen) {
  RX_FILE_ONLY();
  test::addStorage(db(), "丙仓库");
  const QStringList live = dump(db());
  const QByteArray liveBytes = fileHash(t.dbPath());
  const QString garbage = t.home() + "Data/garbage.edb";
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  for (const QString& replacement : {t.home() + "Data/missing.edb", garbage}) {
    SCOPED_TRACE(replacement.toStdString());
    EXPECT_THROW(db().file()->replaceFile(replacement), Error);
    EXPECT_EQ(fileHash(t.dbPath()), liveBytes);
    EXPECT_EQ(dump(db()), live);
    EXPECT_FALSE(QFile::exists(t.dbPath() + ".old"));
  }
  EXPECT_TRUE(QFile::exists(garbage));  // back under its own name
  {
    Transaction tx(db());
    EXPECT_THROW(db().file()->replaceFile(garbage), Error);  // not in the middle of a save
  }
  test::addStorage(db(), "丁仓库");
  EXPECT_EQ(test::count(db(), "SStorage"), 4);
}

}  // namespace
}  // namespace rx::exchange
