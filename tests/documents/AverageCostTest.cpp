// The moving weighted average cost: what each kind's ledger rows are booked at, what the article's
// average becomes, and that deleting or correcting an earlier line leaves everything as if the
// line had never been saved (or had been saved with its new quantity).
#include <gtest/gtest.h>

#include <cmath>

#include "data/StockBook.h"
#include "documents/RegisterCommands.h"
#include "documents/RegisterFixture.h"
#include "exchange/Import.h"

namespace rx {
namespace {

using docs::Kind;

enum class Op { Buy, Issue, Transfer, Loan, Return, WriteOff, Surplus, Import, Delete, Correct };

struct Step {
  Op op;
  double count = 0;
  double price = 0;  // Buy, Surplus, Import; Correct: unused
  int target = -1;   // Return: the loan step; Delete / Correct: the step of the line
};

// One bed per sequence: the pen starts without stock, movements or cost.
class Sequence : public test::RegisterBed {
 public:
  Sequence() {
    db().exec("delete from UWare");
    db().exec("update UArticle set AvgCost=0");
  }

  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.op) {
        case Op::Buy:
          done.push_back({Kind::Purchase, save(Kind::Purchase, s.count, {}, s.price)});
          break;
        case Op::Issue:
          done.push_back({Kind::Requisition, save(Kind::Requisition, s.count)});
          break;
        case Op::Transfer:
          done.push_back({Kind::Transfer, save(Kind::Transfer, s.count)});
          break;
        case Op::Loan:
          done.push_back({Kind::Loan, save(Kind::Loan, s.count)});
          break;
        case Op::Return:
          done.push_back({Kind::Return, save(Kind::Return, s.count, QDate(2024, 3, 10), 0,
                                             done[static_cast<size_t>(s.target)].second)});
          break;
        case Op::WriteOff:
          done.push_back({Kind::WriteOff, save(Kind::WriteOff, s.count)});
          break;
        case Op::Surplus:
          done.push_back({Kind::Surplus, save(Kind::Surplus, s.count, {}, s.price)});
          break;
        case Op::Import: {
          exchange::Sheet sheet;
          sheet.header = {"物品名称", "物品编码", "规格",     "单位",
                          "单价",     "备注",     "库存数量", "物品分类"};
          sheet.rows = {{"中性笔", "0001", "", "", QString::number(s.price), "",
                         QString::number(s.count), ""}};
          sheet.rowNumbers = {2};
          exchange::runImport(exchange::ImportKind::Articles, sheet, session(), {true, a});
          done.push_back({Kind::Purchase, {}});
          break;
        }
        case Op::Delete:
        case Op::Correct: {
          const auto& [kind, number] = done[static_cast<size_t>(s.target)];
          registers::RegisterCommands commands(session(), kind);
          const QString line = QString::number(lineId(kind, number));
          const Check c = s.op == Op::Delete
                              ? commands.deleteLine(line)
                              : commands.correctQuantity(line, QString::number(s.count));
          EXPECT_FALSE(c.failed()) << c.message.toStdString();
          done.push_back({kind, {}});
          break;
        }
      }
    }
  }
  double average() {
    return db().scalar("select AvgCost from UArticle where ID=?", {pen}).toDouble();
  }
  // The stock's value on the ledger: its amounts, in plus and out minus.
  double value() {
    return db()
        .scalar(
            "select sum(case when theIn>0 then CostAmount else -CostAmount end) from UWList "
            "where AID=?",
            {pen})
        .toDouble();
  }
  double total() {
    return db().scalar("select sum(WCount) from UWare where AID=?", {pen}).toDouble();
  }

  std::vector<std::pair<Kind, QString>> done;
};

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

TEST(AverageCost, EachSequenceEndsAtItsAverageAndTheLedgerHoldsTheStocksValue) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double average;
    double value;  // the stock's value by the ledger (an imported opening stock is not on it)
  };
  const Case cases[] = {
      {"三次采购：4@12 + 3@10 + 2@11 = 100",
       {{Op::Buy, 4, 12}, {Op::Buy, 3, 10}, {Op::Buy, 2, 11}},
       100.0 / 9,
       100},
      {"领用按当时的平均价，不改变平均价",
       {{Op::Buy, 10, 10}, {Op::Issue, 5}, {Op::Buy, 5, 20}},
       15,
       150},
      {"调拨两行都按平均价", {{Op::Buy, 10, 10}, {Op::Transfer, 4}, {Op::Buy, 10, 13}}, 11.5, 230},
      {"报损按平均价，报溢按其单价",
       {{Op::Buy, 10, 10}, {Op::WriteOff, 2}, {Op::Surplus, 2, 16}},
       11.2,
       112},
      {"报溢没有单价：按平均价", {{Op::Buy, 10, 10}, {Op::Surplus, 2, 0}}, 10, 120},
      {"归还按借出时的成本回来",
       {{Op::Buy, 10, 10}, {Op::Loan, 4}, {Op::Buy, 6, 20}, {Op::Return, 4, 0, 1}},
       13.75,
       220},
      {"删除较早的采购：如同从未保存",
       {{Op::Buy, 4, 12}, {Op::Buy, 3, 10}, {Op::Issue, 2}, {Op::Delete, 0, 0, 0}},
       10,
       10},
      {"修改较早的采购数量：如同当初就按新数量保存",
       {{Op::Buy, 4, 12}, {Op::Buy, 3, 10}, {Op::Issue, 2}, {Op::Correct, 6, 0, 0}},
       102.0 / 9,
       102 - 2 * 102.0 / 9},
      {"删除较早的领用：之后的采购按没有领用的库存平均",
       {{Op::Buy, 10, 10}, {Op::Issue, 5}, {Op::Buy, 5, 20}, {Op::Delete, 0, 0, 1}},
       200.0 / 15,
       200},
      {"删除归还",
       {{Op::Buy, 10, 10},
        {Op::Loan, 4},
        {Op::Buy, 6, 20},
        {Op::Return, 4, 0, 1},
        {Op::Delete, 0, 0, 3}},
       15,
       180},
      {"修改领用数量两次",
       {{Op::Buy, 10, 10},
        {Op::Issue, 5},
        {Op::Buy, 5, 20},
        {Op::Correct, 2, 0, 1},
        {Op::Correct, 4, 0, 1}},
       (6 * 10 + 100) / 11.0,
       160},
      {"导入期初库存按其单价", {{Op::Import, 5, 8}, {Op::Buy, 5, 12}}, 10, 60},
      {"有出入库之后导入：导入入库按其单价", {{Op::Buy, 5, 12}, {Op::Import, 5, 8}}, 10, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sequence bed;
    bed.run(c.steps);
    EXPECT_TRUE(near(bed.average(), c.average)) << bed.average() << " != " << c.average;
    EXPECT_TRUE(near(bed.value(), c.value)) << bed.value() << " != " << c.value;
    bed.expectLedgerHolds();
  }
}

