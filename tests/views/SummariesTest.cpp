#include <gtest/gtest.h>

#include "data/ListLoader.h"
#include "documents/RegisterFixture.h"
#include "support/KindNames.h"
#include "views/Summaries.h"

namespace rx::views {
namespace {

using docs::Kind;

struct KindCase {
  Kind document;
  const char* countField;  // the list's quantity field
};

const KindCase kCases[] = {{Kind::Purchase, "数量"},
                           {Kind::Requisition, "领用数量"},
                           {Kind::Loan, "借用数量"},
                           {Kind::WriteOff, "数量"},
                           {Kind::Surplus, "数量"}};

const SummaryDescriptor& listOf(Kind kind) { return summaryList(docs::documentKind(kind)); }
const SummaryDescriptor& statsOf(Kind kind) { return statisticsOf(docs::documentKind(kind)); }

class Summaries : public ::testing::TestWithParam<KindCase> {
 protected:
  test::RegisterBed bed;
};

double total(const ResultSet& r, const QString& field) {
  double t = 0;
  const int c = r.column(field);
  for (const auto& row : r.rows) t += row.at(c).toDouble();
  return t;
}

// Both ends of the date range are inclusive, a live line of a deleted document is not listed, and
// the sums are those of exactly the listed rows.
TEST_P(Summaries, DateRangeIsInclusiveAndSumsMatchTheListedRows) {
  const KindCase k = GetParam();
  bed.save(k.document, 2, QDate(2024, 3, 1));
  bed.save(k.document, 3, QDate(2024, 3, 10));
  const QString gone = bed.save(k.document, 4, QDate(2024, 3, 5));
  bed.db().exec(
      "update " + docs::documentKind(k.document).headerTable + " set theDel=1 where theNum=?",
      {gone});
  const SummaryDescriptor& d = listOf(k.document);
  query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
  v["date"].ticked = true;
  v["date"].from = QDate(2024, 3, 2);
  v["date"].to = QDate(2024, 3, 10);
  ResultSet r = query::run(bed.db(), d.query, v);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(total(r, k.countField), 3);
  QHash<QString, QVariant> s = sums(bed.db(), d, v);
  EXPECT_DOUBLE_EQ(s.value(k.countField).toDouble(), 3);
  EXPECT_DOUBLE_EQ(s.value("金额").toDouble(), total(r, "金额"));

  v["date"].ticked = false;  // all dates: both live documents
  r = query::run(bed.db(), d.query, v);
  EXPECT_EQ(r.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(sums(bed.db(), d, v).value(k.countField).toDouble(), 5);

  v["date"].ticked = true;  // nothing in the range: the sums read 0, not empty
  v["date"].from = v["date"].to = QDate(2023, 1, 1);
  EXPECT_TRUE(query::run(bed.db(), d.query, v).rows.empty());
  s = sums(bed.db(), d, v);
  EXPECT_EQ(s.value("金额"), QVariant(0));
}

// The lists and the statistics find an article by its pinyin code too. Each criterion binds its
// value; a wildcard typed by the clerk is a plain character.
TEST_P(Summaries, NameFindsByPinyinOnListsAndStatistics) {
  const KindCase k = GetParam();
  bed.save(k.document, 2);
  for (const bool lists : {true, false}) {
    const SummaryDescriptor& d = lists ? listOf(k.document) : statsOf(k.document);
    SCOPED_TRACE(d.query.className.toStdString());
    query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
    v["name"].ticked = true;
    v["name"].text = "zxb";
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 1u);
    EXPECT_DOUBLE_EQ(sums(bed.db(), d, v).value(lists ? k.countField : "数量").toDouble(), 2);
    v["name"].text = "中性";
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 1u);
    v["name"].text = "%";
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 0u);
    v["type"].ticked = true;  // a ticked drop-down left empty matches only empty names
    v["name"].ticked = false;
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 0u);
    v["type"].text = "办公用品";
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(FiveKinds, Summaries, ::testing::ValuesIn(kCases), [](const auto& info) {
  return listOf(info.param.document).query.className.mid(4).toStdString();
});

// Under "超出归还天数" the loan list holds the goods still out past their return days (7 here): a
// line exactly 7 days old is not overdue yet, an 8-day-old one is, and one whose whole quantity
// came back is not listed however old (nor counted), while a partly returned one is.
TEST(SummaryLoans, OverdueListsWhatIsStillOutPastItsReturnDays) {
  test::RegisterBed bed;
  bed.save(Kind::Loan, 1, QDate(2024, 3, 3));    // 7 days: not yet
  bed.save(Kind::Loan, 2, QDate(2024, 3, 2));    // 8 days: overdue
  bed.save(Kind::Return, 4, QDate(2024, 2, 1));  // fully back
  const QString part = bed.save(Kind::Loan, 6, QDate(2024, 2, 1));
  bed.db().exec("update UOut_JC_Bill set GHCount=1 where theNum=?", {part});  // 5 still out
  const SummaryDescriptor& d = listOf(Kind::Loan);
  query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
  v["status"].choice = Overdue;
  const ResultSet r = query::run(bed.db(), d.query, v);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(total(r, "借用数量"), 8);
  const auto s = sums(bed.db(), d, v);
  EXPECT_DOUBLE_EQ(s.value("借用数量").toDouble(), 8);
  EXPECT_DOUBLE_EQ(s.value("未还数量").toDouble(), 7);
  EXPECT_DOUBLE_EQ(s.value("归还数量").toDouble(), 1);

  const std::pair<LoanStatus, std::size_t> counts[] = {
      {NotReturned, 3}, {Returned, 1}, {AllLoans, 4}};
  for (const auto& [status, rows] : counts) {
    v["status"].choice = status;
    EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), rows) << status;
  }
  // A day later the 7-day line is overdue too.
  v["status"].choice = Overdue;
  v["status"].today = QDate(2024, 3, 11);
  EXPECT_EQ(query::run(bed.db(), d.query, v).rows.size(), 3u);
}

