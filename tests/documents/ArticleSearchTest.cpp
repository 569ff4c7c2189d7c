#include <gtest/gtest.h>

#include "documents/ArticleSearch.h"
#include "documents/DocFixtures.h"
#include "documents/FinderQueries.h"
#include "documents/RequestTakeover.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::docs {
namespace {

using test::addArticle;

// A result column as standard strings, so that a failure prints readable values.
using Texts = std::vector<std::string>;
Texts column(const ResultSet& rs, const QString& field) {
  Texts out;
  for (int r = 0; r < rs.size(); ++r) out.push_back(rs.text(r, field).toStdString());
  return out;
}

class ArticleSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session());
    t.session().settings.theGH = 7;
    pen = addArticle(db(), "0001", "中性笔", "ZXB", 2.5, "办公用品", "0.5mm", "支");
    paper = addArticle(db(), "0002", "打印纸", "DYZ", 25, "办公用品", "A4", "包");
    plug = addArticle(db(), "0003", "插线板", "CXB", 45, "电器", "5m", "个");
    percent = addArticle(db(), "1004", "折扣100%券", "ZK100%Q", 1, "其他", "", "张");
    under = addArticle(db(), "1005", "A_B线", "A_BX", 3, "其他", "", "根");
  }
  Db& db() { return t.db(); }

  test::TestDb t;
  qint64 pen = 0, paper = 0, plug = 0, percent = 0, under = 0;
};

TEST_F(ArticleSearchTest, ArticleFinderMatchesNamePinyinOrCodeAndLeavesOutLinesArticles) {
  struct Case {
    QString text;
    QStringList exclude;
    Texts codes;  // in the finder's order: type, name, 规格, unit (Chinese text by pinyin,
                  // before Latin letters)
  };
  const Case cases[] = {
      {"笔", {}, {"0001"}},
      {"zxb", {}, {"0001"}},  // pinyin codes match whatever the case typed
      {"000", {}, {"0002", "0001", "0003"}},
      {"", {}, {"0002", "0001", "0003", "1004", "1005", "1006"}},  // empty text: everything
      {"000", {QString::number(pen), QString::number(plug)}, {"0002"}},
      {"%", {}, {"1004"}},  // a typed % or _ matches itself, not anything
      {"_", {}, {"1005"}},
      {"A_", {}, {"1005"}},
      {"0%1", {}, {}},
      {"\\", {}, {"1006"}},  // and a typed backslash only itself
      {"x'); drop table UArticle; --", {}, {}},
      // Longer than the engine takes as a pattern, so longer than anything it could be part of.
      {QString(17000, QChar(0x7B14)), {}, {}},
  };
  addArticle(db(), "1006", "A\\B管", "A\\BG", 1, "其他", "", "根");
  for (const Case& c : cases) {
    const ResultSet rs = findArticle6(db(), c.text, c.exclude);
    EXPECT_EQ(column(rs, "物品编码"), c.codes) << c.text.toStdString();
  }
  const ResultSet rs = findArticle6(db(), "0001", {});
  EXPECT_EQ(rs.columns,
            (QStringList{"物品分类", "物品编码", "物品名称", "规格", "单位", "单价", "ID"}));
  EXPECT_EQ(test::count(db(), "UArticle"), 6);
}

TEST_F(ArticleSearchTest, FinderListsTheCodeThenInitialsThenSyllablesThenTheRest) {
  addArticle(db(), "X-CHANGC", "胶水", "JS", 3);                  // the code contains the text
  addArticle(db(), "0102", "长城润滑油", "ZCRHY", 30);            // syllables of the other reading
  addArticle(db(), "0101", "CHANGCHENG胶带", "CHANGCHENGJD", 5);  // Latin letters: initials
  addArticle(db(), "CHANGC", "纸杯", "ZB", 8);                    // the exact code
  EXPECT_EQ(column(findArticle6(db(), "changc", {}), "物品编码"),
            (Texts{"CHANGC", "0101", "0102", "X-CHANGC"}));
  EXPECT_EQ(column(findArticle6(db(), "cc", {}), "物品编码"), (Texts{"0102"}));
  EXPECT_EQ(column(findArticle6(db(), "zc", {}), "物品编码"), (Texts{"0102"}));
}

