// The stock list's statements: filters, warning bands, the text condition, sums and deletion.
#include <gtest/gtest.h>

#include "data/LikePattern.h"
#include "documents/DocFixtures.h"
#include "support/TestDb.h"
#include "views/StockList.h"

namespace rx {
namespace {

using query::CriteriaValues;
using test::addArticle;
using test::addStock;
using test::addStorage;

// Every test starts from a fresh test database holding two storages, a and b.
class StockListTest : public ::testing::Test {
 protected:
  StockListTest() {
    a = addStorage(db(), "甲仓库");
    b = addStorage(db(), "乙仓库");
  }
  Db& db() { return t.db(); }
  // An article with warnings on (min 10, safe 20, max 30) and stock in storage A.
  qint64 warned(const QString& code, double count, const QString& yj = "是") {
    // yj sets the article's warning flag; min 10, safe 20 and max 30 are written straight into
    // UArticle.
    const qint64 id = addArticle(db(), code, "物品" + code, "WP", 2.0);
    db().exec("update UArticle set theYJ=?,YJMin=10,YJMid=20,YJMax=30 where ID=?", {yj, id});
    addStock(db(), id, a, count);
    return id;
  }
  // Criteria as the screen opens for the given warning setting, taking 2024-03-10 as today.
  CriteriaValues values(bool warningsOn = true) {
    return query::initialValues(views::stockList(warningsOn), QDate(2024, 3, 10));
  }
  // Codes of the listed rows in the statement's own order, one per stock row, so an article stored
  // in two places appears twice.
  QStringList codes(const CriteriaValues& v, bool warningsOn = true) {
    const ResultSet rs = query::run(db(), views::stockList(warningsOn), v);
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.text(r, "物品编码");
    return out;
  }
  test::TestDb t;
  qint64 a = 0, b = 0;
};

TEST_F(StockListTest, BandsLeaveNoHoleAtMinimumOrMaximumAndOnlyArticlesWithWarningsOn) {
  // clang-format off
  struct Case { const char* code; double count; const char* yj; int band; };  // band: 4..7, -1 none
  // With min 10, safe 20 and max 30: 5 is under the minimum (band 4); 10 and 15 run from the
  // minimum up to safe stock (band 5); 20 sits at safe stock and falls in no band; 25 and 30 run
  // above safe stock up to the maximum (band 6); 35 is over it (band 7). Rows with warnings off
  // never join a band.
  const Case cases[] = {
      {"A05", 5, "是", 4},  {"A10", 10, "是", 5}, {"A15", 15, "是", 5}, {"A20", 20, "是", -1},
      {"A25", 25, "是", 6}, {"A30", 30, "是", 6}, {"A35", 35, "是", 7}, {"N05", 5, "否", -1},
      {"N35", 35, "否", -1}};
  // clang-format on
  for (const Case& c : cases) warned(c.code, c.count, c.yj);
  // Each band's expected list keeps the cases' order, so the rows must come back in that order.
  for (int band = 4; band <= 7; ++band) {
    CriteriaValues v = values();
    v["stock"].choice = band;
    QStringList expected;
    for (const Case& c : cases)
      if (c.band == band) expected << c.code;
    EXPECT_EQ(codes(v), expected) << "band " << band;
  }
  // No radio chosen (as the screen opens): everything.
  EXPECT_EQ(codes(values()).size(), 9);
}

TEST_F(StockListTest, WithWarningsOffThereAreNoBandsNorThresholdColumns) {
  warned("A05", 5);
  // Without warnings the stock criterion keeps only its four sign choices, and the list loses the
  // four threshold columns.
  const query::QueryDescriptor& off = views::stockList(false);
  const query::Criterion* stock = off.criterion("stock");
  ASSERT_TRUE(stock);
  EXPECT_EQ(stock->choices.size(), 4u);
  const ResultSet rs = query::run(db(), off, values(false));
  EXPECT_EQ(rs.columns,
            QStringList({"ID", "仓库名称", "物品编码", "物品分类", "物品名称", "规格", "单位",
                         "单价", "库存数量", "库存金额", "备注", "AID", "SID"}));
  const ResultSet on = query::run(db(), views::stockList(true), values());
  // With warnings on, those four columns come right after 备注, at positions 11 to 14, ahead of AID.
  EXPECT_EQ(on.columns.mid(11, 4), QStringList({"库存预警", "最低库存", "安全库存", "最高库存"}));
}

// Stocks of 4, 0 and −2 give one article per sign; choices 0 to 3 of the stock criterion are
// greater than, equal to and less than zero, then all.
TEST_F(StockListTest, QuantitySignAndTextConditions) {
  const qint64 cotton = addArticle(db(), "C1", "50%棉手套", "MST", 3.0, "劳保", "大号", "双");
  const qint64 wool = addArticle(db(), "C2", "500棉手套", "MST", 3.0, "劳保");
  const qint64 pen = addArticle(db(), "P_1", "中性笔", "ZXB", 2.0);
  addStock(db(), cotton, a, 4);
  addStock(db(), wool, a, 0);
  addStock(db(), pen, b, -2);
  struct Case {
    int sign;
    QString column, text;
    QStringList expected;
  };
  // 0% matches 50%棉手套 but not 500棉手套, showing % is taken literally; _ likewise matches only P_1.
  const Case cases[] = {
      {0, "物品编码", "", {"C1"}},               // 大于零; an empty text matches every code
      {1, "物品编码", "", {"C2"}},               // 等于零
      {2, "物品编码", "", {"P_1"}},              // 小于零
      {3, "物品编码", "", {"C1", "C2", "P_1"}},  // 全部
      {3, "物品名称", "0%", {"C1"}},             // % is matched as itself
      {3, "物品编码", "_", {"P_1"}},             // and _ too
      {3, "物品名称", "zxb", {"P_1"}},           // the pinyin code, any case
      {3, "规格", "大", {"C1"}},
      {3, "单位", "双", {"C1"}},
      {3, "不是列名", "无此物", {"C1", "C2", "P_1"}},  // a typed column that is none: no condition
  };
  for (const Case& c : cases) {
    CriteriaValues v = values();
    v["stock"].choice = c.sign;
    // The text column is picked by caption; a caption that matches none leaves choice −1, which
    // the last case shows adds no condition.
    const auto& choices = views::stockList(true).criterion("text")->choices;
    v["text"].choice = -1;
    for (int i = 0; i < static_cast<int>(choices.size()); ++i)
      if (choices[static_cast<std::size_t>(i)].caption == c.column) v["text"].choice = i;
    v["text"].text = c.text;
    QStringList got = codes(v);
    // Sorted because the rows come from two storages.
    got.sort();
    EXPECT_EQ(got, c.expected) << c.column.toStdString() << " " << c.text.toStdString();
  }
}

TEST_F(StockListTest, StorageAndTypeFiltersCompareNamesAndNeedAValueWhenTicked) {
  const qint64 twin = addStorage(db(), "甲仓库");  // a second storage of the same name
  const qint64 pen = addArticle(db(), "P1", "中性笔", "ZXB", 2.0, "办公用品");
  const qint64 glove = addArticle(db(), "G1", "手套", "ST", 3.0, "劳保");
  addStock(db(), pen, a, 1);
  addStock(db(), pen, twin, 2);
  addStock(db(), pen, b, 3);
  addStock(db(), glove, b, 4);
  // The storage filter takes an ID but compares names: choosing the twin lists the pen in both
  // storages called 甲仓库, but not its row in b.
  CriteriaValues v = values();
  v["storage"].ticked = true;
  v["storage"].text = QString::number(twin);
  EXPECT_EQ(codes(v), QStringList({"P1", "P1"}));
  v["type"].ticked = true;
  v["type"].text = "劳保";
  // Type 劳保 together with storage 甲仓库 matches nothing, since the gloves are only in b.
  EXPECT_TRUE(codes(v).isEmpty());
  v["storage"].ticked = false;
  EXPECT_EQ(codes(v), QStringList({"G1"}));

  const query::QueryDescriptor& d = views::stockList(true);
  v["type"].text.clear();
  // A ticked type left empty fails the check and names the control to focus.
  Check c = query::checkCriteria(d, v);
  EXPECT_EQ(c.message, "请选择 物品分类！");
  EXPECT_EQ(c.focus, "DBLookupComboBox2");
  v["storage"].ticked = true;
  v["storage"].text.clear();
  // With both filters ticked and empty, the storage message wins, so storage is checked before
  // type.
  EXPECT_EQ(query::checkCriteria(d, v).message, "请选择 仓库名称！");
  v["storage"].ticked = v["type"].ticked = false;  // unticked filters need nothing
  EXPECT_FALSE(query::checkCriteria(d, v).failed());
}

TEST_F(StockListTest, OrderChoiceReplacesTheDefaultOrder) {
  // Stocks of 1, 5 and 3 make quantity order differ from code order.
  const qint64 p = addArticle(db(), "B", "乙物", "YW", 1.0);
  const qint64 q = addArticle(db(), "A", "甲物", "JW", 1.0);
  const qint64 r = addArticle(db(), "C", "丙物", "BW", 1.0);
  addStock(db(), p, a, 1);
  addStock(db(), q, a, 5);
  addStock(db(), r, a, 3);
  CriteriaValues v = values();
  const auto& orders = views::stockList(true).criterion("order")->choices;
  const auto orderBy = [&](const QString& caption) {
    v["order"].choice = -1;
    for (int i = 0; i < static_cast<int>(orders.size()); ++i)
      if (orders[static_cast<std::size_t>(i)].caption == caption) v["order"].choice = i;
    return codes(v);
  };
  EXPECT_EQ(orderBy("库存数量"), QStringList({"A", "C", "B"}));  // most first
  EXPECT_EQ(orderBy("物品编码"), QStringList({"A", "B", "C"}));
  v["order"].choice = 4;  // 物品名称
  const query::BoundStatement s =
      query::bind(views::stockList(true), views::stockList(true).statement, v);
  // The chosen order replaces the default rather than adding to it: there is exactly one order by,
  // and names sort by the pinyin collation.
  EXPECT_TRUE(s.sql.endsWith(" order by AName COLLATE pinyin")) << s.sql.toStdString();
  EXPECT_EQ(s.sql.count("order by"), 1);
}

// Storage a holds 3 pens at 2.5 and 2 pencils at 1000, giving quantity 5 and amount 7.5 + 2000 =
// 2,007.50; the 7 pencils in b are neither listed nor summed. Quantity shows no decimals, amount
// two decimals with grouping.
TEST_F(StockListTest, SumsAreThoseOfTheListedRows) {
  const qint64 p = addArticle(db(), "P1", "中性笔", "ZXB", 2.5);
  const qint64 q = addArticle(db(), "P2", "铅笔", "QB", 1000.0);
  addStock(db(), p, a, 3);
  addStock(db(), q, a, 2);
  addStock(db(), q, b, 7);
  CriteriaValues v = values();
  v["storage"].ticked = true;
  v["storage"].text = QString::number(a);
  const views::StockTotals t = views::stockTotals(db(), views::stockList(true), v);
  EXPECT_EQ(t.quantity, "5");
  EXPECT_EQ(t.amount, "2,007.50");
  v["storage"].text = "999";  // nothing listed: zeros
  const views::StockTotals none = views::stockTotals(db(), views::stockList(true), v);
  EXPECT_EQ(none.quantity, "0");
  EXPECT_EQ(none.amount, "0.00");
}

// Both pencil rows hold zero, so choice 1 lists exactly those two; deleting them leaves only the
// pen's row and writes nothing to UWList.
TEST_F(StockListTest, DeletingTheListedRowsLeavesTheOthersAndWritesNoLedger) {
  const qint64 p = addArticle(db(), "P1", "中性笔", "ZXB", 2.5);
  const qint64 q = addArticle(db(), "Q1", "铅笔", "QB", 1.0);
  addStock(db(), p, a, 3);
  addStock(db(), q, a, 0);
  addStock(db(), q, b, 0);
  CriteriaValues v = values();
  v["stock"].choice = 1;  // 等于零
  const ResultSet listed = query::run(db(), views::stockList(true), v);
  QList<qint64> ids;
  for (int r = 0; r < listed.size(); ++r) ids << listed.integer(r, "ID");
  EXPECT_FALSE(views::deleteStockRows(db(), ids).failed());
  EXPECT_EQ(test::count(db(), "UWare"), 1);
  EXPECT_EQ(db().scalar("select AID from UWare").toLongLong(), p);
  EXPECT_EQ(test::count(db(), "UWList"), 0);
}

// Any nonzero quantity, 0.5 or −3, blocks deletion; the refusal names each such row as storage,
// article, quantity and unit, joined by 、.
TEST_F(StockListTest, RowsThatHoldStockOfAnySignAreNotDeletedAndAreNamed) {
  const qint64 p = addArticle(db(), "P1", "中性笔", "ZXB", 2.5, "", "", "支");
  const qint64 q = addArticle(db(), "Q1", "铅笔", "QB", 1.0, "", "", "支");
  const qint64 r = addArticle(db(), "R1", "橡皮", "XP", 1.0, "", "", "块");
  addStock(db(), p, a, 0);
  addStock(db(), q, a, 0.5);
  addStock(db(), q, b, -3);
  addStock(db(), r, b, 0);
  const auto idOf = [&](qint64 aid, qint64 sid) {
    return db().scalar("select ID from UWare where AID=? and SID=?", {aid, sid}).toLongLong();
  };
  struct Case {
    QList<qint64> ids;
    const char* refusal;
  };
  // The second and third cases mix zero rows with blocked ones, and the count after each shows
  // that the zero rows stay too.
  const std::vector<Case> cases{
      {{idOf(q, a)}, "库存不为零（甲仓库 铅笔 0.5支），不能删除！"},
      {{idOf(p, a), idOf(q, b), idOf(r, b)}, "库存不为零（乙仓库 铅笔 -3支），不能删除！"},
      {{idOf(q, a), idOf(p, a), idOf(q, b)},
       "库存不为零（甲仓库 铅笔 0.5支、乙仓库 铅笔 -3支），不能删除！"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(views::deleteStockRows(db(), c.ids).message, QString::fromUtf8(c.refusal));
    EXPECT_EQ(test::count(db(), "UWare"), 4);  // a refusal deletes none of the rows
  }
  // Once only zero rows are named, both go, leaving the two nonzero rows.
  EXPECT_FALSE(views::deleteStockRows(db(), {idOf(p, a), idOf(r, b)}).failed());
  EXPECT_EQ(test::count(db(), "UWare"), 2);
}

}  // namespace
}  // namespace rx
