// The stock count: the sheet made from the stock book, posting that books exactly the
// differences against the stock at posting time, all or nothing, and deletion that reverses it.
#include <gtest/gtest.h>

#include "data/LedgerCheck.h"
#include "documents/RegisterFixture.h"
#include "documents/kinds/Count.h"
#include "support/TestServer.h"

namespace rx {

namespace {

namespace count = docs::count;
using docs::Kind;

class CountTest : public ::testing::Test, public test::RegisterBed {
 protected:
  CountTest() {
    // Three more articles in storage A: one of another type, one with no stock, one not in A.
    ruler = test::addArticle(db(), "0002", "直尺", "ZC", 3, "办公用品");
    glue = test::addArticle(db(), "1001", "胶水", "JS", 4, "耗材");
    empty = test::addArticle(db(), "0003", "订书机", "DSJ", 20, "办公用品");
    elsewhere = test::addArticle(db(), "0004", "剪刀", "JD", 6, "办公用品");
    test::addStock(db(), ruler, a, 5);
    test::addStock(db(), glue, a, 8);
    test::addStock(db(), empty, a, 0);
    test::addStock(db(), elsewhere, b, 3);
  }

  count::CountSheet sheetOf(std::vector<count::CountLine> lines) {
    count::CountSheet s;
    s.date = "2024-03-10";
    s.storage = a;
    s.storageName = "甲仓库";
    s.counter = "张三";
    s.lines = std::move(lines);
    return s;
  }
  count::CountLine line(qint64 article, std::optional<double> counted) {
    std::optional<count::CountLine> l = count::articleById(db(), a, article);
    EXPECT_TRUE(l.has_value());
    l->counted = counted;
    return *l;
  }
  double stockOf(qint64 article, qint64 storage) {
    return db()
        .scalar("select coalesce(sum(WCount),0) from UWare where AID=? and SID=?",
                {article, storage})
        .toDouble();
  }
  // The count's ledger rows (another kind's document of the day may carry the same number).
  QStringList ledger(const QString& number) {
    QStringList rows;
    const ResultSet rs = db().query(
        "select theType, AID, theIn, theOut from UWList where theNum=? and theType like '盘%' "
        "order by ID",
        {number});
    for (int r = 0; r < rs.size(); ++r)
      rows << QString("%1 %2 %3 %4")
                  .arg(rs.text(r, "theType"), rs.text(r, "AID"), rs.text(r, "theIn"),
                       rs.text(r, "theOut"));
    return rows;
  }
  QString saved(count::CountSheet s) {
    const Check c = count::saveSheet(session(), s);
    EXPECT_FALSE(c.failed()) << c.message.toStdString();
    return s.number;
  }