TEST_F(ArticleSearchTest, OneMatchFillsTheLineNoneSaysSoSeveralAskForTheFinder) {
  LineModel lines(documentKind(Kind::Purchase));
  ArticleSearch search(t.session(), lines);

  lines.setCell(1, ColCode, "zxb");
  FindOutcome out = search.myFindWP(1, {});
  EXPECT_EQ(out.result, FindOutcome::Result::Picked);
  const QStringList expected{"0001", "中性笔", "0.5mm", "支", "2.5", "1", "2.5"};
  for (int c = ColCode; c <= ColAmount; ++c) EXPECT_EQ(lines.cell(1, c), expected[c - 1]) << c;
  EXPECT_EQ(lines.articleId(1), QString::number(pen));

  // The same article on another line is "not found": it is already on the document.
  lines.setCell(2, ColCode, "0001");
  out = search.myFindWP(2, {});
  EXPECT_EQ(out.result, FindOutcome::Result::NotFound);
  EXPECT_EQ(out.check.message, "物品不存在或已选择！请重新录入！");
  EXPECT_EQ(lines.cell(2, ColCode), "0001");  // the typed text stays
  EXPECT_EQ(lines.cell(2, ColName), "");
  // A text that finds no article at all is a new article on the purchase receipt.
  lines.setCell(2, ColCode, "X100");
  out = search.myFindWP(2, {});
  EXPECT_EQ(out.result, FindOutcome::Result::NotFound);
  EXPECT_EQ(out.check.message,
            "未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。");
  lines.setCell(2, ColCode, "0001");

  // Several matches: the finder lists them, without the one already picked.
  lines.setCell(3, ColCode, "000");
  out = search.myFindWP(3, {});
  ASSERT_EQ(out.result, FindOutcome::Result::Choose);
  EXPECT_EQ(column(out.rows, "物品编码"), (Texts{"0002", "0003"}));
  search.pick(3, out.rows, 1);
  EXPECT_EQ(lines.cell(3, ColCode), "0003");
  EXPECT_EQ(lines.articleId(3), QString::number(plug));

  // A line that has its article is not searched again.
  out = search.myFindWP(1, {});
  EXPECT_EQ(out.result, FindOutcome::Result::HasArticle);
}

TEST_F(ArticleSearchTest, StockFinderSearchesOneStorageAndPicksTheStock) {
  const qint64 main = test::addStorage(db(), "主仓库");
  const qint64 other = test::addStorage(db(), "分仓库");
  test::addStock(db(), pen, main, 12);
  test::addStock(db(), paper, main, 0);  // zero stock is still found
  test::addStock(db(), plug, other, 5);

  LineModel lines(documentKind(Kind::Requisition));
  ArticleSearch search(t.session(), lines);
  lines.setCell(1, ColCode, "0");
  FindOutcome out = search.myFindWP(1, {QString::number(main), "", ""});
  EXPECT_EQ(out.result, FindOutcome::Result::Stopped);
  EXPECT_EQ(out.check.message, "出库仓库 不能为空！请选择 出库仓库！");
  EXPECT_EQ(out.check.focus, "storage");

  const SearchHeader header{QString::number(main), "主仓库", ""};
  EXPECT_EQ(search.finderCaption(header), "主仓库 物品 查找");
  out = search.myFindWP(1, header);
  ASSERT_EQ(out.result, FindOutcome::Result::Choose);
  EXPECT_EQ(column(out.rows, "物品编码"), (Texts{"0002", "0001"}));
  EXPECT_EQ(column(out.rows, "库存数量"), (Texts{"0", "12"}));
  search.pick(1, out.rows, 1);
  EXPECT_EQ(lines.articleId(1), QString::number(pen));
  EXPECT_EQ(lines.cell(1, 10), "12");

  // The loan issue keeps the return days in 9, the article in 10 and the stock in 11.
  LineModel loan(documentKind(Kind::Loan));
  ArticleSearch loanSearch(t.session(), loan);
  loan.setCell(1, ColCode, "zxb");
  EXPECT_EQ(loanSearch.myFindWP(1, header).result, FindOutcome::Result::Picked);
  EXPECT_EQ(loan.cell(1, ColReturnDays), "7");
  EXPECT_EQ(loan.cell(1, 10), QString::number(pen));
  EXPECT_EQ(loan.cell(1, 11), "12");

  // An article already on a line is left out by its article id (its stock row's id differs).
  test::addStock(db(), plug, main, 7);
  lines.setCell(2, ColCode, "0003");
  ASSERT_EQ(search.myFindWP(2, header).result, FindOutcome::Result::Picked);
  lines.setCell(3, ColCode, "0");
  out = search.myFindWP(3, header);
  ASSERT_EQ(out.result, FindOutcome::Result::Picked);
  EXPECT_EQ(lines.cell(3, ColCode), "0002");
}