// Whole days count from the date of a stored date-time: a loan of 18:00 on 1 March with one return
// day is overdue on 3 March (two days on), not only on the 4th.
TEST(SummaryLoans, WholeDaysCountFromTheDatePartOfAStoredTime) {
  test::RegisterBed bed;
  const QString n = bed.save(Kind::Loan, 1, QDate(2024, 3, 1));
  bed.db().exec("update UOut_JC set myDate='2024-03-01 18:00:00' where theNum=?", {n});
  bed.db().exec("update UOut_JC_Bill set theGH=1 where theNum=?", {n});
  const SummaryDescriptor& d = listOf(Kind::Loan);
  query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
  v["status"].choice = Overdue;
  const std::pair<QDate, int> days[] = {{QDate(2024, 3, 2), 0}, {QDate(2024, 3, 3), 1}};
  for (const auto& [today, rows] : days) {
    v["status"].today = today;
    EXPECT_EQ(query::run(bed.db(), d.query, v).size(), rows) << today.toString().toStdString();
  }
}

// The purchase list values each line at the price paid: a later price of the article changes
// neither the rows' 金额 nor the 采购金额 under them.
TEST(SummaryPurchases, TheAmountIsThePricePaid) {
  test::RegisterBed bed;
  bed.save(Kind::Purchase, 2, QDate(2024, 3, 10), 2.0);
  bed.save(Kind::Purchase, 3, QDate(2024, 3, 10), 3.0);
  bed.db().exec("update UArticle set APrice=10 where ID=?", {bed.pen});
  const SummaryDescriptor& d = listOf(Kind::Purchase);
  const query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
  const ResultSet r = query::run(bed.db(), d.query, v);
  EXPECT_DOUBLE_EQ(total(r, "金额"), 2 * 2.0 + 3 * 3.0);
  EXPECT_DOUBLE_EQ(sums(bed.db(), d, v).value("金额").toDouble(), 2 * 2.0 + 3 * 3.0);
}