  qint64 ruler = 0, glue = 0, empty = 0, elsewhere = 0;
};

QStringList codes(const std::vector<count::CountLine>& lines) {
  QStringList c;
  for (const count::CountLine& l : lines) c << l.code + ":" + numberText(l.book);
  return c;
}

TEST_F(CountTest, TheSheetListsTheStoragesArticlesWithTheirBookFiguresByTypeAndCode) {
  // Every article with a stock row in A, sorted by type (耗材 before 办公用品 in pinyin) then code.
  EXPECT_EQ(codes(count::makeSheet(db(), a, {}, false)),
            (QStringList{"0001:20", "0002:5", "0003:0", "1001:8"}));
  EXPECT_EQ(codes(count::makeSheet(db(), a, "耗材", false)), (QStringList{"1001:8"}));
  EXPECT_EQ(codes(count::makeSheet(db(), a, {}, true)),
            (QStringList{"0001:20", "0002:5", "1001:8"}));
  EXPECT_EQ(codes(count::makeSheet(db(), b, {}, false)), (QStringList{"0001:20", "0004:3"}));
  // An article found on a shelf of A but never booked there comes with a book figure of 0.
  const auto found = count::articleByCode(db(), a, "0004");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->book, 0);
  EXPECT_FALSE(count::articleByCode(db(), a, "9999").has_value());
}

// Posting books counted - stock at posting time for every counted line, and nothing else.
TEST_F(CountTest, PostingBooksExactlyTheDifferencesAgainstTheStockAtPostingTime) {
  std::vector<count::CountLine> lines{line(pen, 17),        // less: 3 out
                                      line(ruler, 9),       // more: 4 in
                                      line(glue, 8),        // equal: nothing
                                      line(empty, 0),       // zero counted on zero: nothing
                                      line(elsewhere, 2)};  // added by hand, not in A before: 2 in
  count::CountLine uncounted = line(pen, std::nullopt);
  uncounted.article = test::addArticle(db(), "0005", "橡皮", "XP", 1);
  test::addStock(db(), uncounted.article, a, 6);
  lines.push_back(uncounted);  // not counted: stays 6
  const QString number = saved(sheetOf(lines));

  // Meanwhile 5 rulers are issued: the book said 5, the stock is 0 now, 9 were counted.
  save(Kind::Requisition, 2);  // 2 pens out of A: 18 now, 17 counted
  db().exec("update UWare set WCount=0 where AID=? and SID=?", {ruler, a});
  const std::vector<count::Drift> moved = count::drift(db(), number);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].bookThen, 20);
  EXPECT_EQ(moved[0].bookNow, 18);
  EXPECT_EQ(moved[0].counted, 17);

  ASSERT_FALSE(count::post(session(), number).failed());
  EXPECT_EQ(stockOf(pen, a), 17);
  EXPECT_EQ(stockOf(ruler, a), 9);
  EXPECT_EQ(stockOf(glue, a), 8);
  EXPECT_EQ(stockOf(empty, a), 0);
  EXPECT_EQ(stockOf(elsewhere, a), 2);
  EXPECT_EQ(stockOf(elsewhere, b), 3);
  EXPECT_EQ(stockOf(uncounted.article, a), 6);
  EXPECT_EQ(ledger(number).join(";").toStdString(),
            (QStringList{QString("盘点盘亏 %1 0 1").arg(pen), QString("盘点盘盈 %1 9 0").arg(ruler),
                         QString("盘点盘盈 %1 2 0").arg(elsewhere)})
                .join(";")
                .toStdString());
  // Posted: the sheet is closed for edits and a second posting.
  std::optional<count::CountSheet> s = count::loadSheet(db(), number);
  ASSERT_TRUE(s && s->posted);
  EXPECT_EQ(s->lines[0].difference, -1);
  EXPECT_TRUE(count::saveSheet(session(), *s).failed());
  EXPECT_TRUE(count::post(session(), number).failed());
  EXPECT_EQ(stockOf(pen, a), 17);
}

TEST_F(CountTest, DeletingAPostedCountReversesWhatItBookedAndTheLedgerHolds) {
  const QString number = saved(sheetOf({line(pen, 15), line(ruler, 8)}));
  ASSERT_FALSE(count::post(session(), number).failed());
  expectLedgerHolds();
  // 3 rulers gained can only be taken back while they are there.
  db().exec("update UWare set WCount=1 where AID=? and SID=?", {ruler, a});
  const Check refused = count::remove(session(), number);
  EXPECT_NE(refused.message.indexOf("不能删除"), -1) << refused.message.toStdString();
  EXPECT_EQ(stockOf(pen, a), 15);
  db().exec("update UWare set WCount=8 where AID=? and SID=?", {ruler, a});

  ASSERT_FALSE(count::remove(session(), number).failed());
  EXPECT_EQ(stockOf(pen, a), 20);
  EXPECT_EQ(stockOf(ruler, a), 5);
  EXPECT_FALSE(count::loadSheet(db(), number).has_value());
  expectLedgerHolds();
}

