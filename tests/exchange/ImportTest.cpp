// The three imports: what a sheet creates, what it leaves alone, and that a sheet with a fault or a
// run that fails or is cancelled writes nothing at all.
#include <gtest/gtest.h>

#include "data/LedgerCheck.h"
#include "data/NameSearch.h"
#include "data/StockBook.h"
#include "exchange/Import.h"
#include "support/TestDb.h"

namespace rx::exchange {
namespace {

QString fixture(const QString& name) {
  return QStringLiteral(RONGXI_SOURCE_DIR "/tests/exchange/fixtures/") + name;
}

class Import : public ::testing::Test {
 protected:
  test::TestDb t;
  Db& db() { return t.db(); }
  Session& s() { return t.session(); }

  void SetUp() override { s().readSettings(); }
  void warningsOn() {
    db().exec("update SMRX set theYJ='是', YJMin=1, YJMid=50, YJMax=99");
    s().readSettings();
  }
  qint64 storage(const QString& name) {
    db().exec("insert into SStorage(SName) values(?)", {name});
    return db().lastInsertId();
  }
  QString dayPrefix() {
    return QDate::fromString(t.session().myLoginDate, "yyyy-MM-dd").toString("yyMMdd");
  }
  qint64 count(const QString& table) {
    return db().scalar("select count(*) from " + table).toLongLong();
  }
  // Field of the article with the code.
  QVariant article(const QString& code, const QString& column) {
    return db().scalar("select " + column + " from UArticle where theNum=?", {code});
  }
  double stockOf(const QString& code, qint64 storageId) {
    return StockBook(s()).stock(storageId, article(code, "ID").toLongLong());
  }
};

TEST_F(Import, ArticlesWithOpeningStock) {
  const qint64 store = storage("总库");
  const Sheet sheet = readSheet(fixture("articles.xls"));
  const ImportResult r = runImport(ImportKind::Articles, sheet, s(), {true, store});
  EXPECT_EQ(r.imported, 5);
  EXPECT_EQ(r.existing, 1);  // the second 0001 row
  EXPECT_EQ(r.skipped, 1);   // the row without a name
  EXPECT_EQ(r.typesCreated, 2);
  EXPECT_EQ(count("UArticle"), 5);

  // An article already there is not changed by a later row with its code.
  EXPECT_EQ(article("0001", "AName").toString(), "签字笔");
  EXPECT_EQ(article("0001", "APrice").toDouble(), 2.5);
  EXPECT_EQ(article("0001", "thePY").toString(), "QZB");
  EXPECT_EQ(article("0001", "theDate").toString(), s().myLoginDate);
  // Warnings are off: the settings' thresholds, whatever the sheet holds.
  EXPECT_EQ(article("0001", "theYJ").toString(), "否");
  EXPECT_EQ(article("0001", "YJMax").toInt(), 99);
  EXPECT_EQ(db().scalar("select YJMid from UAType where theName='办公用品'").toInt(), 50);
  // An empty price is 0; an article without a type creates no type.
  EXPECT_EQ(article("0003", "APrice").toDouble(), 0);
  EXPECT_EQ(article("0003", "AType").toString(), "");
  EXPECT_EQ(article("0003", "Remark").toString(), "2024-03-15");
  // The row without a code took the next code of the login day (two articles came before it).
  EXPECT_EQ(db().scalar("select theNum from UArticle where AName='拖把'").toString(),
            dayPrefix() + "0003");

  EXPECT_EQ(stockOf("0001", store), 107);  // 100, and 7 from the repeated row
  EXPECT_EQ(stockOf("0002", store), 20);
  EXPECT_EQ(stockOf("0004", store), 12.5);
  // An empty quantity still makes the stock-book row, at 0.
  EXPECT_EQ(db().scalar("select WCount from UWare where AID=?", {article("0003", "ID")}).toDouble(),
            0);
  EXPECT_EQ(count("UWare"), 5);
  // Opening stock is not a movement: the ledger stays empty and its check finds no error, only
  // the known break of stock that no movement brought in.
  EXPECT_EQ(count("UWList"), 0);
  const LedgerReport ledger = checkLedger(db());
  EXPECT_EQ(ledger.errors(), 0);
  EXPECT_EQ(ledger.known(), 4);
}

TEST_F(Import, TheSameSheetTwiceCreatesEachArticleOnceAndDoublesItsStock) {
  const qint64 store = storage("总库");
  const Sheet sheet = readSheet(fixture("articles.xlsx"));
  runImport(ImportKind::Articles, sheet, s(), {true, store});
  const ImportResult again = runImport(ImportKind::Articles, sheet, s(), {true, store});
  EXPECT_EQ(again.imported, 1);  // only the row without a code: it is given a new code each time
  EXPECT_EQ(again.typesCreated, 0);
  EXPECT_EQ(count("UArticle"), 6);
  EXPECT_EQ(stockOf("0001", store), 214);
  EXPECT_EQ(stockOf("0002", store), 40);
}

TEST_F(Import, StockAddedAfterMovementsIsAMovementSoTheLedgerStaysWhole) {
  const qint64 store = storage("总库");
  const Sheet sheet = readSheet(fixture("articles.xls"));
  runImport(ImportKind::Articles, sheet, s(), {true, store});
  // 0001 leaves the storage through a requisition: its records begin at the imported 107.
  StockBook book(s());
  {
    Transaction tx(db());
    book.SaveWare(article("0001", "ID").toLongLong(), -7, store);
    book.mySaveUWList("领用出库", "1", store, article("0001", "ID").toLongLong(), 0, 7);
    tx.commit();
  }
  runImport(ImportKind::Articles, sheet, s(), {true, store});
  EXPECT_EQ(stockOf("0001", store), 207);
  const ResultSet rows =
      db().query("select theType, theIn, KCCount from UWList where AID=? order by ID",
                 {article("0001", "ID")});
  ASSERT_EQ(rows.size(), 3);  // the requisition, then the two rows of 0001 in the sheet
  EXPECT_EQ(rows.text(1, "theType"), "导入入库");
  EXPECT_EQ(rows.real(1, "theIn"), 100);
  EXPECT_EQ(rows.real(2, "KCCount"), 207);
  // Articles without movements only had their opening stock raised.
  EXPECT_EQ(
      db().scalar("select count(*) from UWList where AID<>?", {article("0001", "ID")}).toInt(), 0);
  const LedgerReport ledger = checkLedger(db());
  EXPECT_EQ(ledger.errors(), 0);
}

TEST_F(Import, WithoutStockNothingGoesIntoTheStockBook) {
  runImport(ImportKind::Articles, readSheet(fixture("articles.xls")), s(), {});
  EXPECT_EQ(count("UArticle"), 5);
  EXPECT_EQ(count("UWare"), 0);
}

TEST_F(Import, WithWarningsOnArticlesAndNewTypesTakeTheRowsThresholds) {
  warningsOn();
  runImport(ImportKind::Articles, readSheet(fixture("articles.xls")), s(), {});
  EXPECT_EQ(article("0001", "theYJ").toString(), "是");
  EXPECT_EQ(article("0001", "YJMin").toInt(), 10);
  EXPECT_EQ(article("0001", "YJMax").toInt(), 200);
  EXPECT_EQ(article("0002", "theYJ").toString(), "否");
  EXPECT_EQ(article("0002", "YJMid").toInt(), 10);
  // The type was created by its first row; the later row of the type found it.
  const ResultSet type =
      db().query("select theYJ, YJMin, YJMid, YJMax from UAType where theName='办公用品'");
  ASSERT_EQ(type.size(), 1);
  EXPECT_EQ(type.text(0, "theYJ"), "是");
  EXPECT_EQ(type.integer(0, "YJMin"), 10);
  EXPECT_EQ(type.integer(0, "YJMid"), 50);
  EXPECT_EQ(type.integer(0, "YJMax"), 200);
}

TEST_F(Import, EveryFaultIsListedByRowAndNothingIsWritten) {
  warningsOn();
  const qint64 store = storage("总库");
  const Sheet sheet = readSheet(fixture("articles_bad.xls"));
  const auto problems = sheetProblems(ImportKind::Articles, sheet, s().settings, {true, store});
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].row, 2);
  EXPECT_EQ(problems[0].text, "单价“abc”不是有效的数字。");
  EXPECT_EQ(problems[1].row, 3);
  EXPECT_EQ(problems[1].text, "库存数量“三盒”不是有效的数字。");
  EXPECT_EQ(problems[2].row, 4);
  EXPECT_EQ(problems[2].text, "最低库存 不能为空。");
  const auto check = checkImport(ImportKind::Articles, sheet, s(), {true, store});
  ASSERT_TRUE(check.failed());
  EXPECT_TRUE(check.message.contains("第 3 行：库存数量“三盒”不是有效的数字。"));
  EXPECT_THROW(runImport(ImportKind::Articles, sheet, s(), {true, store}), ImportRefused);
  EXPECT_EQ(count("UArticle") + count("UAType") + count("UWare"), 0);
  // Without stock and warnings, the quantity and the thresholds are not read.
  db().exec("update SMRX set theYJ='否'");
  s().readSettings();
  EXPECT_EQ(sheetProblems(ImportKind::Articles, sheet, s().settings, {}).size(), 1u);
}