TEST_F(ArticleSearchTest, ReturnFinderListsTheBorrowersLiveLoanLinesStillOwed) {
  const qint64 store = test::addStorage(db(), "主仓库");
  db().exec(
      "insert into UOut_JC(theNum,theLYPro,theDel,theDate) "
      "values('2403150001','张三',0,'2024-03-15')");
  db().exec(
      "insert into UOut_JC(theNum,theLYPro,theDel,theDate) "
      "values('2403150002','张三丰',0,'2024-03-15')");
  const auto loanLine = [&](const char* num, qint64 article, double count, double back, int del) {
    db().exec(
        "insert into UOut_JC_Bill(theNum,AID,theCount,GHCount,SID,theDel,myID) "
        "values(?,?,?,?,?,?,1)",
        {num, article, count, back, store, del});
    return db().lastInsertId();
  };
  const qint64 owed = loanLine("2403150001", pen, 5, 2, 0);
  loanLine("2403150001", paper, 3, 3, 0);  // fully returned
  loanLine("2403150001", plug, 4, 0, 1);   // deleted
  loanLine("2403150002", plug, 4, 0, 0);   // another borrower ("张三" is not "张三丰")

  LineModel lines(documentKind(Kind::Return));
  ArticleSearch search(t.session(), lines);
  FindOutcome out = search.myFindWP(1, {});
  EXPECT_EQ(out.result, FindOutcome::Result::Stopped);
  EXPECT_EQ(out.check.message, "归还人 不能为空！请选择 归还人！");

  const SearchHeader header{"", "", "张三"};
  out = search.myFindWP(1, header);
  ASSERT_EQ(out.result, FindOutcome::Result::Choose);
  ASSERT_EQ(out.rows.size(), 1);
  EXPECT_EQ(out.rows.text(0, "仓库名称"), "主仓库");
  search.pick(1, out.rows, 0);
  const QStringList cells{"0001", "中性笔", "0.5mm", "支", "2.5", "3", "7.5", ""};
  for (int c = ColCode; c <= ColRemark; ++c) EXPECT_EQ(lines.cell(1, c), cells[c - 1]) << c;
  EXPECT_EQ(lines.articleId(1), QString::number(pen));
  EXPECT_EQ(lines.cell(1, ColOutstanding), "3");
  EXPECT_EQ(lines.cell(1, ColLoanStorage), QString::number(store));
  EXPECT_EQ(lines.cell(1, ColLoanTable), "UOut_JC_Bill");
  EXPECT_EQ(lines.cell(1, ColLoanLine), QString::number(owed));

  // Nothing left owed: the finder still opens, empty.
  lines.setCell(2, ColCode, "");
  out = search.myFindWP(2, header);
  EXPECT_EQ(out.result, FindOutcome::Result::Choose);
  EXPECT_TRUE(out.rows.empty());
  EXPECT_EQ(search.finderCaption(header), "张三 借用 物品 查找");
}

