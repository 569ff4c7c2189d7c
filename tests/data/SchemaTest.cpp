/*
 * Checks the database schema on a fresh test database: declared text widths and the too-long
 * message, the exact tables and columns against a list written out by hand, the seed rows, an
 * unreadable file without the key, the one stock row per article and storage, the server's column
 * types and date check, keys that are not reused, and the first-run build. Each test makes its own
 * test::TestDb, so no rows or settings pass from one test to the next. RX_FILE_ONLY and
 * RX_SERVER_ONLY keep a test to one kind of database.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "data/Database.h"
#include "data/MenuTable.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// The cases cover declared widths (theNum 16, SName 20), a text column that gets 255, and 0 for a
// price, a count, a date, an unknown column and an unknown table.
TEST(SchemaWidth, TextColumnsTakeTheirWidthOr255AndOtherColumnsNone) {
  struct Case {
    const char* table;
    const char* column;
    int width;
  };
  const Case cases[] = {
      {"SPerson", "theNum", 16},  {"UMerchant", "MPhone", 255}, {"UIn_CG", "SName", 20},
      {"UArticle", "APrice", 0},  {"UWare", "WCount", 0},       {"UArticle", "theDate", 0},
      {"UArticle", "nothing", 0}, {"NoTable", "Remark", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(schema::textWidth(c.table, c.column), c.width) << c.table << "." << c.column;
  // The caption, then a space, then the limit, are set into one fixed sentence.
  EXPECT_EQ(schema::tooLongMessage("备注", 255), "备注 不能超过 255 个字！请重新录入！");
}

// The tables and columns a new database must hold, written out independently of the schema
// declaration so that a slip in either shows.
const std::map<QString, QString> kExpected{
    {"SUnit", "ID UName"},
    {"SDepartment", "ID DName Remark thePY"},
    {"SPerson", "ID theNum DName PName theJob thePhone theIDCard theAddress Remark thePY"},
    {"SStorage", "ID SName Remark thePY"},
    {"UMerchant", "ID MName MPhone MProson MAddress Remark thePY"},
    {"UAType", "ID theName Remark theYJ YJMin YJMid YJMax"},
    {"UArticle",
     "ID theNum AType AName AStandard AUnit APrice Remark thePY theDate theYJ YJMin YJMid YJMax "
     "AvgCost"},
    {"UAFiles", "ID AID FType FSize"},
    {"UWare", "ID AID SID WCount"},
    {"UWList",
     "ID theType theNum SID AID theIn theOut theDate UName KCCount CostPrice CostAmount CostEst "
     "CostBasis CostRow CostPos CostAvg"},
    {"USQ", "ID theNum theUser myDate theBGPro Remark theDate theDel theSQPro DName ZHNum"},
    {"USQ_Bill", "ID theNum AID theCount Remark myID theDel APrice"},
    {"UIn_CG", "ID theNum theUser myDate theBGPro Remark theDate theDel theCGPro MID SID SName"},
    {"UIn_CG_Bill", "ID theNum AID theCount Remark myID theDel APrice SID"},
    {"UOut_LY", "ID theNum theUser myDate theBGPro Remark theDate theDel theLYPro DName SName"},
    {"UOut_LY_Bill", "ID theNum AID theCount Remark myID theDel SID thePrice GHCount"},
    {"UOut_JC",
     "ID theNum theUser myDate theBGPro Remark theDate theDel theLYPro thePZPro DName SName"},
    {"UOut_JC_Bill", "ID theNum AID theCount Remark myID theDel SID thePrice GHCount theGH"},
    {"UIn_GH", "ID theNum theUser myDate theBGPro Remark theDate theDel theGHPro"},
    {"UIn_GH_Bill", "ID theNum AID theCount Remark myID theDel SID JCID"},
    {"UDB", "ID theNum theUser myDate theBGPro Remark theDate theDel DBName RKName"},
    {"UDB_Bill", "ID theNum AID theCount Remark myID theDel thePrice DBID RKID"},
    {"UOut_BS", "ID theNum theUser myDate theBGPro Remark theDate theDel thePZPro SName"},
    {"UOut_BS_Bill", "ID theNum AID theCount Remark myID theDel SID thePrice"},
    {"UIn_BY", "ID theNum theUser myDate theBGPro Remark theDate theDel thePZPro SName"},
    {"UIn_BY_Bill", "ID theNum AID theCount Remark myID theDel SID thePrice"},
    {"UPD",
     "ID theNum theUser myDate theBGPro Remark theDate theDel SID SName AType theState "
     "thePostDate thePostUser"},
    {"UPD_Bill",
     "ID theNum AID theCount Remark myID theDel SID theBook theDone theDiff thePrice "
     "theAmount"},
    {"SUser", "ID UName UPass Remark thePY"},
    {"SMenu", "ID MNum MName"},
    {"SPYKey", "ID theTable RID theInitials theSyllables"},
    {"SLevel", "ID UID MNum"},
    {"SMRX", "ID theCK theJBR theCGR theFKC theTX theYJ YJMin YJMid YJMax theGH theSM SMJG"},
    {"SDJ", "ID theT theName"},
    {"USFC_Month", "ID theMonth UName theDate theSumKeys"},
    {"USFC_Close", "ID theMonth SID AID theCount theAmount"},
    {"USFC_Move", "ID theMonth SID AID theColumn theQty theAmount"},
    {"USFC_Sum", "ID theMonth AID theSums"},
};

// Both name lists are sorted without regard to case, so neither the order nor the letter case that
// tableNames reports can fail the check.
TEST(Schema, NewDatabaseHoldsExactlyTheTablesAndColumns) {
  test::TestDb t;
  QStringList tables = t.db().tableNames();
  tables.sort(Qt::CaseInsensitive);
  QStringList expected;
  for (const auto& [name, cols] : kExpected) expected << name;
  expected.sort(Qt::CaseInsensitive);
  EXPECT_EQ(tables, expected);
  // Columns are joined with single spaces and compared as one string, so their order must match
  // the list as well as their names.
  for (const auto& [name, cols] : kExpected)
    EXPECT_EQ(t.db().columnNames(name).join(' '), cols) << name.toStdString();
}

TEST(Schema, NewDatabaseHoldsTheSeedRows) {
  test::TestDb t;
  Db& db = t.db();
  // readSettings fills session().settings from the SMRX row and must run before the fields below
  // are read; the expected defaults are no storage, theFKC on, theTX and theYJ off, thresholds 1,
  // 50 and 99, and theGH 7.
  t.session().readSettings();
  const SettingsRecord& s = t.session().settings;
  EXPECT_EQ(s.theCK, 0);
  EXPECT_TRUE(s.theFKC);
  EXPECT_FALSE(s.theTX);
  EXPECT_FALSE(s.theYJ);
  EXPECT_EQ(std::vector<double>({s.YJMin, s.YJMid, s.YJMax}), std::vector<double>({1, 50, 99}));
  EXPECT_EQ(s.theGH, 7);
  EXPECT_EQ(db.scalar("select count(*) from SUnit").toInt(), 1);

  const ResultSet dj = db.query("select theT, theName from SDJ order by ID");
  // One SDJ row per document header table; in ID order, row 1 is the purchase receipt UIn_CG and
  // row 7 the surplus receipt.
  ASSERT_EQ(dj.size(), static_cast<int>(schema::documentHeaderTables().size()));
  EXPECT_EQ(dj.text(1, "theT"), "UIn_CG");
  EXPECT_EQ(dj.text(1, "theName"), "物品采购入库单");
  EXPECT_EQ(dj.text(7, "theName"), "物品报溢入库单");

  const ResultSet menu = db.query("select MNum, MName from SMenu order by MNum");
  // One SMenu row per catalogue entry, ordered by MNum from 000 to 418; some stored names keep a
  // trailing blank.
  ASSERT_EQ(menu.size(), static_cast<int>(menu::catalogue().size()));
  EXPECT_EQ(menu.text(0, "MNum"), "000");
  EXPECT_EQ(menu.text(0, "MName"), "用户管理 ");
  EXPECT_EQ(menu.text(2, "MName"), "-");
  EXPECT_EQ(menu.text(menu.size() - 1, "MNum"), "418");
  EXPECT_EQ(menu.text(menu.size() - 1, "MName"), "默认项设置 ");

  const ResultSet users = db.query("select ID, UName, UPass from SUser");
  ASSERT_EQ(users.size(), 1);
  EXPECT_EQ(users.text(0, "UName"), "管理员");
  // The stored UPass is not the password itself, yet verifyPassword accepts the password against
  // it and refuses any other.
  EXPECT_NE(users.text(0, "UPass"), test::kAdminPassword);
  EXPECT_TRUE(verifyPassword(users.text(0, "UPass"), test::kAdminPassword));
  EXPECT_FALSE(verifyPassword(users.text(0, "UPass"), "wrong"));
  // The seeded user gets an SLevel row for every menu number in SMenu.
  EXPECT_EQ(
      db.scalar("select count(*) from SLevel where UID=? and MNum in (select MNum from SMenu)",
                {users.integer(0, "ID")})
          .toInt(),
      static_cast<int>(menu::catalogue().size()));
}

// The raw file must show neither the SQLite header nor any seeded text, hash prefix or table
// definition, and opening it without the key must throw DbOpenError.
TEST(Schema, FileIsUnreadableWithoutTheKey) {
  RX_FILE_ONLY();
  test::TestDb t;
  QFile f(t.dbPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
  for (const char* seeded : {"物品采购入库单", "用户管理", "管理员", "argon2id", "CREATE TABLE"})
    EXPECT_EQ(bytes.indexOf(QByteArray(seeded)), -1) << seeded;
  EXPECT_THROW(Db::open(t.dbPath(), QByteArray()), DbOpenError);
}

TEST(Schema, StockBookAllowsOneRowPerArticleAndStorage) {
  test::TestDb t;
  t.db().exec("insert into UWare(AID,WCount,SID) Values(?,?,?)", {1, 5, 1});
  // A second row for the same AID and SID is refused even though its count differs.
  EXPECT_THROW(t.db().exec("insert into UWare(AID,WCount,SID) Values(?,?,?)", {1, 3, 1}), DbError);
}

// On a server the column types say what the columns hold: the password hash is exact text, a date
// is text in the yyyy-mm-dd form (checked), quantities and prices are floating-point numbers.
TEST(Schema, ServerColumnTypesSayWhatTheyHold) {
  RX_SERVER_ONLY();
  test::TestDb t;
  const std::pair<const char*, const char*> types[] = {
      {"SUser.UPass", "text"},    {"SUser.UName", "citext"},
      {"UIn_CG.myDate", "text"},  {"UWList.theDate", "text"},
      {"UWare.WCount", "float8"}, {"UIn_CG_Bill.APrice", "float8"},
      {"UWList.theIn", "float8"}, {"UOut_JC_Bill.GHCount", "float8"},
  };
  // Each name is split at the dot and looked up in information_schema in lower case, and the
  // udt_name there must equal the expected type.
  for (const auto& [column, type] : types) {
    const QStringList parts = QString::fromLatin1(column).split('.');
    EXPECT_EQ(fieldText(t.db().scalar(
                  "select udt_name from information_schema.columns where table_schema = "
                  "current_schema() and table_name = lower(?) and column_name = lower(?)",
                  {parts[0], parts[1]})),
              type)
        << column;
  }
  // An empty date, yyyy-mm-dd, and yyyy-mm-dd followed by a time are stored; an unpadded month,
  // another order, month 13, trailing text and words are refused.
  const std::pair<const char*, bool> dates[] = {
      {"2024-03-15", true},          {"", true},
      {"2024-03-01 18:00:00", true}, {"2024-3-15", false},
      {"15/03/2024", false},         {"2024-13-01", false},
      {"2024-03-15x", false},        {"明天", false},
  };
  for (const auto& [date, stored] : dates) {
    bool refused = false;
    try {
      t.db().exec("insert into UIn_CG(theNum, myDate, theDate) values('2403150001', ?, ?)",
                  {QString::fromUtf8(date), QString::fromUtf8(date)});
    } catch (const DbError&) {
      refused = true;
    }
    // The table is emptied after every attempt, so each date is tried against an empty UIn_CG with
    // the same theNum.
    t.db().exec("delete from UIn_CG");
    EXPECT_EQ(refused, !stored) << date;
  }
  // The hash is compared exactly: two hashes that differ only in case are two values.
  t.db().exec("update SUser set UPass='$argon2id$abc'");
  // UName is citext but UPass is text, so this lookup in other letter case finds no row.
  EXPECT_EQ(fieldInt(t.db().scalar("select count(*) from SUser where UPass=?", {"$ARGON2ID$ABC"})),
            0);
}

TEST(Schema, KeysAreNeverReused) {
  test::TestDb t;
  Db& db = t.db();
  db.exec("INSERT INTO SStorage(SName) VALUES(?)", {"一号库"});
  const qint64 first = db.lastInsertId();
  db.exec("DELETE FROM SStorage WHERE ID=?", {first});
  db.exec("INSERT INTO SStorage(SName) VALUES(?)", {"二号库"});
  // After the only row is deleted, the next insert still gets a larger ID than the deleted one.
  EXPECT_GT(db.lastInsertId(), first);
}

TEST(Schema, FirstRunBuildsTheFileOnceAndReopensIt) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/Data/db.edb";
  bool created = false;
  { auto db = openOrCreateDatabase(path, test::kKey, test::kAdminPassword, &created); }
  EXPECT_TRUE(created);
  // Once the first run has built the database, no file at the path with ".new" added is left.
  EXPECT_FALSE(QFile::exists(path + ".new"));
  auto db = openOrCreateDatabase(path, test::kKey, test::kAdminPassword, &created);
  // The second call finds the file and opens it, so created is false and the seeded user is still
  // there just once.
  EXPECT_FALSE(created);
  EXPECT_EQ(db->scalar("select count(*) from SUser").toInt(), 1);
}

}  // namespace
}  // namespace rx