TEST_F(Import, ASheetWithoutItsTitlesIsRefusedAsAWhole) {
  const Sheet sheet = readSheet(fixture("articles_noheader.xls"));
  const auto problems = sheetProblems(ImportKind::Articles, sheet, s().settings, {});
  ASSERT_EQ(problems.size(), 8u);  // every title the import reads, and nothing about rows
  for (const auto& p : problems) EXPECT_EQ(p.row, 0);
  EXPECT_EQ(problems[0].text, "表格第一行缺少标题“物品名称”。");
  EXPECT_THROW(runImport(ImportKind::Articles, sheet, s(), {}), ImportRefused);
  EXPECT_EQ(count("UArticle"), 0);
}

TEST_F(Import, StockNeedsAStorage) {
  const Sheet sheet = readSheet(fixture("articles.xls"));
  const auto check = checkImport(ImportKind::Articles, sheet, s(), {true, 0});
  ASSERT_TRUE(check.failed());
  EXPECT_EQ(check.message, "请选择 仓库名称！");
  EXPECT_EQ(check.focus, "DBLookupComboBox2");
  // A storage deleted after it was chosen is refused inside the run.
  EXPECT_THROW(runImport(ImportKind::Articles, sheet, s(), {true, 4711}), ImportRefused);
  EXPECT_EQ(count("UArticle"), 0);
}