// The requisition and loan statistics have a row per person, not only per department: two people
// of one department taking the one article are two rows.
TEST(SummaryStatistics, RequisitionsAndLoansGroupByPersonWithinTheDepartment) {
  test::RegisterBed bed;
  for (const Kind kind : {Kind::Requisition, Kind::Loan}) {
    const QString table = docs::documentKind(kind).headerTable;
    bed.save(kind, 1);
    const QString other = bed.save(kind, 2);
    bed.db().exec("update " + table + " set theLYPro='李四' where theNum=?", {other});
    const SummaryDescriptor& d = statsOf(kind);
    SCOPED_TRACE(d.query.className.toStdString());
    const ResultSet r =
        query::run(bed.db(), d.query, query::initialValues(d.query, QDate(2024, 3, 10)));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.text(0, "部门名称"), r.text(1, "部门名称"));
    EXPECT_NE(r.text(0, r.columns.at(1)), r.text(1, r.columns.at(1)));
    EXPECT_DOUBLE_EQ(total(r, "数量"), 3);
  }
}

// Statistics read one value of their first column at a time give the rows of the one statement,
// in its order: values in pinyin order, an empty one, none at all, one only a deleted document
// has, and with a filter that leaves some values without rows.
TEST(SummaryStatistics, ReadInPartsTheyAreTheRowsOfTheWholeStatement) {
  test::RegisterBed bed;
  int partitioned = 0;
  for (const SummaryDescriptor& d : statistics()) {
    if (!d.query.partition) continue;
    ++partitioned;
    SCOPED_TRACE(d.query.className.toStdString());
    const QString column = d.query.partition->column.section(QLatin1Char('.'), 1);
    const Kind* kind = nullptr;
    for (const KindCase& c : kCases)
      if (d.headerTable == QLatin1String(c.document.headerTable)) kind = &c.document;
    ASSERT_NE(kind, nullptr);
    const QVariant values[] = {"行政部", "财务部", "", QVariant(), "办公室", "ABC", "行政部"};
    for (const QVariant& v : values) {
      const QString number = bed.save(*kind, 2, QDate(2024, 3, 5));
      bed.db().exec("update " + d.headerTable + " set " + column + "=? where theNum=?",
                    {v, number});
    }
    const QString gone = bed.save(*kind, 1, QDate(2024, 3, 5));
    bed.db().exec(
        "update " + d.headerTable + " set " + column + "='总务部', theDel=1 where theNum=?",
        {gone});
    query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
    for (int narrowed = 0; narrowed < 2; ++narrowed) {
      if (narrowed) {
        v["type"].ticked = true;
        v["type"].text = "文具";
      }
      const ResultSet whole = query::run(bed.db(), d.query, v);
      const auto parts = query::bindPartitioned(d.query, v);
      ASSERT_TRUE(parts);
      ListLoader loader;
      ResultSet read;
      QObject::connect(&loader, &ListLoader::batchRead, [&read](const ResultSet& b, bool first) {
        if (first) read.columns = b.columns;
        for (const QVariantList& r : b.rows) read.rows.push_back(r);
      });
      loader.start(bed.db(), {}, parts->params, {},
                   ListLoader::Parts{parts->values, parts->sql, parts->nullSql});
      EXPECT_EQ(read.columns, whole.columns);
      EXPECT_EQ(read.rows, whole.rows) << narrowed;
      if (!narrowed) {
        EXPECT_GE(whole.size(), 5);
      }
    }
  }
  EXPECT_GE(partitioned, 1);
}

// The requisition list and statistics only ever hold what has not come back.
TEST(SummaryLoans, RequisitionsFullyReturnedAreNeverListed) {
  test::RegisterBed bed;
  bed.save(Kind::Requisition, 2);
  const QString back = bed.save(Kind::Requisition, 3);
  bed.db().exec("update UOut_LY_Bill set GHCount=theCount where theNum=?", {back});
  for (const SummaryDescriptor* d : {&listOf(Kind::Requisition), &statsOf(Kind::Requisition)}) {
    const query::CriteriaValues v = query::initialValues(d->query, QDate(2024, 3, 10));
    EXPECT_DOUBLE_EQ(
        sums(bed.db(), *d, v).value("领用数量", sums(bed.db(), *d, v).value("数量")).toDouble(), 2);
  }
}

