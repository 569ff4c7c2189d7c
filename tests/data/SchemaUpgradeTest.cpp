#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSet>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>

#include "data/FileDb.h"
#include "data/MenuTable.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/ServerDb.h"
#include "data/Session.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// The columns and tables that later versions added: an old-layout database lacks all of them.
const QHash<QString, QStringList> kLaterColumns{
    {"UOut_JC_Bill", {"theGH"}},
    {"SPerson", {"theNum"}},
    {"UAType", {"theYJ", "YJMin", "YJMid", "YJMax"}},
    {"UArticle", {"theYJ", "YJMin", "YJMid", "YJMax", "AvgCost"}},
    {"SMRX", {"theTX", "theYJ", "YJMin", "YJMid", "YJMax", "theGH"}},
    {"UIn_CG", {"SName"}},
    {"UOut_LY", {"SName"}},
    {"UOut_JC", {"SName"}},
    {"UOut_BS", {"SName"}},
    {"UIn_GH_Bill", {"JCID"}},
};
const QStringList kLaterTables{"UAFiles", "SDJ", "UWList", "SPYKey"};

// A database as an older version of the program left it (no indexes either), with a few rows in
// the tables whose new columns must be filled: a file, or a server database when the run uses
// the server and the test asks for the engine of the run.
class OldLayoutDb {
 public:
  enum class Where { File, EngineOfTheRun };
  explicit OldLayoutDb(const QStringList& keepTables = {}, Where where = Where::File) {
    if (where == Where::EngineOfTheRun && test::onServer()) {
      server_ = test::emptyServerDatabase();
      db_ = ServerDb::connect(test::serverSettings(server_));
    } else {
      db_ = Db::open(dir_.path() + "/old.edb", test::kKey, Db::Open::CreateIfMissing);
    }
    Transaction tx(*db_);
    if (db_->onServer())
      for (const QString& s : ServerDb::helperStatements()) db_->exec(s);
    for (const schema::Table& t : schema::tables()) {
      if (kLaterTables.contains(t.name) && !keepTables.contains(t.name)) continue;
      QStringList cols;
      for (const schema::Column& c : t.columns)
        if (!kLaterColumns.value(t.name).contains(c.name))
          cols << schema::columnDefinition(c, db_->engine());
      db_->exec(QString("CREATE TABLE %1 (%2)").arg(t.name, cols.join(", ")));
    }
    db_->exec("insert into UAType(theName, Remark) values(?, ?)", {"办公用品", ""});
    db_->exec("insert into UAType(theName, Remark) values(?, ?)", {"耗材", ""});
    db_->exec("insert into UArticle(theNum, AName, APrice) values(?, ?, ?)", {"0001", "铅笔", 1.5});
    db_->exec("insert into SMRX(ID, theCK, theJBR, theCGR, theFKC) values(1, '1', '', '', 1)");
    db_->exec("insert into SPerson(PName) values(?)", {"张三"});
    db_->exec("insert into UOut_JC_Bill(theNum, AID, theCount) values(?, 1, 2)", {"2403150001"});
    db_->exec("insert into UIn_CG(theNum) values(?)", {"2403150001"});
    tx.commit();
  }
  ~OldLayoutDb() {
    db_.reset();
    if (!server_.isEmpty()) test::dropServerDatabase(server_);
  }
  Db& db() { return *db_; }

 private:
  QTemporaryDir dir_;
  QString server_;
  std::unique_ptr<Db> db_;
};