// The rows left after a deletion or correction are booked at exactly what they would be booked at
// had the line never been saved (or been saved with its new quantity).
TEST(AverageCost, ADeletedOrCorrectedLineLeavesTheOtherRowsAsIfItHadNeverBeenSaved) {
  struct Case {
    const char* name;
    std::vector<Step> with, without;
  };
  const Case cases[] = {
      {"删除采购",
       {{Op::Buy, 4, 12},
        {Op::Buy, 3, 10},
        {Op::Issue, 2},
        {Op::Transfer, 1},
        {Op::Buy, 2, 11},
        {Op::Delete, 0, 0, 0}},
       {{Op::Buy, 3, 10}, {Op::Issue, 2}, {Op::Transfer, 1}, {Op::Buy, 2, 11}}},
      {"修改采购",
       {{Op::Buy, 4, 12},
        {Op::Issue, 3},
        {Op::Buy, 2, 11},
        {Op::Loan, 1},
        {Op::Return, 1, 0, 3},
        {Op::Correct, 7, 0, 0}},
       {{Op::Buy, 7, 12}, {Op::Issue, 3}, {Op::Buy, 2, 11}, {Op::Loan, 1}, {Op::Return, 1, 0, 3}}},
      {"删除借用之前的采购",
       {{Op::Buy, 10, 10},
        {Op::Buy, 10, 30},
        {Op::Loan, 4},
        {Op::Buy, 6, 20},
        {Op::Return, 4, 0, 2},
        {Op::Delete, 0, 0, 1}},
       {{Op::Buy, 10, 10}, {Op::Loan, 4}, {Op::Buy, 6, 20}, {Op::Return, 4, 0, 1}}},
  };
  // The costs of the rows not written by the deleted line or its reversal, in order.
  const auto costs = [](Sequence& bed, bool skipFirstLine) {
    std::vector<double> out;
    const ResultSet rs = bed.db().query(
        "select CostPrice, CostAmount, theType, CostPos from UWList where AID=? order by ID",
        {bed.pen});
    for (int r = 0; r < rs.size(); ++r) {
      if (rs.text(r, "theType").contains("删除") || rs.text(r, "theType").contains("调整") ||
          rs.integer(r, "CostPos") != 0)
        continue;
      out.push_back(rs.real(r, "CostPrice"));
    }
    if (skipFirstLine && !out.empty()) out.erase(out.begin());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sequence with, without;
    with.run(c.with);
    without.run(c.without);
    EXPECT_TRUE(near(with.average(), without.average()))
        << with.average() << " != " << without.average();
    EXPECT_TRUE(near(with.value(), without.value())) << with.value() << " != " << without.value();
    // A deletion's line is gone from the comparison; a correction's keeps its place.
    const bool deleted = c.with.back().op == Op::Delete;
    std::vector<double> left = costs(with, false);
    if (deleted) left.erase(left.begin() + c.with.back().target);
    const std::vector<double> right = costs(without, false);
    ASSERT_EQ(left.size(), right.size());
    for (std::size_t i = 0; i < left.size(); ++i)
      EXPECT_TRUE(near(left[i], right[i])) << i << ": " << left[i] << " != " << right[i];
  }
}

// Amounts are kept at full precision: a period's amounts sum to the stock's value exactly, never
// a cent off through rounding on the way.
TEST(AverageCost, StoredAmountsKeepFullPrecisionAndSumToTheStocksValue) {
  Sequence bed;
  bed.run({{Op::Buy, 3, 10},
           {Op::Buy, 3, 10.01},
           {Op::Buy, 1, 0.07},
           {Op::Issue, 1},
           {Op::Issue, 1},
           {Op::Issue, 1}});
  const double average = (30 + 30.03 + 0.07) / 7.0;
  EXPECT_TRUE(near(bed.average(), average));
  EXPECT_TRUE(near(bed.value(), 4 * average)) << bed.value();
  EXPECT_NE(std::round(average * 100) / 100, average);  // not rounded to cents in storage
  const double issued = bed.db()
                            .scalar(
                                "select CostPrice from UWList where AID=? and theType=? "
                                "order by ID limit 1",
                                {bed.pen, "领用出库"})
                            .toDouble();
  EXPECT_EQ(issued, bed.average());
}

}  // namespace
}  // namespace rx