// Statistics group by person, article and price: a purchase keeps the price paid (two prices, two
// rows), the others value the summed quantity at the article's current price.
TEST(SummaryStatistics, GroupsByPriceAndValuesAtTheRightPrice) {
  test::RegisterBed bed;
  bed.save(Kind::Purchase, 2, QDate(2024, 3, 10), 2.0);
  bed.save(Kind::Purchase, 3, QDate(2024, 3, 10), 3.0);
  bed.save(Kind::Purchase, 1, QDate(2024, 3, 10), 2.0);
  bed.save(Kind::WriteOff, 2);
  bed.save(Kind::WriteOff, 3);
  bed.db().exec("update UArticle set APrice=10 where ID=?", {bed.pen});

  const SummaryDescriptor& cg = statsOf(Kind::Purchase);
  const query::CriteriaValues v = query::initialValues(cg.query, QDate(2024, 3, 10));
  ResultSet r = query::run(bed.db(), cg.query, v);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(total(r, "数量"), 6);
  EXPECT_DOUBLE_EQ(total(r, "金额"), 3 * 2.0 + 3 * 3.0);
  EXPECT_DOUBLE_EQ(sums(bed.db(), cg, v).value("金额").toDouble(), 15);

  const SummaryDescriptor& bs = statsOf(Kind::WriteOff);
  r = query::run(bed.db(), bs.query, query::initialValues(bs.query, QDate(2024, 3, 10)));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(total(r, "金额"), 50);
}

// The not-used lists: without the date range, the articles and persons with no live document of
// the kind at all; with it, those without one in the range. A document deleted does not count.
TEST(SummaryStatistics, NotUsedListsWithAndWithoutTheDateRange) {
  test::RegisterBed bed;
  test::addArticle(bed.db(), "0002", "铅笔", "QB", 1);
  test::addPerson(bed.db(), "01", "行政部", "张三", "ZS");
  test::addPerson(bed.db(), "02", "行政部", "李四", "LS");
  bed.save(Kind::Requisition, 1, QDate(2024, 3, 10));  // 张三, the pen
  for (const Kind kind : {Kind::Requisition, Kind::Loan}) {
    const SummaryDescriptor& d = statsOf(kind);
    query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 10));
    auto names = [&](NotUsedKind which, const char* field) {
      const NotUsedList n = notUsed(d, which, v);
      const ResultSet r = bed.db().query(n.statement.sql, n.statement.params);
      QStringList out;
      const int c = r.column(field);
      for (const auto& row : r.rows) out << row.at(c).toString();
      return out;
    };
    const bool requisition = kind == Kind::Requisition;
    SCOPED_TRACE(d.query.className.toStdString());
    EXPECT_EQ(names(NotUsedKind::Articles, "物品名称"),
              requisition ? QStringList{"铅笔"} : QStringList({"中性笔", "铅笔"}));
    EXPECT_EQ(names(NotUsedKind::Persons, "人员姓名"),
              requisition ? QStringList{"李四"} : QStringList({"张三", "李四"}));
    v["date"].ticked = true;
    v["date"].from = v["date"].to = QDate(2024, 3, 9);
    EXPECT_EQ(names(NotUsedKind::Articles, "物品名称"), QStringList({"中性笔", "铅笔"}));
    EXPECT_EQ(names(NotUsedKind::Persons, "人员姓名"), QStringList({"张三", "李四"}));
  }
  EXPECT_EQ(notUsed(statsOf(Kind::Loan), NotUsedKind::Persons, {}).caption, "未借用人员");
}

}  // namespace
}  // namespace rx::views