// Every column (name, type, collation, default, key) and every index (columns, order, collation,
// uniqueness) of every table, as the engine itself reports them, by table.
std::map<QString, QStringList> layout(Db& db) {
  std::map<QString, QStringList> out;
  for (const QString& table : db.tableNames()) {
    QStringList& lines = out[table];
    if (db.onServer()) {
      const ResultSet cols = db.query(
          "SELECT column_name, data_type, udt_name, collation_name, column_default, is_identity, "
          "is_nullable FROM information_schema.columns WHERE table_schema = current_schema() AND "
          "table_name = lower(?)",
          {table});
      for (const QVariantList& r : cols.rows) {
        QStringList f;
        for (const QVariant& v : r) f << fieldText(v);
        lines << "column " + f.join(' ');
      }
      const ResultSet ix = db.query(
          "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND "
          "tablename = lower(?)",
          {table});
      for (const QVariantList& r : ix.rows) lines << "index " + fieldText(r.front());
    } else {
      // Names come from the database itself; a pragma takes no bound values.
      const QByteArray t = table.toUtf8();
      const ResultSet info = db.query(QString("PRAGMA table_info(\"%1\")").arg(table));
      for (int i = 0; i < info.size(); ++i) {
        const QString column = info.text(i, "name");
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, key = 0, increment = 0;
        const QByteArray c = column.toUtf8();
        EXPECT_EQ(
            sqlite3_table_column_metadata(db.file()->handle(), "main", t.constData(), c.constData(),
                                          &type, &collation, &notNull, &key, &increment),
            SQLITE_OK);
        lines << QString("column %1 %2 %3 default %4 null %5 key %6 %7")
                     .arg(column, type, collation, info.text(i, "dflt_value"))
                     .arg(notNull)
                     .arg(key)
                     .arg(increment);
      }
      const ResultSet ix = db.query(QString("PRAGMA index_list(\"%1\")").arg(table));
      for (int i = 0; i < ix.size(); ++i) {
        if (ix.text(i, "origin") != "c") continue;  // made by CREATE INDEX, not by a key
        QStringList cols;
        const ResultSet x = db.query(QString("PRAGMA index_xinfo(\"%1\")").arg(ix.text(i, "name")));
        for (int k = 0; k < x.size(); ++k)
          if (x.integer(k, "key") == 1)
            cols << x.text(k, "name") + (x.boolean(k, "desc") ? " DESC " : " ") + x.text(k, "coll");
        lines << QString("index %1 unique %2 (%3)")
                     .arg(ix.text(i, "name"), ix.text(i, "unique"), cols.join(", "));
      }
    }
    lines.sort();
  }
  return out;
}

TEST(SchemaUpgrade, TheOldestLayoutUpgradedIsANewDatabaseTableByTable) {
  OldLayoutDb old({}, OldLayoutDb::Where::EngineOfTheRun);
  SchemaUpgrade(old.db()).myUpdate();
  test::TestDb fresh;
  const auto upgraded = layout(old.db());
  const auto expected = layout(fresh.db());
  ASSERT_EQ(expected.size(), schema::tables().size());
  for (const auto& [table, lines] : expected) {
    SCOPED_TRACE(table.toStdString());
    ASSERT_TRUE(upgraded.count(table));
    EXPECT_EQ(upgraded.at(table).join('\n').toStdString(), lines.join('\n').toStdString());
  }
  EXPECT_EQ(upgraded.size(), expected.size());
}