TEST_F(Import, AFailureOrACancelHalfwayLeavesNothingWritten) {
  const qint64 store = storage("总库");
  const Sheet sheet = readSheet(fixture("articles.xls"));
  test::refuseInserts(db(), "refuse", "UArticle", "NEW.AName='抹布'", "refused");
  EXPECT_THROW(runImport(ImportKind::Articles, sheet, s(), {true, store}), DbError);
  EXPECT_EQ(count("UArticle") + count("UAType") + count("UWare"), 0);
  test::dropRefusal(db(), "refuse", "UArticle");

  std::vector<int> seen;
  const auto cancelAtThird = [&](int done, int total) {
    seen.push_back(done);
    EXPECT_EQ(total, 7);
    return done < 3;
  };
  EXPECT_THROW(runImport(ImportKind::Articles, sheet, s(), {true, store}, cancelAtThird),
               ImportRefused);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(count("UArticle") + count("UAType") + count("UWare"), 0);
}

TEST_F(Import, AProposedCodeAnotherArticleCarriesIsPassedOver) {
  // An article from another day holds the code the login day's first proposal would be.
  db().exec("insert into UArticle(theNum, AName, theDate) values(?, '旧物品', '2000-01-01')",
            {dayPrefix() + "0001"});
  const Sheet sheet = sheetFromRows(
      {{"物品编码", "物品名称", "单价", "规格", "单位", "备注", "库存数量", "物品分类"},
       {"", "新物品", "1"}});
  const ImportResult r = runImport(ImportKind::Articles, sheet, s(), {});
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(db().scalar("select theNum from UArticle where AName='新物品'").toString(),
            dayPrefix() + "0002");
}

