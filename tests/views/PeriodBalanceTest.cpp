// The period balance report: its movement columns follow the kinds' declarations, the figures of
// every article add up (opening + received − issued = closing, in quantity and value) over random
// periods of a generated history, the closing of today is the stock book, and closed months give
// the same figures as the whole ledger.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>

#include "data/MonthClose.h"
#include "data/MonthSums.h"
#include "views/PeriodBalance.h"
#include "views/PeriodFixture.h"

namespace rx::views {
namespace {

using docs::Kind;

QStringList captions(LedgerColumn side) {
  QStringList c;
  for (const PeriodColumn& col : periodColumns())
    if (col.side == side) c << col.caption;
  return c;
}

int columnOf(const QString& caption) {
  const auto& cols = periodColumns();
  for (std::size_t k = 0; k < cols.size(); ++k)
    if (cols[k].caption == caption) return static_cast<int>(k);
  ADD_FAILURE() << "no column " << caption.toStdString();
  return 0;
}

const PeriodLine* lineOf(const PeriodBalance& b, qint64 article) {
  for (const PeriodLine& l : b.lines)
    if (l.article == article) return &l;
  return nullptr;
}

TEST(PeriodColumns, AreTheKindsSaveTextsAndTheImportWithACatchAllPerSide) {
  EXPECT_EQ(captions(LedgerColumn::In), QStringList({"采购入库", "归还入库", "调拨入库", "报溢入库",
                                                     "盘盈", "导入", "其他入库"}));
  EXPECT_EQ(captions(LedgerColumn::Out),
            QStringList({"领用出库", "借用出库", "调拨出库", "报损出库", "盘亏", "其他出库"}));
  for (const PeriodColumn& c : periodColumns())
    EXPECT_EQ(c.betweenStorages, c.caption.startsWith("调拨")) << c.caption.toStdString();
}

// One movement of a kind in the period, after an opening stock of 100 in each storage: the column
// it nets into and by how much, in storage 甲, and with every storage chosen.
struct MovementCase {
  const char* name;
  std::function<void(test::PeriodBed&, const QDate&)> move;
  const char* column;
  double inA;    // the column's figure in storage 甲
  double inAll;  // with every storage
};

TEST(PeriodBalanceTest, EachMovementNetsIntoItsKindsColumn) {
  using A = MovementAction;
  // clang-format off
  const std::vector<MovementCase> cases{
      {"purchase", [](auto& b, auto d) { b.book(Kind::Purchase, A::Save, b.articles[0], b.storages[0], 5, d, 12); }, "采购入库", 5, 5},
      {"purchase deleted", [](auto& b, auto d) {
         b.book(Kind::Purchase, A::Save, b.articles[0], b.storages[0], 5, d, 12);
         b.book(Kind::Purchase, A::Delete, b.articles[0], b.storages[0], 5, d); }, "采购入库", 0, 0},
      {"purchase corrected", [](auto& b, auto d) {
         b.book(Kind::Purchase, A::Save, b.articles[0], b.storages[0], 5, d, 12);
         b.book(Kind::Purchase, A::Correct, b.articles[0], b.storages[0], 5, d, 12, 0, 3); }, "采购入库", 3, 3},
      {"requisition corrected", [](auto& b, auto d) {
         b.book(Kind::Requisition, A::Save, b.articles[0], b.storages[0], 4, d);
         b.book(Kind::Requisition, A::Correct, b.articles[0], b.storages[0], 4, d, 0, 0, 6); }, "领用出库", 6, 6},
      {"loan", [](auto& b, auto d) { b.book(Kind::Loan, A::Save, b.articles[0], b.storages[0], 2, d); }, "借用出库", 2, 2},
      {"return", [](auto& b, auto d) { b.book(Kind::Return, A::Save, b.articles[0], b.storages[0], 2, d); }, "归还入库", 2, 2},
      {"write-off", [](auto& b, auto d) { b.book(Kind::WriteOff, A::Save, b.articles[0], b.storages[0], 1.5, d); }, "报损出库", 1.5, 1.5},
      {"surplus", [](auto& b, auto d) { b.book(Kind::Surplus, A::Save, b.articles[0], b.storages[0], 3, d, 9); }, "报溢入库", 3, 3},
      {"transfer out", [](auto& b, auto d) { b.book(Kind::Transfer, A::Save, b.articles[0], b.storages[0], 7, d, 0, b.storages[1]); }, "调拨出库", 7, 0},
      {"transfer in", [](auto& b, auto d) { b.book(Kind::Transfer, A::Save, b.articles[0], b.storages[1], 7, d, 0, b.storages[0]); }, "调拨入库", 7, 0},
      {"transfer deleted", [](auto& b, auto d) {
         b.book(Kind::Transfer, A::Save, b.articles[0], b.storages[1], 7, d, 0, b.storages[0]);
         b.book(Kind::Transfer, A::Delete, b.articles[0], b.storages[1], 7, d, 0, b.storages[0]); }, "调拨入库", 0, 0},
      {"import", [](auto& b, auto d) { b.import(b.articles[0], b.storages[0], 4, d, 11); }, "导入", 4, 4},
      {"stock correction up", [](auto& b, auto d) { b.correct(b.articles[0], b.storages[0], 104, d); }, "其他入库", 4, 4},
      {"stock correction down", [](auto& b, auto d) { b.correct(b.articles[0], b.storages[0], 97, d); }, "其他出库", 3, 3},
  };
  // clang-format on
  const QDate before(2024, 2, 28), day(2024, 3, 5);
  for (const MovementCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    test::PeriodBed bed;
    for (qint64 s : bed.storages) bed.import(bed.articles[0], s, 100, before, 10);
    mc.move(bed, day);
    PeriodCriteria c{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const PeriodBalance all = periodBalance(bed.db(), c);
    c.storage = QString::number(bed.storages[0]);
    const PeriodBalance inA = periodBalance(bed.db(), c);
    const int k = columnOf(mc.column);
    for (const auto& [b, want] : {std::pair{&inA, mc.inA}, std::pair{&all, mc.inAll}}) {
      ASSERT_EQ(b->lines.size(), 1u);
      const PeriodLine& l = b->lines[0];
      EXPECT_DOUBLE_EQ(l.moved[static_cast<std::size_t>(k)], want);
      double in = 0, out = 0;
      for (std::size_t j = 0; j < l.moved.size(); ++j) {
        if (static_cast<int>(j) != k) {
          EXPECT_EQ(l.moved[j], 0) << j;
        }
        (periodColumns()[j].side == LedgerColumn::In ? in : out) += l.moved[j];
      }
      EXPECT_NEAR(l.openQty + in - out, l.closeQty, 1e-9);
    }
    EXPECT_DOUBLE_EQ(inA.lines[0].openQty, 100);
    EXPECT_DOUBLE_EQ(all.lines[0].openQty, 300);
    EXPECT_DOUBLE_EQ(inA.lines[0].openAmount, 1000);
  }
}

// Running totals far larger than a month's figures take nothing from them: the months after a
// large purchase show their small quantities and amounts as the ledger does, in the figures and in
// the grid (0.1 + 0.2 is 0.3; 0.015 is 0.02, not 0.01).
TEST(PeriodBalanceTest, LargeRunningTotalsLeaveTheSmallFiguresOfLaterMonthsAsTheLedgerHasThem) {
  test::PeriodBed bed;
  bed.session().myLoginDate = "2024-04-10";
  const auto purchase = [&](double quantity, const QDate& day, double price) {
    bed.book(Kind::Purchase, MovementAction::Save, bed.articles[0], bed.storages[0], quantity, day,
             price);
  };
  purchase(123456789.7, {2024, 1, 10}, 1000.01);
  purchase(0.1, {2024, 2, 10}, 0.05);
  purchase(0.2, {2024, 2, 11}, 0.05);
  purchase(0.1, {2024, 3, 10}, 0.05);
  for (const char* month : {"2024-01", "2024-02", "2024-03"})
    ASSERT_FALSE(closing::closeMonth(bed.session(), month).failed()) << month;
  for (const auto& [from, to] : {std::pair{QDate(2024, 2, 1), QDate(2024, 2, 29)},
                                 std::pair{QDate(2024, 2, 1), QDate(2024, 3, 31)},
                                 std::pair{QDate(2024, 3, 1), QDate(2024, 3, 31)}}) {
    SCOPED_TRACE(from.toString("yyyy-MM-dd").toStdString());
    const PeriodCriteria c{from, to};
    const PeriodBalance fast = periodBalance(bed.db(), c),
                        slow = periodBalanceFromLedger(bed.db(), c);
    ASSERT_EQ(fast.lines.size(), 1u);
    EXPECT_EQ(fast.lines[0].moved, slow.lines[0].moved);
    EXPECT_NEAR(fast.lines[0].inAmount, slow.lines[0].inAmount, 1e-12);
    EXPECT_EQ(periodRows(fast, false).rows, periodRows(slow, false).rows);
  }
  EXPECT_EQ(lineOf(periodBalance(bed.db(), {{2024, 2, 1}, {2024, 2, 29}}), bed.articles[0])
                ->moved[static_cast<std::size_t>(columnOf("采购入库"))],
            0.3);
}

class PeriodHistoryTest : public ::testing::Test, public test::PeriodBed {
 protected:
  void SetUp() override { generate(first, 120, 7); }
  const QDate first{2024, 1, 1};
  const QDate last = first.addDays(119);

  // The same articles in the same order with the same figures: quantities as rounded, amounts
  // to far below the cent.
  static void expectSameLines(const PeriodBalance& fast, const PeriodBalance& slow) {
    ASSERT_EQ(fast.lines.size(), slow.lines.size());
    for (std::size_t j = 0; j < fast.lines.size(); ++j) {
      const PeriodLine &f = fast.lines[j], &w = slow.lines[j];
      EXPECT_EQ(f.article, w.article);
      EXPECT_EQ(f.code, w.code);
      EXPECT_EQ(f.openQty, w.openQty);
      EXPECT_EQ(f.closeQty, w.closeQty);
      EXPECT_NEAR(f.openAmount, w.openAmount, 1e-6);
      EXPECT_NEAR(f.closeAmount, w.closeAmount, 1e-6);
      EXPECT_NEAR(f.inAmount, w.inAmount, 1e-6);
      EXPECT_NEAR(f.outAmount, w.outAmount, 1e-6);
      EXPECT_EQ(f.moved, w.moved);
    }
  }
  // Every line adds up: opening + received − issued = closing, in quantity and in value.
  static void expectAddsUp(const PeriodBalance& b) {
    for (const PeriodLine& l : b.lines) {
      double in = 0, out = 0;
      for (std::size_t k = 0; k < l.moved.size(); ++k)
        (periodColumns()[k].side == LedgerColumn::In ? in : out) += l.moved[k];
      EXPECT_NEAR(l.openQty + in - out, l.closeQty, 1e-9) << l.code.toStdString();
      EXPECT_NEAR(l.openAmount + l.inAmount - l.outAmount, l.closeAmount, 1e-6)
          << l.code.toStdString();
    }
  }
  // The grid rows as the screen builds them from the report read in parts, the first part
  // `first` articles long.
  ResultSet rowsInParts(const PeriodCriteria& c, int first) {
    PeriodRows rows(c.byType);
    ResultSet got = rows.add({});
    periodBalanceInParts(db(), c, first, [&](PeriodBalance&& part) {
      for (QVariantList& r : rows.add(part.lines).rows) got.rows.push_back(std::move(r));
      return true;
    });
    for (QVariantList& r : rows.finish().rows) got.rows.push_back(std::move(r));
    return got;
  }
  struct Range {
    QDate from, to;
  };
  // The report with closed months gives the whole ledger's figures and grid for the ranges, for
  // every storage and each one, with the article criteria.
  void expectLikeTheLedger(const std::vector<Range>& ranges, const char* when) {
    for (const Range& range : ranges)
      for (int filter = 0; filter < 3; ++filter)
        for (const QString& s : storageChoices()) {
          SCOPED_TRACE((QString(when) + " " + range.from.toString("yyyy-MM-dd") + " " +
                        range.to.toString("yyyy-MM-dd") + " " + s + " " + QString::number(filter))
                           .toStdString());
          PeriodCriteria c{range.from, range.to, s};
          c.type = filter == 1 ? "清洁用品" : "";
          c.text = filter == 2 ? "WP" : "";
          c.byType = filter == 1;
          const PeriodBalance fast = periodBalance(db(), c);
          const PeriodBalance slow = periodBalanceFromLedger(db(), c);
          expectSameLines(fast, slow);
          expectAddsUp(fast);
          // The grid shows the same: quantities as rounded, amounts to the cent.
          const ResultSet whole = periodRows(fast, c.byType);
          EXPECT_EQ(whole.rows, periodRows(slow, c.byType).rows);
          // Read in parts (the first splitting a type, the second, or taking every article),
          // the rows are the same, subtotals included.
          for (int first : {1, 4, 6}) EXPECT_EQ(rowsInParts(c, first).rows, whole.rows) << first;
        }
  }
  QStringList storageChoices() const {
    QStringList s{QString()};
    for (qint64 id : storages) s << QString::number(id);
    return s;
  }
};

TEST_F(PeriodHistoryTest, OpeningPlusInMinusOutIsClosingForRandomPeriods) {
  std::mt19937 rng(11);
  for (int i = 0; i < 12; ++i) {
    const QDate from = first.addDays(static_cast<int>(rng() % 110));
    const QDate to = from.addDays(static_cast<int>(rng() % 40));
    for (const QString& s : storageChoices()) {
      SCOPED_TRACE(
          (from.toString("yyyy-MM-dd") + " " + to.toString("yyyy-MM-dd") + " " + s).toStdString());
      PeriodCriteria c{from, to, s};
      const PeriodBalance b = periodBalance(db(), c);
      EXPECT_FALSE(b.lines.empty());
      EXPECT_FALSE(b.estimated);
      expectAddsUp(b);
      // The next period opens with what this one closed.
      const PeriodBalance next = periodBalance(db(), {to.addDays(1), to.addDays(20), s});
      for (const PeriodLine& l : b.lines) {
        const PeriodLine* n = lineOf(next, l.article);
        ASSERT_TRUE(n || (l.closeQty == 0 && std::fabs(l.closeAmount) < 0.005));
        if (!n) continue;
        EXPECT_NEAR(n->openQty, l.closeQty, 1e-9);
        EXPECT_NEAR(n->openAmount, l.closeAmount, 1e-6);
      }
    }
  }
}

TEST_F(PeriodHistoryTest, ClosingOfTodayIsTheStockBookAndAmountsSumExactly) {
  for (const QString& s : storageChoices()) {
    const PeriodBalance b = periodBalance(db(), {first.addDays(30), last, s});
    ASSERT_EQ(b.lines.size(), articles.size());
    for (const PeriodLine& l : b.lines) {
      const double book = db().scalar("select sum(WCount) from UWare where AID=?" +
                                          QString(s.isEmpty() ? " and ?=''" : " and SID=?"),
                                      {l.article, s})
                              .toDouble();
      EXPECT_NEAR(l.closeQty, book, 1e-9) << l.code.toStdString();
      const double value =
          db().scalar(
                  "select sum(CASE WHEN theIn<>0 THEN CostAmount ELSE -CostAmount END) from UWList "
                  "where AID=?" +
                      QString(s.isEmpty() ? " and ?=''" : " and SID=?"),
                  {l.article, s})
              .toDouble();
      EXPECT_NEAR(l.closeAmount, value, 1e-6);
    }
    // The sum of the period's amounts is the difference of its opening and closing values.
    double open = 0, in = 0, out = 0, close = 0;
    for (const PeriodLine& l : b.lines) {
      open += l.openAmount;
      in += l.inAmount;
      out += l.outAmount;
      close += l.closeAmount;
    }
    EXPECT_NEAR(open + in - out, close, 1e-6);
  }
}

TEST_F(PeriodHistoryTest, ClosedMonthsGiveTheSameFiguresAsTheWholeLedger) {
  // Close January and February: the figures of every article and storage at each month's end.
  for (const QString& month : {QString("2024-01"), QString("2024-02")}) {
    const QDate start = QDate::fromString(month + "-01", "yyyy-MM-dd");
    db().exec("insert into USFC_Month(theMonth,UName,theDate) values(?,'管理员','2024-03-01')",
              {month});
    for (qint64 s : storages) {
      const PeriodBalance b = periodBalanceFromLedger(
          db(), {start, start.addMonths(1).addDays(-1), QString::number(s)});
      for (const PeriodLine& l : b.lines)
        db().exec("insert into USFC_Close(theMonth,SID,AID,theCount,theAmount) values(?,?,?,?,?)",
                  {month, s, l.article, l.closeQty, l.closeAmount});
    }
  }
  std::mt19937 rng(5);
  for (int i = 0; i < 8; ++i) {
    const QDate from = QDate(2024, 3, 1).addDays(static_cast<int>(rng() % 50));
    const QDate to = from.addDays(static_cast<int>(rng() % 30));
    for (const QString& s : storageChoices()) {
      PeriodCriteria c{from, to, s};
      c.type = i % 3 == 0 ? "清洁用品" : "";
      c.text = i % 4 == 1 ? "WP" : "";
      const PeriodBalance fast = periodBalance(db(), c);
      const PeriodBalance slow = periodBalanceFromLedger(db(), c);
      EXPECT_EQ(fast.baseMonth, "2024-02");
      expectSameLines(fast, slow);
      expectAddsUp(fast);
    }
  }
  // The stored figures are what the fast path reads: a changed closing figure shows.
  db().exec("update USFC_Close set theAmount=theAmount+1000 where theMonth='2024-02' and AID=?",
            {articles[0]});
  const PeriodBalance changed = periodBalance(db(), {QDate(2024, 3, 1), last});
  const PeriodBalance ledger = periodBalanceFromLedger(db(), {QDate(2024, 3, 1), last});
  EXPECT_NEAR(lineOf(changed, articles[0])->openAmount - lineOf(ledger, articles[0])->openAmount,
              1000.0 * static_cast<double>(storages.size()), 1e-6);
}

// Months closed as the month closing closes them: the report reads the closed months wholly
// inside the period from their stored figures and the days around them from the ledger, and
// gives the whole ledger's figures for periods starting and ending inside closed months, spanning
// closed and open months, for every storage and one, with the article criteria, and after the
// last closed month is reopened.
TEST_F(PeriodHistoryTest, ClosedMonthsInsideThePeriodGiveTheSameFiguresAsTheWholeLedger) {
  session().myLoginDate = "2024-04-30";
  for (const char* month : {"2024-01", "2024-02", "2024-03"})
    ASSERT_FALSE(closing::closeMonth(session(), month).failed()) << month;
  const std::vector<Range> ranges{
      {{2024, 2, 1}, {2024, 3, 31}},   // closed months exactly
      {{2024, 1, 1}, {2024, 2, 29}},   // from the first closed month: no month before it
      {{2024, 1, 15}, {2024, 3, 31}},  // starts inside a closed month
      {{2024, 2, 1}, {2024, 3, 20}},   // ends inside one
      {{2024, 1, 10}, {2024, 3, 20}},  // both, one whole month between
      {{2024, 2, 1}, {2024, 4, 20}},   // closed, then open
      {{2024, 2, 10}, {2024, 4, 29}},  // inside a closed month to the open one
      {{2023, 12, 1}, {2024, 4, 29}},  // from before the history to today
      {{2024, 2, 5}, {2024, 2, 20}},   // inside one closed month
      {{2024, 4, 1}, {2024, 4, 29}},   // after the closed months
  };
  expectLikeTheLedger(ranges, "closed");
  ASSERT_FALSE(closing::reopenMonth(session()).failed());
  expectLikeTheLedger(ranges, "March reopened");

  // The stored movements are what is read: a changed figure of February shows in the months
  // around it, not in those after it; for one storage as stored, for every storage through the
  // rows per article, made again from the stored figures and movements as the closing makes them.
  ASSERT_FALSE(closing::closeMonth(session(), "2024-03").failed());
  const auto purchases = [&](const QDate& from, const QDate& to, const QString& storage) {
    return lineOf(periodBalance(db(), {from, to, storage}), articles[0])
        ->moved[static_cast<std::size_t>(columnOf("采购入库"))];
  };
  const QString one = QString::number(storages[0]);
  std::map<QString, std::array<double, 3>> before;
  for (const QString& s : {QString(), one})
    before[s] = {purchases({2024, 1, 1}, {2024, 3, 31}, s), purchases({2024, 3, 1}, last, s),
                 purchases({2024, 4, 1}, last, s)};
  db().exec(
      "insert into USFC_Move(theMonth,SID,AID,theColumn,theQty,theAmount) "
      "values('2024-02',?,?,?,7,70)",
      {storages[0], articles[0],
       periodColumns()[static_cast<std::size_t>(columnOf("采购入库"))].key()});
  db().exec("delete from USFC_Sum");
  EXPECT_EQ(closing::storeClosedSums(db()), 3 * static_cast<qint64>(articles.size()));
  for (const QString& s : {QString(), one}) {
    SCOPED_TRACE(s.toStdString());
    EXPECT_DOUBLE_EQ(purchases({2024, 1, 1}, {2024, 3, 31}, s), before[s][0] + 7);
    EXPECT_DOUBLE_EQ(purchases({2024, 3, 1}, last, s), before[s][1]);
    EXPECT_DOUBLE_EQ(purchases({2024, 4, 1}, last, s), before[s][2]);
  }
}

// Months closed across the turn of a year: each January opens its year with the December's
// closing figures, so ranges from a January, across the turn and of whole years read their
// months' rows year by year, and still give the whole ledger's figures.
class PeriodAcrossYearsTest : public PeriodHistoryTest {
 protected:
  void SetUp() override { generate({2023, 11, 1}, 150, 9); }
};

TEST_F(PeriodAcrossYearsTest, ClosedMonthsAcrossTheTurnOfAYearGiveTheWholeLedgersFigures) {
  session().myLoginDate = "2024-03-29";
  for (const char* month : {"2023-11", "2023-12", "2024-01", "2024-02"})
    ASSERT_FALSE(closing::closeMonth(session(), month).failed()) << month;
  expectLikeTheLedger(
      {
          {{2023, 11, 1}, {2024, 2, 29}},   // every closed month, across the turn
          {{2024, 1, 1}, {2024, 2, 29}},    // from a January: the year's opening
          {{2024, 1, 1}, {2024, 1, 31}},    // a January alone
          {{2023, 12, 1}, {2024, 1, 31}},   // a December and the January after
          {{2023, 12, 1}, {2023, 12, 31}},  // a December alone
          {{2024, 2, 1}, {2024, 3, 20}},    // the last closed month, then open days
          {{2023, 12, 15}, {2024, 2, 10}},  // inside closed months at both ends
          {{2023, 11, 10}, {2024, 3, 25}},  // from inside the first closed month to today
          {{2023, 10, 1}, {2024, 1, 31}},   // from before the history
      },
      "across the turn");
}

TEST_F(PeriodHistoryTest, MonthEndValuesAreTheClosingValuesOfEachMonth) {
  const PeriodCriteria c{QDate(2024, 1, 10), last, QString::number(storages[1])};
  const std::vector<MonthValue> values = monthEndValues(db(), c);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values.front().month, "2024-01");
  for (const MonthValue& v : values) {
    const QDate start = QDate::fromString(v.month + "-01", "yyyy-MM-dd");
    const QDate end = std::min(start.addMonths(1).addDays(-1), c.to);
    double close = 0;
    for (const PeriodLine& l : periodBalance(db(), {start, end, c.storage}).lines)
      close += l.closeAmount;
    EXPECT_NEAR(v.value, close, 1e-6) << v.month.toStdString();
  }
}

TEST_F(PeriodHistoryTest, RowsGroupByTypeWithSubtotalsAndEndWithTheTotal) {
  PeriodCriteria c{QDate(2024, 2, 1), QDate(2024, 2, 29)};
  c.byType = true;
  const PeriodBalance b = periodBalance(db(), c);
  const ResultSet rs = periodRows(b, true);
  ASSERT_EQ(rs.size(), static_cast<int>(b.lines.size()) + 3);  // two subtotals and the total
  EXPECT_EQ(rs.text(3, "物品名称"), "小计");
  EXPECT_EQ(rs.text(3, "物品分类"), rs.text(0, "物品分类"));
  EXPECT_EQ(rs.text(rs.size() - 1, "物品编码"), "合计");
  double close = 0, sub = 0;
  for (const PeriodLine& l : b.lines) close += l.closeAmount;
  for (int r = 0; r < 3; ++r) sub += b.lines[static_cast<std::size_t>(r)].closeAmount;
  EXPECT_DOUBLE_EQ(rs.real(rs.size() - 1, "期末金额"), std::round(close * 100) / 100);
  EXPECT_DOUBLE_EQ(rs.real(3, "期末金额"), std::round(sub * 100) / 100);
  EXPECT_EQ(rs.columns.mid(0, rs.columns.size() - 1), periodFields());
}

}  // namespace
}  // namespace rx::views