// A database whose rows already break a rule the new layout keeps: the upgrade completes, names
// every repeated value with its rows, and leaves that one unique index out (the plain one stands
// in); the rest is upgraded. Put right, the next run adds the unique index.
TEST(SchemaUpgrade, DuplicatesAreNamedAndTheirUniqueIndexLeftOut) {
  OldLayoutDb old({}, OldLayoutDb::Where::EngineOfTheRun);
  Db& db = old.db();
  db.exec("insert into UIn_CG(theNum) values('2403150001')");  // the fixture holds one already
  db.exec("insert into UArticle(theNum, AName) values('0001', '钢笔'), ('0001', '毛笔')");
  db.exec("insert into SUser(UName) values('Admin'), ('admin')");  // user names ignore case
  const QStringList changes = SchemaUpgrade(db).myUpdate();
  const QString all = changes.join('\n');
  for (const char* line : {"UIn_CG.theNum “2403150001” 重复 2 行（ID 1、2）",
                           "UIn_CG：有重复行，未建唯一索引 UIn_CG_theNum",
                           "UArticle.theNum “0001” 重复 3 行（ID 1、2、3）",
                           "UArticle：有重复行，未建唯一索引 UArticle_theNum",
                           "SUser：有重复行，未建唯一索引 SUser_UName", "新建索引 UOut_LY_theNum"})
    EXPECT_TRUE(changes.contains(QString::fromUtf8(line))) << line << "\n" << all.toStdString();
  EXPECT_TRUE(all.contains("SUser.UName “")) << all.toStdString();
  EXPECT_TRUE(all.contains("UIn_GH_Bill：新增列 JCID（")) << all.toStdString();
  EXPECT_TRUE(db.indexNames().contains("UIn_CG_theNum", Qt::CaseInsensitive));
  // The same number can still be written twice: nothing was made unique the rows do not allow.
  db.exec("insert into UIn_CG(theNum) values('2403150001')");

  db.exec("delete from UIn_CG where ID > 1");
  db.exec("update UArticle set theNum = '0002' where ID = 2");
  db.exec("update UArticle set theNum = '0003' where ID = 3");
  db.exec("delete from SUser where UName = 'admin' and ID > 1");
  const QStringList again = SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(again,
            QStringList({"索引 UArticle_theNum 改为唯一索引", "索引 SUser_UName 改为唯一索引",
                         "索引 UIn_CG_theNum 改为唯一索引"}))
      << again.join('\n').toStdString();
  EXPECT_THROW(db.exec("insert into UIn_CG(theNum) values('2403150001')"), DbError);
}

QSet<QString> columnSet(Db& db, const QString& table) {
  const QStringList c = db.columnNames(table);
  return QSet<QString>(c.begin(), c.end());
}