TEST_F(ArticleSearchTest, PersonAndSupplierFinders) {
  test::addPerson(db(), "002", "财务部", "李四", "LS", "会计");
  test::addPerson(db(), "001", "办公室", "张三", "ZS", "主任");
  test::addPerson(db(), "003", "办公室", "王_五", "WW");
  EXPECT_EQ(column(findPersons(db(), ""), "人员姓名"), (Texts{"王_五", "张三", "李四"}));
  EXPECT_EQ(column(findPersons(db(), "zs"), "部门名称"), Texts{"办公室"});
  EXPECT_EQ(column(findPersons(db(), "002"), "人员姓名"), Texts{"李四"});
  EXPECT_EQ(column(findPersons(db(), "_"), "人员姓名"), Texts{"王_五"});
  EXPECT_EQ(findPersons(db(), "").columns, (QStringList{"工号", "部门名称", "人员姓名", "职务"}));

  const qint64 a = test::addSupplier(db(), "东方文具", "DFWJ", "123");
  test::addSupplier(db(), "西部电器", "XBDQ");
  const ResultSet rs = findSuppliers(db(), "dfw");
  ASSERT_EQ(rs.size(), 1);
  EXPECT_EQ(rs.text(0, "FindID"), QString::number(a));
  EXPECT_EQ(rs.text(0, "电话号码"), "123");
  EXPECT_EQ(findSuppliers(db(), "").size(), 2);
  EXPECT_EQ(findSuppliers(db(), "电器").size(), 1);
}

TEST_F(ArticleSearchTest, RequestTakeoverCopiesLiveLinesAndTheHeader) {
  db().exec(
      "insert into USQ(theNum,myDate,theSQPro,theBGPro,DName,Remark,theDel,theDate) "
      "values('2403140001','2024-03-14','张三','李四','办公室','急用',0,'2024-03-14')");
  db().exec(
      "insert into USQ_Bill(theNum,AID,APrice,theCount,Remark,myID,theDel) values "
      "('2403140001',?,2.5,3,'蓝色',1,0),('2403140001',?,25,1,'',2,1),"
      "('2403140001',?,45,2,'',3,0)",
      {pen, paper, plug});
  const auto header = readRequestHeader(db(), "2403140001");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->myDate, "2024-03-14");
  EXPECT_EQ(header->theSQPro, "张三");
  EXPECT_EQ(header->theBGPro, "李四");
  EXPECT_EQ(header->DName, "办公室");
  EXPECT_EQ(header->Remark, "急用");
  EXPECT_FALSE(readRequestHeader(db(), "2403149999"));

  LineModel loan(documentKind(Kind::Loan));
  EXPECT_EQ(takeOverRequestLines(t.session(), loan, "2403140001"), 2);
  const QStringList first{"0001", "中性笔", "0.5mm", "支", "2.5", "3", "7.5", "蓝色", "7"};
  for (int c = ColCode; c <= ColReturnDays; ++c) EXPECT_EQ(loan.cell(1, c), first[c - 1]) << c;
  EXPECT_EQ(loan.articleId(1), QString::number(pen));
  EXPECT_EQ(loan.cell(2, ColCode), "0003");  // the deleted line is not taken over
  EXPECT_EQ(loan.cell(2, ColAmount), "90");
  EXPECT_EQ(loan.cell(3, ColCode), "");
  EXPECT_EQ(test::count(db(), "USQ_Bill"), 3);  // the request stays as it was
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