// A code met again is the same article however the sheet spells it (letters in either case, a
// code proposed for an earlier row, one beyond ASCII), and wherever it stands in a long sheet.
TEST_F(Import, ACodeMetAgainIsTheSameArticleInAnySpellingAnywhereInTheSheet) {
  const qint64 store = storage("总库");
  db().exec("insert into UArticle(theNum, AName, theDate) values('old-7', '旧物品', '2000-01-01')");
  std::vector<QStringList> rows{
      {"物品编码", "物品名称", "单价", "规格", "单位", "备注", "库存数量", "物品分类"},
      {"wp-1", "甲", "1", "", "", "", "1"},
      {"", "乙", "1", "", "", "", "1"},
      {"Ｗ１", "丙", "1", "", "", "", "1"}};
  for (int i = 0; i < 900; ++i)  // beyond the codes asked of the database at once
    rows.push_back({QStringLiteral("N%1").arg(i), "丁", "1", "", "", "", "1"});
  rows.push_back({"WP-1", "甲", "1", "", "", "", "2"});
  // The second article of the login day: 乙's code was proposed after 甲 was imported.
  rows.push_back({dayPrefix() + "0002", "乙", "1", "", "", "", "2"});
  rows.push_back({"Ｗ１", "丙", "1", "", "", "", "2"});
  rows.push_back({"OLD-7", "旧", "1", "", "", "", "2"});
  rows.push_back({"n5", "丁", "1", "", "", "", "2"});
  const ImportResult r = runImport(ImportKind::Articles, sheetFromRows(rows), s(), {true, store});
  EXPECT_EQ(r.imported, 903);
  EXPECT_EQ(r.existing, 5);
  EXPECT_EQ(count("UArticle"), 904);
  EXPECT_EQ(stockOf("wp-1", store), 3);
  EXPECT_EQ(article(dayPrefix() + "0002", "AName").toString(), "乙");
  EXPECT_EQ(stockOf(dayPrefix() + "0002", store), 3);
  EXPECT_EQ(stockOf("Ｗ１", store), 3);
  EXPECT_EQ(stockOf("old-7", store), 2);
  EXPECT_EQ(stockOf("N5", store), 3);
}

TEST_F(Import, PersonsWithTheirDepartments) {
  const ImportResult r = runImport(ImportKind::Persons, readSheet(fixture("persons.xls")), s(), {});
  EXPECT_EQ(r.imported, 4);
  EXPECT_EQ(r.existing, 1);  // the second 0101
  EXPECT_EQ(r.skipped, 1);   // no name: not imported, and its department is not created
  EXPECT_EQ(r.departmentsCreated, 2);
  const ResultSet depts = db().query("select DName, thePY, Remark from SDepartment order by ID");
  ASSERT_EQ(depts.size(), 2);
  EXPECT_EQ(depts.text(0, "DName"), "财务部");
  EXPECT_EQ(depts.text(0, "thePY"), "CWB");
  EXPECT_EQ(depts.text(1, "DName"), "行政部");
  const ResultSet p = db().query(
      "select theNum, DName, PName, theJob, thePhone, theIDCard, thePY from SPerson order by ID");
  ASSERT_EQ(p.size(), 4);
  EXPECT_EQ(p.text(0, "PName"), "张三");  // not replaced by the repeated 0101
  EXPECT_EQ(p.text(0, "thePhone"), "13800138000");
  EXPECT_EQ(p.text(0, "theIDCard"), "110101199001011234");
  EXPECT_EQ(p.text(0, "thePY"), "ZS");
  EXPECT_EQ(p.text(1, "DName"), "");  // no department, none created
  EXPECT_EQ(p.text(2, "theNum"), "0103");
}

TEST_F(Import, APersonNeedsAWorkNumberThatFitsItsColumn) {
  const Sheet sheet = sheetFromRows(
      {{"工号", "部门名称", "人员姓名", "职务", "联系方式", "身份证号", "住址", "备注"},
       {"", "财务部", "张三"},
       {"12345678901234567", "财务部", "李四"},
       {"", "", ""}});
  const auto problems = sheetProblems(ImportKind::Persons, sheet, s().settings, {});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].row, 2);
  EXPECT_EQ(problems[0].text, "工号 不能为空。");
  EXPECT_EQ(problems[1].row, 3);
  EXPECT_EQ(problems[1].text, "工号 超过 16 个字符。");
}