TEST(SchemaUpgrade, BringsAnOldLayoutUpWithTheDefaults) {
  OldLayoutDb old;
  Db& db = old.db();
  const QStringList changes = SchemaUpgrade(db).myUpdate();
  EXPECT_TRUE(changes.contains("UAType：新增列 YJMid（INTEGER，已有行填入 500）"))
      << changes.join('\n').toStdString();
  EXPECT_TRUE(changes.contains("新建表 UWList"));
  // The names saved before get their pinyin keys: 铅笔 (铅 qian or yan) three, 张三 two.
  EXPECT_TRUE(changes.contains("SPYKey：写入名称的拼音检索键 5 行"))
      << changes.join('\n').toStdString();

  // Every table now has exactly the columns of a new database (the order may differ).
  for (const schema::Table& t : schema::tables()) {
    QSet<QString> expected;
    for (const schema::Column& c : t.columns) expected << c.name;
    EXPECT_EQ(columnSet(db, t.name), expected) << t.name.toStdString();
  }

  struct Case {
    const char* sql;
    QVariantList expected;
  };
  const Case cases[] = {
      {"select theYJ, YJMin, YJMid, YJMax from UAType where ID=1", {"否", 1, 500, 999}},
      {"select theYJ, YJMin, YJMid, YJMax from UAType where ID=2", {"否", 1, 500, 999}},
      {"select theYJ, YJMin, YJMid, YJMax from UArticle", {"否", 1, 50, 99}},
      {"select theTX, theYJ, YJMin, YJMid, YJMax, theGH from SMRX", {0, "否", 1, 50, 99, 7}},
      {"select theGH from UOut_JC_Bill", {7}},
      {"select theNum from SPerson", {""}},
      {"select SName from UIn_CG", {""}},
      {"select theSyllables from SPYKey where theTable='SPerson' and theInitials='zs'",
       {"zhang.san..."}},
      {"select count(*) from SPYKey where theTable='UArticle' and theInitials='yb'", {1}},
  };
  for (const Case& c : cases) {
    const ResultSet rs = db.query(c.sql);
    ASSERT_GE(rs.size(), 1) << c.sql;
    for (int i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(fieldText(rs.value(0, i)), fieldText(c.expected[i])) << c.sql << " column " << i;
  }
  // Numbers are stored as numbers, so sums and comparisons work on them.
  EXPECT_EQ(db.scalar("select typeof(YJMax) from UAType").toString(), "integer");

  const ResultSet dj = db.query("select theT, theName from SDJ order by ID");
  ASSERT_EQ(dj.size(), static_cast<int>(schema::documentHeaderTables().size()));
  EXPECT_EQ(dj.text(0, "theT"), "USQ");
  EXPECT_EQ(dj.text(0, "theName"), "物品申请单");
  EXPECT_EQ(dj.text(5, "theName"), "物品调拨单");
  EXPECT_EQ(dj.text(7, "theT"), "UIn_BY");

  // The settings record reads as the program expects it.
  Session s(db, "/tmp/");
  s.readSettings();
  EXPECT_FALSE(s.settings.theTX);
  EXPECT_TRUE(s.settings.theFKC);
  EXPECT_EQ(s.settings.theGH, 7);
  EXPECT_EQ(s.settings.YJMid, 50);

  // A later row left out of an insert gets the same default as in a new database.
  db.exec("insert into UAFiles(AID) values(3)");
  EXPECT_EQ(db.scalar("select FType from UAFiles").toString(), "");
}

// Costs were not kept before: each article's average starts at its price, and the ledger rows
// already there are estimated at it (and say so).
TEST(SchemaUpgrade, ArticlesStartAtTheirPriceAndOlderLedgerRowsAreEstimatedAtIt) {
  OldLayoutDb old;
  Db& db = old.db();
  db.exec(
      "create table UWList(ID INTEGER PRIMARY KEY AUTOINCREMENT, theType TEXT, theNum TEXT, "
      "SID INTEGER, AID INTEGER, theIn REAL, theOut REAL, theDate TEXT, UName TEXT, "
      "KCCount REAL)");
  const qint64 article = db.scalar("select ID from UArticle where theNum='0001'").toLongLong();
  db.exec("insert into UWList(theType, SID, AID, theIn, theOut, KCCount) values(?,1,?,?,?,?)",
          {"采购入库", article, 4, 0, 4});
  db.exec("insert into UWList(theType, SID, AID, theIn, theOut, KCCount) values(?,1,?,?,?,?)",
          {"领用出库", article, 0, 1.5, 2.5});
  SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(db.scalar("select AvgCost from UArticle where ID=?", {article}).toDouble(), 1.5);
  const ResultSet rs =
      db.query("select CostPrice, CostAmount, CostEst, CostBasis, CostAvg from UWList order by ID");
  ASSERT_EQ(rs.size(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(rs.real(r, "CostPrice"), 1.5);
    EXPECT_EQ(rs.integer(r, "CostEst"), 1);
    EXPECT_EQ(rs.integer(r, "CostBasis"), 1);  // a price of its own: never valued again
    EXPECT_EQ(rs.real(r, "CostAvg"), 1.5);
  }
  EXPECT_EQ(rs.real(0, "CostAmount"), 6);
  EXPECT_EQ(rs.real(1, "CostAmount"), 2.25);
}

TEST(SchemaUpgrade, SecondRunChangesNothing) {
  OldLayoutDb old;
  ASSERT_FALSE(SchemaUpgrade(old.db()).myUpdate().isEmpty());
  old.db().exec("update UAType set YJMid=7 where ID=1");  // a user's value survives a re-run
  EXPECT_EQ(SchemaUpgrade(old.db()).myUpdate(), QStringList());
  EXPECT_EQ(old.db().scalar("select count(*) from SDJ").toInt(),
            static_cast<int>(schema::documentHeaderTables().size()));
  EXPECT_EQ(old.db().scalar("select YJMid from UAType where ID=1").toInt(), 7);
}

TEST(SchemaUpgrade, NewDatabaseIsAlreadyCurrent) {
  test::TestDb t;
  EXPECT_EQ(SchemaUpgrade(t.db()).myUpdate(), QStringList());
  EXPECT_EQ(SchemaUpgrade(t.db()).UpMenu(), QStringList());
}

// The engine knows the sizes of the stock list's tables once they hold rows, and learns them
// again when they grew much; an unchanged database is not measured again.
TEST(SchemaUpgrade, TheStockListsTablesAreMeasuredWhenTheyHoldRowsOrGrewMuch) {
  test::TestDb t;
  if (t.db().onServer()) GTEST_SKIP() << "the server keeps its statistics itself";
  Db& db = t.db();
  const auto known = [&db](const char* table) {
    return db.scalar("SELECT count(*) FROM sqlite_master WHERE name='sqlite_stat1'").toInt() == 0
               ? 0
               : db.scalar("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl=?",
                           {table})
                     .toLongLong();
  };
  const auto articles = [&db](int from, int to) {
    for (int i = from; i < to; ++i)
      db.exec("INSERT INTO UArticle(theNum,AName,AType) VALUES(?,?,'办公用品')",
              {QString("A%1").arg(i), QString("物品%1").arg(i)});
  };
  articles(0, 40);
  SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(known("UArticle"), 40);
  articles(40, 60);  // less than twice: the figures stand
  SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(known("UArticle"), 40);
  articles(60, 100);
  SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(known("UArticle"), 100);
}

TEST(SchemaUpgrade, ExistingTitleTableIsNotSeeded) {
  OldLayoutDb old({"SDJ"});
  old.db().exec("insert into SDJ(theT, theName) values('UIn_CG', '入库单')");
  SchemaUpgrade(old.db()).myUpdate();
  EXPECT_EQ(old.db().scalar("select count(*) from SDJ").toInt(), 1);
}

TEST(SchemaUpgrade, AFailureLeavesTheFileAsItWas) {
  OldLayoutDb old;
  // An index that carries a needed table's name makes creating that table fail midway.
  old.db().exec("CREATE INDEX UAFiles ON SUnit(UName)");
  EXPECT_THROW(SchemaUpgrade(old.db()).myUpdate(), DbError);
  EXPECT_FALSE(old.db().columnNames("UOut_JC_Bill").contains("theGH"));
  EXPECT_FALSE(old.db().columnNames("UAType").contains("theYJ"));
}

TEST(SchemaUpgrade, StockBookWithDuplicatesKeepsWorkingWithoutTheUniqueIndex) {
  OldLayoutDb old;
  old.db().exec("insert into UWare(AID, SID, WCount) values(1, 1, 2), (1, 1, 3)");
  const QStringList changes = SchemaUpgrade(old.db()).myUpdate();
  EXPECT_TRUE(changes.contains("UWare：有重复行，未建唯一索引 UWare_AID_SID"));
  EXPECT_TRUE(changes.contains("新建索引 UWList_AID_SID"));
  EXPECT_EQ(old.db().scalar("select count(*) from UWare").toInt(), 2);
}

// A server database an older program made: the password hash becomes exact text and every date
// column gets its check, except where rows hold no date (named, and left as they are).
TEST(SchemaUpgrade, AnOlderServerDatabaseGetsTheColumnTypesAndDateChecks) {
  RX_SERVER_ONLY();
  test::TestDb t;
  Db& db = t.db();
  db.exec("ALTER TABLE SUser ALTER COLUMN UPass TYPE citext");
  db.exec("ALTER TABLE UIn_CG DROP CONSTRAINT uin_cg_mydate_check");
  db.exec("ALTER TABLE UOut_LY DROP CONSTRAINT uout_ly_mydate_check");
  db.exec("insert into UOut_LY(theNum, myDate) values('2403150001', '15/03/2024')");
  const QStringList changes = SchemaUpgrade(db).myUpdate();
  EXPECT_EQ(changes,
            QStringList({"UIn_CG：列 myDate 加日期检查",
                         "UOut_LY：有 1 行的 myDate 不是“yyyy-mm-dd”形式的日期，未加日期检查",
                         "SUser：列 UPass 改为区分大小写的文本"}));
  EXPECT_EQ(fieldText(db.scalar("select udt_name from information_schema.columns where "
                                "table_name = 'suser' and column_name = 'upass'")),
            "text");
  EXPECT_THROW(db.exec("insert into UIn_CG(theNum, myDate) values('2403150001', '明天')"), DbError);
  EXPECT_EQ(fieldText(db.scalar("select myDate from UOut_LY")), "15/03/2024");
}

TEST(SchemaUpgrade, NameListTest) {
  const QString list = SchemaUpgrade::nameListText({"ID", "XtheGH", "theNumber"});
  EXPECT_EQ(list, "ID|XtheGH|theNumber|");
  EXPECT_TRUE(SchemaUpgrade::inNameList(list, "ID"));
  EXPECT_TRUE(SchemaUpgrade::inNameList(list, "theGH"));  // a longer name ending in it counts
  EXPECT_FALSE(SchemaUpgrade::inNameList(list, "theNum"));
  EXPECT_TRUE(SchemaUpgrade::inNameList(list, "id"));  // engine identifiers ignore case
}

TEST(SchemaUpgrade, ColumnTypesForTheEngine) {
  const std::pair<const char*, const char*> cases[] = {
      {"INT", "INTEGER"},
      {"BIT", "INTEGER"},
      {"MONEY", "REAL"},
      {"VARCHAR(20) WITH COMP", "TEXT COLLATE NOCASE"},
      {"VARCHAR(2) WITH COMP", "TEXT COLLATE NOCASE"},
  };
  for (const auto& [old, engine] : cases) EXPECT_EQ(SchemaUpgrade::engineType(old), engine) << old;
  EXPECT_THROW(SchemaUpgrade::engineType("BLOB"), std::invalid_argument);
  EXPECT_THROW(SchemaUpgrade::engineType("VARCHAR(2); DROP TABLE SUser"), std::invalid_argument);
}

TEST(SchemaUpgrade, OnlyDeclaredNamesReachTheStatements) {
  test::TestDb t;
  SchemaUpgrade up(t.db());
  EXPECT_THROW(up.NewField("SUser; DROP TABLE SUser", "X", "INT", "0"), std::invalid_argument);
  EXPECT_THROW(up.NewField("SUser", "UName INT; DROP TABLE SUser", "INT", "0"),
               std::invalid_argument);
  EXPECT_THROW(up.NewTable("Evil"), std::invalid_argument);
  EXPECT_FALSE(up.NewField("SUser", "UName", "VARCHAR(20) WITH COMP", ""));  // already there
  EXPECT_TRUE(t.db().tableNames().contains("SUser"));
}

TEST(SchemaUpgrade, TitleSeedValuesAreBound) {
  test::TestDb t;
  SchemaUpgrade up(t.db());
  EXPECT_TRUE(up.mySaveDJ("UIn_CG", "张三's 单据"));
  EXPECT_FALSE(up.mySaveDJ("UIn_CG", "张三's 单据"));
  EXPECT_FALSE(up.mySaveDJ("UIn_CG", "物品采购入库单"));
  // The kinds' titles and the one added.
  EXPECT_EQ(t.db().scalar("select count(*) from SDJ").toInt(),
            static_cast<int>(schema::documentHeaderTables().size()) + 1);
}

// The catalogue names, written out from the menu as users see it: each caption cut after its
// first blank (so the accelerator goes and the blank stays), separators as "-".
const std::vector<std::pair<QString, QString>> kCatalogue{
    {"000", "用户管理 "},
    {"001", "修改密码 "},
    {"002", "-"},
    {"003", "数据备份 "},
    {"004", "数据恢复 "},
    {"005", "-"},
    {"006", "更换背景 "},
    {"007", "-"},
    {"008", "退出 "},
    {"100", "物品申请单 "},
    {"101", "-"},
    {"102", "采购入库单 "},
    {"103", "-"},
    {"104", "领用出库单 "},
    {"105", "借用出库单 "},
    {"106", "-"},
    {"107", "归还入库单 "},
    {"108", "-"},
    {"109", "物品调拨单 "},
    {"110", "-"},
    {"111", "报损出库单 "},
    {"112", "报溢入库单 "},
    {"113", "盘点单 "},
    {"200", "库存物品一览表 "},
    {"201", "采购物品一览表 "},
    {"202", "领用物品一览表 "},
    {"203", "借用物品一览表 "},
    {"204", "报损物品一览表 "},
    {"205", "报溢物品一览表 "},
    {"206", "-"},
    {"207", "物品申请查询 "},
    {"208", "采购入库查询 "},
    {"209", "领用出库查询 "},
    {"210", "借用出库查询 "},
    {"211", "归还入库查询 "},
    {"212", "物品调拨查询 "},
    {"213", "报损出库查询 "},
    {"214", "报溢入库查询 "},
    {"215", "盘点查询 "},
    {"300", "采购入库统计 "},
    {"301", "领用出库统计 "},
    {"302", "借用出库统计 "},
    {"303", "报损出库统计 "},
    {"304", "报溢入库统计 "},
    {"305", "收发存汇总表 "},
    {"310", "-"},
    {"311", "月末结账 "},
    {"312", "反结账 "},
    {"400", "单位设置 "},
    {"401", "部门设置 "},
    {"402", "-"},
    {"403", "人员管理 "},
    {"404", "人员查询 "},
    {"405", "人员导入 "},
    {"406", "-"},
    {"407", "仓库设置 "},
    {"408", "物品分类 "},
    {"409", "-"},
    {"410", "物品管理 "},
    {"411", "物品查询 "},
    {"412", "物品导入 "},
    {"413", "-"},
    {"414", "供应商管理 "},
    {"415", "供应商查询 "},
    {"416", "供应商导入 "},
    {"417", "-"},
    {"418", "默认项设置 "},
};

void expectCatalogue(Db& db) {
  const ResultSet rs = db.query("select MNum, MName from SMenu order by ID");
  ASSERT_EQ(rs.size(), static_cast<int>(kCatalogue.size()));
  for (int i = 0; i < rs.size(); ++i) {
    EXPECT_EQ(rs.text(i, "MNum"), kCatalogue[i].first) << i;
    EXPECT_EQ(rs.text(i, "MName"), kCatalogue[i].second) << i;
  }
}

TEST(SchemaUpgrade, RebuildsTheCatalogueFromTheMenu) {
  test::TestDb t;
  Db& db = t.db();
  db.exec("delete from SMenu where MNum > '300'");
  db.exec("update SMenu set MName = '旧名称' where MNum = '102'");
  db.exec("insert into SMenu(MNum, MName) values('509', '旧菜单')");
  const int rights = db.scalar("select count(*) from SLevel").toInt();
  const int rows = db.scalar("select count(*) from SMenu").toInt();

  const QStringList changes = SchemaUpgrade(db).UpMenu();
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0], QString("SMenu：删除 %1 行，按主菜单写入 %2 行（000 至 418）")
                            .arg(rows)
                            .arg(static_cast<int>(menu::catalogue().size())));
  expectCatalogue(db);
  EXPECT_EQ(db.scalar("select count(*) from SLevel").toInt(), rights);  // rights untouched

  EXPECT_EQ(SchemaUpgrade(db).UpMenu(), QStringList());
  expectCatalogue(db);
}

TEST(SchemaUpgrade, CatalogueOfAnEmptyTable) {
  test::TestDb t;
  t.db().exec("delete from SMenu");
  EXPECT_EQ(SchemaUpgrade(t.db()).UpMenu().size(), 1);
  expectCatalogue(t.db());
}

}  // namespace
}  // namespace rx