TEST(ScannedCode, AQuantityPrefixBeforeAStarCountsTheCodeThatMany) {
  struct Case {
    QString text;
    QString code;
    double quantity;
  };
  const Case cases[] = {
      {"A0001", "A0001", 1}, {"12*A0001", "A0001", 12}, {" 2.5 * A1 ", "A1", 2.5},
      {"*A1", "*A1", 1},     {"x*A1", "x*A1", 1},       {"0*A1", "A1", 0},
      {"3*", "", 3},
  };
  for (const Case& c : cases) {
    const ScannedCode s = parseScan(c.text);
    EXPECT_EQ(s.code, c.code) << c.text.toStdString();
    EXPECT_EQ(s.quantity, c.quantity) << c.text.toStdString();
  }
}

// Each step scans a code into a line without an article and says what the lines hold after it.
TEST_F(ArticleSearchTest, AScanAddsItsArticleOrMoreOfItAndRefusesWhatTheKindCannotTake) {
  using R = ScanOutcome::Result;
  t.session().settings.theFKC = false;  // the stock is checked
  const qint64 main = test::addStorage(db(), "主仓库");
  test::addStock(db(), pen, main, 2);
  test::addStock(db(), paper, main, 0);
  const SearchHeader header{QString::number(main), "主仓库", ""};
  struct Step {
    const char* typed;
    int line;  // where it is typed
    R result;
    QString message;
    int outLine;
    QStringList counts;  // 数量 of lines 1, 2, 3 after it
  };
  const auto run = [&](Kind kind, const SearchHeader& h, const std::vector<Step>& steps) {
    LineModel lines(documentKind(kind));
    ArticleSearch search(t.session(), lines);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.typed);
      lines.setCell(s.line, ColCode, s.typed);
      const ScanOutcome out = search.scan(s.line, h);
      EXPECT_EQ(out.result, s.result);
      EXPECT_EQ(out.check.message, s.message);
      if (s.outLine) {
        EXPECT_EQ(out.line, s.outLine);
      }
      EXPECT_EQ(
          (QStringList{lines.cell(1, ColCount), lines.cell(2, ColCount), lines.cell(3, ColCount)}),
          s.counts);
      // A refused or merged scan leaves no typed text behind (a stopped one waits for the box).
      if (s.result != R::NotFound && s.result != R::Stopped) {
        for (int l = 1; l <= 3; ++l)
          EXPECT_EQ(lines.cell(l, ColCode).isEmpty(), !lines.hasArticle(l)) << l;
      }
    }
  };
  const QString shortOfPen = "0001 中性笔 的库存不足，不能领用！\n主仓库 现有库存 2，本单数量 3。";
  run(Kind::Requisition, header,
      {{"0001", 1, R::Added, "", 1, {"1", "", ""}},
       // The same code again adds to its line, wherever it was typed.
       {"0001", 2, R::Increased, "", 1, {"2", "", ""}},
       {"0001", 2, R::Refused, shortOfPen, 0, {"2", "", ""}},
       // Not in this storage, zero stock, no such article at all.
       {"0003",
        2,
        R::Refused,
        "0003 插线板 的库存不足，不能领用！\n主仓库 现有库存 0，本单数量 1。",
        0,
        {"2", "", ""}},
       {"2*0002",
        2,
        R::Refused,
        "0002 打印纸 的库存不足，不能领用！\n主仓库 现有库存 0，本单数量 2。",
        0,
        {"2", "", ""}},
       {"9999", 2, R::Refused, "物品不存在或已选择！请重新录入！", 0, {"2", "", ""}},
       // A scan matches codes only, never names or pinyin.
       {"zxb", 2, R::Refused, "物品不存在或已选择！请重新录入！", 0, {"2", "", ""}}});
  run(Kind::Requisition, {QString::number(main), "", ""},
      {{"0001", 1, R::Stopped, "出库仓库 不能为空！请选择 出库仓库！", 0, {"", "", ""}}});
  // A quantity prefix, and no stock limit where the kind has none.
  run(Kind::Request, {},
      {{"12*0001", 1, R::Added, "", 1, {"12", "", ""}},
       {"0003", 2, R::Added, "", 2, {"12", "1", ""}},
       {"0001", 3, R::Increased, "", 1, {"13", "1", ""}}});
  // With negative stock allowed the stock is no limit.
  t.session().settings.theFKC = true;
  run(Kind::Requisition, header, {{"5*0002", 1, R::Added, "", 1, {"5", "", ""}}});
  t.session().settings.theFKC = false;
  // The purchase receipt takes an unknown code as a new article, as it does a typed one.
  run(Kind::Purchase, {},
      {{"NEW-1",
        1,
        R::NotFound,
        "未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。",
        1,
        {"", "", ""}}});
}