TEST_F(CountTest, PostingIsAllOrNothingWhenAWriteFails) {
  const QString number = saved(sheetOf({line(pen, 15), line(ruler, 8)}));
  const qint64 ledgerBefore = test::count(db(), "UWList");
  test::refuseWrites(db(), "refuse_post", "UPDATE", "UPD", "NEW.theState = '已过账'", "disk full");
  EXPECT_THROW(count::post(session(), number), DbError);
  test::dropRefusal(db(), "refuse_post", "UPD");
  EXPECT_EQ(stockOf(pen, a), 20);
  EXPECT_EQ(stockOf(ruler, a), 5);
  EXPECT_EQ(test::count(db(), "UWList"), ledgerBefore);
  EXPECT_FALSE(count::loadSheet(db(), number)->posted);
  ASSERT_FALSE(count::post(session(), number).failed());
  EXPECT_EQ(stockOf(pen, a), 15);
}

TEST_F(CountTest, TheSheetIsRefusedWhereItWouldMislead) {
  struct Case {
    const char* what;
    std::function<void(count::CountSheet&)> change;
    const char* message;
  };
  const std::vector<Case> cases{
      {"no storage", [](count::CountSheet& s) { s.storage = 0; }, "盘点仓库 不能为空"},
      {"no counter", [](count::CountSheet& s) { s.counter = " "; }, "盘点人 不能为空"},
      {"no lines", [](count::CountSheet& s) { s.lines.clear(); }, "盘点明细 不能为空"},
      {"below zero", [](count::CountSheet& s) { s.lines[0].counted = -1; }, "不能小于0"},
      {"twice", [](count::CountSheet& s) { s.lines.push_back(s.lines[0]); }, "已在第 1 行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    count::CountSheet s = sheetOf({line(pen, 3)});
    c.change(s);
    const Check check = count::saveSheet(session(), s);
    EXPECT_NE(check.message.indexOf(QString::fromUtf8(c.message)), -1)
        << check.message.toStdString();
    EXPECT_TRUE(s.number.isEmpty());
  }
  EXPECT_EQ(test::count(db(), "UPD"), 0);
  std::optional<double> v;
  EXPECT_TRUE(count::parseCounted(session(), "-2", 1, &v).failed());
  EXPECT_TRUE(count::parseCounted(session(), "abc", 1, &v).failed());
  EXPECT_FALSE(count::parseCounted(session(), "", 1, &v).failed());
  EXPECT_FALSE(v.has_value());
  session().settings.theFKC = true;  // negative stock allowed: a negative count is a figure
  EXPECT_FALSE(count::parseCounted(session(), "-2", 1, &v).failed());
  EXPECT_EQ(v, -2);
}

TEST_F(CountTest, AnOpenSheetIsSavedAgainAndContinued) {
  count::CountSheet s = sheetOf({line(pen, std::nullopt), line(ruler, 4)});
  ASSERT_FALSE(count::saveSheet(session(), s).failed());
  const QString number = s.number;
  s.lines[0].counted = 0;
  s.lines[1].counted.reset();
  s.remark = "第二次";
  ASSERT_FALSE(count::saveSheet(session(), s).failed());
  EXPECT_EQ(s.number, number);
  const std::optional<count::CountSheet> again = count::loadSheet(db(), number);
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->posted);
  EXPECT_EQ(again->remark, "第二次");
  ASSERT_EQ(again->lines.size(), 2u);
  EXPECT_EQ(again->lines[0].counted, 0);
  EXPECT_FALSE(again->lines[1].counted.has_value());
  EXPECT_EQ(test::count(db(), "UPD"), 1);
  EXPECT_TRUE(ledger(number).isEmpty());
}

TEST_F(CountTest, TheSheetPrintsWithOrWithoutTheBookFigures) {
  const QString number = saved(sheetOf({line(pen, std::nullopt), line(ruler, std::nullopt)}));
  const report::Report with = count::printSheet(db(), number, true);
  const report::Report without = count::printSheet(db(), number, false);
  const QString all = with.texts().join('|');
  EXPECT_NE(all.indexOf("账面数量"), -1);
  EXPECT_NE(all.indexOf("中性笔"), -1);
  EXPECT_NE(all.indexOf("盘点人签字"), -1);
  EXPECT_EQ(without.texts().join('|').indexOf("账面数量"), -1);
  EXPECT_EQ(without.texts().join('|').indexOf("|20|"), -1);
}

}  // namespace

}  // namespace rx
