/*
 * Runs the master-data list queries for articles, persons and merchants against a test database
 * seeded with four articles. The checks cover name, pinyin and type filters, the optional stock
 * threshold columns and export layout, and pinyin ordering of Chinese text that agrees with a
 * ResultModel title click. Further tests print labels and build a picture list from a list's
 * condition, and delete articles all or nothing. codes() turns a run into the sorted list of
 * article codes, so cases compare sets, not order.
 */
#include <gtest/gtest.h>

#include "data/ResultModel.h"
#include "documents/DocumentPrint.h"
#include "support/TestDb.h"
#include "views/MasterQueries.h"

namespace rx::views {
namespace {

class MasterQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    Db& db = t.db();
    // B01 has a NULL pinyin and a % in its name, to show that an open filter still lists it and
    // that a typed % is taken literally.
    const char* rows[][4] = {{"A01", "办公", "签字笔", "QZB"},
                             {"A02", "办公", "订书机", "DSJ"},
                             {"B01", "电器", "50%折扣灯", nullptr},
                             {"B02", "电器", "台灯", "TD"}};
    for (const auto& r : rows)
      db.exec("insert into UArticle(theNum,AType,AName,thePY) values(?,?,?,?)",
              {r[0], r[1], r[2], r[3] ? QVariant(r[3]) : QVariant()});
  }
  // Sorted so each case compares the set of codes found, whatever order the query returns them in.
  QStringList codes(const query::QueryDescriptor& d, const query::CriteriaValues& v) {
    const ResultSet rs = query::run(t.db(), d, v);
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) out << rs.text(i, "物品编码");
    out.sort();
    return out;
  }
  // Fills the two criteria the article query reads, lookup for the type and name for the name or
  // pinyin text; an empty string leaves that criterion open.
  query::CriteriaValues values(const QString& type, const QString& name) {
    query::CriteriaValues v;
    v["lookup"].text = type;
    v["name"].text = name;
    return v;
  }
  // ID of the article with this code, for the tables keyed by article id.
  qint64 idOf(const char* code) {
    return t.db().query("select ID from UArticle where theNum=?", {code}).integer(0, "ID");
  }
  test::TestDb t;
};