TEST_F(ArticleSearchTest, AReturnScanTakesOnlyWhatIsStillOutOnLoan) {
  using R = ScanOutcome::Result;
  const qint64 store = test::addStorage(db(), "主仓库");
  db().exec(
      "insert into UOut_JC(theNum,theLYPro,theDel,theDate) "
      "values('2403150001','张三',0,'2024-03-15')");
  db().exec(
      "insert into UOut_JC_Bill(theNum,AID,theCount,GHCount,SID,theDel,myID) "
      "values('2403150001',?,5,2,?,0,1)",
      {pen, store});
  LineModel lines(documentKind(Kind::Return));
  ArticleSearch search(t.session(), lines);
  const SearchHeader header{"", "", "张三"};
  lines.setCell(1, ColCode, "0001");
  ASSERT_EQ(search.scan(1, header).result, R::Added);
  EXPECT_EQ(lines.cell(1, ColCount), "1");  // one scanned, not everything still owed
  EXPECT_EQ(lines.cell(1, ColOutstanding), "3");
  lines.setCell(2, ColCode, "2*0001");
  EXPECT_EQ(search.scan(2, header).result, R::Increased);
  EXPECT_EQ(lines.cell(1, ColCount), "3");
  lines.setCell(2, ColCode, "0001");
  ScanOutcome out = search.scan(2, header);
  EXPECT_EQ(out.result, R::Refused);
  EXPECT_EQ(out.check.message, "0001 中性笔 的归还数大于借出数！\n尚未归还 3，本单归还 4。");
  lines.setCell(2, ColCode, "0002");
  out = search.scan(2, header);
  EXPECT_EQ(out.result, R::Refused);
  EXPECT_EQ(out.check.message, "0002 打印纸 的归还数大于借出数！\n尚未归还 0，本单归还 1。");
  EXPECT_EQ(lines.filledLines(), std::vector<int>{1});
}

// A kind whose scan only finds the article's line (a count sheet) moves the cursor there.
TEST_F(ArticleSearchTest, AKindThatJumpsToLinesGoesToTheScannedArticlesLine) {
  DocumentKind sheet = documentKind(Kind::Request);
  sheet.grid.scan.effect = ScanEffect::JumpToLine;
  LineModel lines(sheet);
  ArticleSearch search(t.session(), lines);
  lines.setCell(3, ColCode, "0001");
  ASSERT_EQ(search.myFindWP(3, {}).result, FindOutcome::Result::Picked);
  lines.setCell(5, ColCode, "0001");
  ScanOutcome out = search.scan(5, {});
  EXPECT_EQ(out.result, ScanOutcome::Result::Jumped);
  EXPECT_EQ(out.line, 3);
  EXPECT_EQ(out.column, ColCount);
  EXPECT_EQ(lines.cell(3, ColCount), "1");  // nothing added
  EXPECT_TRUE(lines.cell(5, ColCode).isEmpty());
  lines.setCell(5, ColCode, "0002");
  out = search.scan(5, {});
  EXPECT_EQ(out.result, ScanOutcome::Result::Refused);
  EXPECT_EQ(out.check.message, "物品不存在或已选择！请重新录入！");
  EXPECT_EQ(lines.filledLines(), std::vector<int>{3});
}

}  // namespace
}  // namespace rx::docs