TEST_F(Import, Suppliers) {
  const ImportResult r =
      runImport(ImportKind::Suppliers, readSheet(fixture("suppliers.xls")), s(), {});
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(r.existing, 1);
  EXPECT_EQ(r.skipped, 1);
  const ResultSet m = db().query("select MName, MPhone, MProson, thePY from UMerchant order by ID");
  ASSERT_EQ(m.size(), 2);
  EXPECT_EQ(m.text(0, "MPhone"), "010-1234567");
  EXPECT_EQ(m.text(0, "thePY"), "HLSM");
  EXPECT_EQ(m.text(1, "MName"), "永辉超市");
  EXPECT_EQ(m.text(1, "MPhone"), "88886666");
}

// Every row an import makes is found by name as a row saved by hand is: its keys are those of
// its name, no more and no fewer, however many rows the sheet holds.
TEST_F(Import, EveryRowMadeCarriesTheKeysOfItsName) {
  const qint64 store = storage("总库");
  std::vector<QStringList> articles{
      {"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "库存数量", "备注"}};
  for (int i = 0; i < 40; ++i)
    articles.push_back({QString("K%1").arg(i), "文具", QString("重庆长城行%1号").arg(i), "", "个",
                        i % 4 ? QString::number(i + 0.5) : QString(), QString::number(i % 3), ""});
  runImport(ImportKind::Articles, sheetFromRows(articles), s(), {true, store});
  runImport(ImportKind::Persons,
            sheetFromRows(
                {{"工号", "部门名称", "人员姓名", "职务", "联系方式", "身份证号", "住址", "备注"},
                 {"01", "行政部", "张三"}}),
            s(), {});
  runImport(ImportKind::Suppliers,
            sheetFromRows({{"商家名称", "电话号码", "联系人", "地址", "备注"}, {"永辉超市"}}), s(),
            {});
  struct Named {
    const char* table;
    const char* name;
    int rows;
  };
  qint64 keys = 0;
  for (const Named& n : {Named{"UArticle", "AName", 40}, Named{"SPerson", "PName", 1},
                         Named{"SDepartment", "DName", 1}, Named{"UMerchant", "MName", 1}}) {
    const ResultSet rows = db().query(QString("select ID, %1 from %2").arg(n.name, n.table));
    ASSERT_EQ(rows.size(), n.rows) << n.table;
    for (int r = 0; r < rows.size(); ++r) {
      std::vector<NameKey> expected = nameKeys(rows.text(r, n.name));
      const ResultSet got = db().query(
          "select theInitials, theSyllables from SPYKey where theTable=? and RID=? order by ID",
          {QString(n.table), rows.integer(r, "ID")});
      std::vector<NameKey> written;
      for (int k = 0; k < got.size(); ++k)
        written.push_back({got.text(k, "theInitials"), got.text(k, "theSyllables")});
      EXPECT_EQ(written, expected) << n.table << " " << rows.text(r, n.name).toStdString();
      keys += static_cast<qint64>(expected.size());
    }
  }
  EXPECT_GT(keys, 200);  // several statements of many rows, and what was left over
  EXPECT_EQ(db().scalar("select count(*) from SPYKey where theTable<>'SUser'").toLongLong(), keys);
  // A new article's average is the price its opening stock came in at; none without a price or
  // without stock.
  EXPECT_EQ(article("K5", "AvgCost").toDouble(), 5.5);
  EXPECT_EQ(article("K4", "AvgCost").toDouble(), 0);  // no price
  EXPECT_EQ(article("K6", "AvgCost").toDouble(), 0);  // no stock
}

TEST(ImportMessages, ManyFaultsAreCountedNotAllShown) {
  std::vector<ImportProblem> problems{{0, "表格第一行缺少标题“单价”。"}};
  for (int row = 2; row < 30; ++row) problems.push_back({row, "单价“x”不是有效的数字。"});
  const QStringList lines = problemsMessage(problems, 5).split('\n');
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[1], "表格第一行缺少标题“单价”。");
  EXPECT_EQ(lines[2], "第 2 行：单价“x”不是有效的数字。");
  EXPECT_EQ(lines[6], "……另有 24 处错误。");
  EXPECT_EQ(previewCaption(12), "EXCEL数据  共有 12 条数据");
}

}  // namespace
}  // namespace rx::exchange