TEST_F(MasterQueries, ArticleNameMatchesNameOrPinyinAnywhereAndEmptyListsEverything) {
  const auto& d = articleQuery(false);
  // "_" matches nothing, so it is no one-character wildcard; the quoted text finds nothing rather
  // than every row, so it reaches the query as a value.
  struct Case {
    const char* type;
    const char* name;
    QStringList expected;
  } cases[] = {
      {"", "", {"A01", "A02", "B01", "B02"}},  // an article without pinyin is listed too
      {"", "灯", {"B01", "B02"}},
      {"", "sj", {"A02"}},  // pinyin, any case, anywhere
      {"", "%", {"B01"}},   // a typed % matches itself
      {"", "_", {}},
      {"", "' OR 1=1 --", {}},
      {"办公", "", {"A01", "A02"}},
      {"电器", "TD", {"B02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.name);
    EXPECT_EQ(codes(d, values(c.type, c.name)), c.expected);
  }
}

TEST_F(MasterQueries, ThresholdColumnsOnlyWithWarnings) {
  // The flag passed to articleQuery adds the stock threshold columns to the result and four
  // columns to the export.
  const ResultSet off = query::run(t.db(), articleQuery(false), values("", ""));
  const ResultSet on = query::run(t.db(), articleQuery(true), values("", ""));
  EXPECT_EQ(off.column("库存预警"), -1);
  EXPECT_GE(on.column("最高库存"), 0);
  EXPECT_EQ(articleQuery(false).exportSpec.columns.size(), 7u);  // with 序号: A to H
  EXPECT_EQ(articleQuery(true).exportSpec.columns.size(), 11u);  // A to L
  EXPECT_TRUE(articleQuery(true).exportSpec.columns[0].keepText);
  EXPECT_EQ(articleQuery(true).exportSpec.title, "物品信息");
}

TEST_F(MasterQueries, PersonsAndSuppliers) {
  t.db().exec("insert into SPerson(theNum,DName,PName,thePY) values('1','财务','张三','ZS')");
  t.db().exec("insert into SPerson(theNum,DName,PName,thePY) values('2','后勤','李四','LS')");
  t.db().exec("insert into UMerchant(MName,MProson,thePY) values('文具店','王五','WJD')");
  t.db().exec("insert into UMerchant(MName,MProson,thePY) values('灯具行',null,'DJH')");
  query::CriteriaValues p;
  p["lookup"].text = "后勤";
  EXPECT_EQ(query::run(t.db(), personQuery(), p).size(), 1);
  p["lookup"].text = "";
  // Lower-case "zs" finds 张三 by the pinyin ZS.
  p["name"].text = "zs";
  EXPECT_EQ(query::run(t.db(), personQuery(), p).text(0, "人员姓名"), "张三");
  query::CriteriaValues m;
  EXPECT_EQ(query::run(t.db(), merchantQuery(), m).size(), 2);  // a NULL contact is listed
  m["contact"].text = "王";
  EXPECT_EQ(query::run(t.db(), merchantQuery(), m).text(0, "商家名称"), "文具店");
  // The person export leaves out the 工号 column.
  for (const auto& c : personQuery().exportSpec.columns) EXPECT_NE(c.field, "工号");
}

// A list ordered by Chinese text in its statement reads in pinyin order, the order a title click
// on that column gives, on either engine.
TEST_F(MasterQueries, StatementOrderOfChineseTextIsTheTitleClickOrder) {
  Db& db = t.db();
  const QStringList names{"新分类", "办公用品", "清洁用品", "文具", "电子产品", "长城",
                          "重庆",   "银行",     "行李",     "Zeta", "abc",      "1号库"};
  // Codes C01 to C12, zero-padded to two digits; each name goes into all three tables, so each
  // query lists the same twelve texts.
  int n = 0;
  for (const QString& name : names) {
    const QString code = QString("C%1").arg(++n, 2, 10, QChar('0'));
    // Empty pinyin, so only the Chinese text itself can decide the order.
    db.exec("insert into UArticle(theNum,AType,AName,thePY) values(?,?,?,'')", {code, name, name});
    db.exec("insert into UMerchant(MName,thePY) values(?,'')", {name});
    db.exec("insert into SPerson(theNum,DName,PName,thePY) values(?,?,'某人','')", {code, name});
  }
  struct Case {
    const query::QueryDescriptor* query;
    const char* column;
  };
  const Case cases[] = {{&articleQuery(false), "物品分类"},

                        {&personQuery(), "部门名称"},
                        {&merchantQuery(), "商家名称"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // The statement's own order is compared with an ascending sortBy on the same column of the
    // same rows.
    const ResultSet rs = query::run(db, *c.query, {});
    QStringList listed, clicked;
    for (int i = 0; i < rs.size(); ++i) listed << rs.text(i, c.column);
    ResultModel m;
    m.setResult(rs);
    m.sortBy(rs.column(c.column), Qt::AscendingOrder);
    for (int i = 0; i < m.rowCount(); ++i) clicked << m.text(i, c.column);
    EXPECT_EQ(listed, clicked);
  }
  // The order itself: by pinyin, Chinese before Latin letters.
  const ResultSet rs = query::run(db, merchantQuery(), {});
  QStringList listed;
  for (int i = 0; i < rs.size(); ++i) listed << rs.text(i, "商家名称");
  EXPECT_EQ(listed.mid(0, 7),
            QStringList({"1号库", "办公用品", "重庆", "电子产品", "清洁用品", "文具", "新分类"}))
      << listed.join(' ').toStdString();
  // Of the twelve names the last two are the Latin ones, lower-case abc before Zeta, so letter
  // case does not decide the order.
  EXPECT_EQ(listed.mid(10), QStringList({"abc", "Zeta"}));
}

TEST_F(MasterQueries, TheLastConditionPrintsTheLabelsOfExactlyTheListedArticles) {
  // conditionOf turns the type and name filters into condition text with parameters; labels
  // printed from it must carry B01 and B02 and not A01.
  const Condition c = conditionOf(articleQuery(false), values("电器", "灯"));
  const report::Report r = report::PrintWPTM(t.db(), c.text, c.params);
  const QString all = r.texts().join('\n');
  EXPECT_TRUE(all.contains("B01"));
  EXPECT_TRUE(all.contains("B02"));
  EXPECT_FALSE(all.contains("A01"));
}

// The thumbnail page of the rows a list shows: exactly those articles, in id order, however many,
// each found by its key rather than by reading every article for every row.
TEST_F(MasterQueries, ThePictureListOfListedArticlesFindsEachByItsKey) {
  {
    Transaction tx(t.db());
    // 1200 more articles, in one transaction, so the list below holds over 500 keys.
    for (int i = 0; i < 1200; ++i)
      t.db().exec("insert into UArticle(theNum,AType,AName) values(?,'办公',?)",
                  {QString("N%1").arg(i), QString("物品%1").arg(i)});
    tx.commit();
  }
  const ResultSet all = t.db().query("select ID from UArticle order by ID");
  QList<qint64> listed, expected;
  // Every second ID from the last row back, each twice: a list that is out of order and holds
  // duplicates.
  for (int i = all.size() - 1; i >= 0; i -= 2)
    listed << all.integer(i, "ID") << all.integer(i, "ID");
  // The same IDs in ascending order, once each: with an even count, stepping back from the last
  // row lands on odd rows, so this loop starts at 1.
  for (int i = all.size() % 2 == 0 ? 1 : 0; i < all.size(); i += 2)
    expected << all.integer(i, "ID");
  ASSERT_GT(expected.size(), 500);
  const Condition c = listedArticles(listed);
  const ResultSet rows = pictureListRows(t.db(), c);
  QList<qint64> shown;
  for (int i = 0; i < rows.size(); ++i) shown << rows.integer(i, "ID");
  EXPECT_EQ(shown, expected);
  if (test::onServer()) return;  // the plan below is the file engine's
  for (const auto& [sql, params] : pictureListStatements(c)) {
    // EXPLAIN QUERY PLAN is SQLite's; each step that reads UArticle must look it up by rowid=?,
    // one key at a time.
    const ResultSet plan = t.db().query("EXPLAIN QUERY PLAN " + sql, params);
    // Each article by its key: not a range of keys, nor all of them.
    for (int i = 0; i < plan.size(); ++i) {
      const QString step = plan.text(i, "detail");
      if (step.contains("UArticle")) {
        EXPECT_TRUE(step.contains("rowid=?")) << step.toStdString();
      }
    }
  }
}

TEST_F(MasterQueries, DeletingListedArticlesTakesTheirStockRowsOrNothing) {
  t.db().exec("insert into UWare(AID,SID,WCount) values(?,1,0)", {idOf("A01")});
  t.db().exec("insert into UWare(AID,SID,WCount) values(?,1,0)", {idOf("A02")});
  t.db().exec("insert into UWare(AID,SID,WCount) values(?,1,2)", {idOf("B02")});
  // One of the listed articles still has stock: none is deleted.
  const auto refused = deleteArticles(t.session(), {idOf("A01"), idOf("B02")});
  ASSERT_TRUE(refused.failed());
  EXPECT_EQ(refused.message, "台灯 有库存，不能删除！");
  // The refusal leaves all four articles and all three stock rows.
  EXPECT_EQ(t.db().query("select * from UArticle").size(), 4);
  EXPECT_EQ(t.db().query("select * from UWare").size(), 3);

  // One of them is named by a live document line: none is deleted either.
  t.db().exec("insert into UOut_LY_Bill(theNum,AID,theCount,theDel) values('1',?,1,0)",
              {idOf("A02")});
  const auto named = deleteArticles(t.session(), {idOf("A01"), idOf("A02")});
  ASSERT_TRUE(named.failed());
  // The message names the article and counts its live lines per document type.
  EXPECT_EQ(named.message,
            t.db().scalar("select AName from UArticle where ID=?", {idOf("A02")}).toString() +
                " 有单据明细（领用出库单 1 条），不能删除！");
  EXPECT_EQ(t.db().query("select * from UArticle").size(), 4);
  // Marking the line deleted with theDel=1 frees A02.
  t.db().exec("update UOut_LY_Bill set theDel=1");

  // Now both go, taking their UWare rows with them; only B02's stock row stays.
  EXPECT_FALSE(deleteArticles(t.session(), {idOf("A01"), idOf("A02")}).failed());
  EXPECT_EQ(codes(articleQuery(false), values("", "")), QStringList({"B01", "B02"}));
  EXPECT_EQ(t.db().query("select * from UWare").size(), 1);
}

TEST_F(MasterQueries, CodeNameIsCodeAndName) {
  EXPECT_EQ(codeName(t.db(), idOf("B02")), "B02 台灯");
  // An unknown ID gives an empty string, not an error.
  EXPECT_EQ(codeName(t.db(), 999), "");
}

}  // namespace
}  // namespace rx::views
