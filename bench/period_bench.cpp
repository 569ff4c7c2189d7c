// The period balance report (收发存汇总表) over the last year and every storage on the full demo
// database (100,000 articles, 20 storages, over 1,000,000 ledger rows), each ledger row given a
// cost first:
//   - from the whole ledger (no month closed) as the screen runs it: figures, grid rows;
//   - the best raw statement written by hand for the same figures, stepped on the connection;
//   - with every month before the year closed (USFC_Close figures of the month before stored);
//   - the month-end values of the line chart.
//
//   build/bench/period_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>

#include "data/FileDb.h"
#include "data/ResultModel.h"
#include "support/DemoData.h"
#include "support/RawStatement.h"
#include "views/PeriodBalance.h"

namespace rx::bench {
namespace {

void say(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }

const QDate kTo(2024, 3, 15);
const QDate kFrom = kTo.addYears(-1).addDays(1);

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
};

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  b->db = openDemoCopy(DemoSize::standard(), b->dir.path() + QStringLiteral("/db.edb"), say);
  Db& db = *b->db;
  say(QStringLiteral("成本：每笔按物品单价记账 …"));
  {
    Transaction tx(db);
    db.exec(QStringLiteral(
        "UPDATE UWList SET CostPrice=(SELECT APrice FROM UArticle WHERE UArticle.ID=UWList.AID), "
        "CostEst=0"));
    db.exec(QStringLiteral("UPDATE UWList SET CostAmount=(theIn+theOut)*CostPrice"));
    tx.commit();
  }
  // Every month before the year closed; the figures of the month before it stored per article
  // and storage, as the month closing leaves them.
  say(QStringLiteral("月末结账：%1 之前的月份 …").arg(kFrom.toString(QStringLiteral("yyyy-MM"))));
  {
    Transaction tx(db);
    const QDate last = kFrom.addDays(-1);
    for (QDate m(2022, 1, 1); m <= last; m = m.addMonths(1))
      db.exec(QStringLiteral("INSERT INTO USFC_Month(theMonth,UName,theDate) VALUES(?,'管理员',?)"),
              {m.toString(QStringLiteral("yyyy-MM")), last.toString(QStringLiteral("yyyy-MM-dd"))});
    db.exec(
        QStringLiteral(
            "INSERT INTO USFC_Close(theMonth,SID,AID,theCount,theAmount) "
            "SELECT ?, p.SID, p.AID, c.KCCount, p.v FROM (SELECT AID, SID, max(ID) AS cid, "
            "sum(CASE WHEN theIn<>0 THEN CostAmount ELSE -CostAmount END) AS v FROM UWList "
            "WHERE theDate<=? GROUP BY AID, SID) p INNER JOIN UWList c ON c.ID=p.cid"),
        {last.toString(QStringLiteral("yyyy-MM")), last.toString(QStringLiteral("yyyy-MM-dd"))});
    tx.commit();
  }
  say(QStringLiteral("账页 %1 行，结账数 %2 行")
          .arg(db.scalar(QStringLiteral("select count(*) from UWList")).toLongLong())
          .arg(db.scalar(QStringLiteral("select count(*) from USFC_Close")).toLongLong()));
  return *b;
}

views::PeriodCriteria year() { return {kFrom, kTo}; }

// What the screen does: the figures, then the grid's rows in its model.
void BM_Period_Year_Ledger(benchmark::State& s) {
  ResultModel model;
  for (auto _ : s) {
    const views::PeriodBalance b = views::periodBalanceFromLedger(*bed().db, year());
    model.setResult(views::periodRows(b, false));
    s.counters["rows"] = model.rowCount();
  }
}

// The same figures by the best statement written by hand: one pass over the ledger grouped per
// article and storage, the balances of the last rows joined, summed per article.
void BM_Period_Year_Raw(benchmark::State& s) {
  const QString signedAmount = "(CASE WHEN theIn<>0 THEN CostAmount ELSE -CostAmount END)";
  const QString from = "'" + kFrom.toString("yyyy-MM-dd") + "'";
  const auto in = [&](const QString& texts) {
    return ", sum(CASE WHEN theDate>=" + from + " AND theType IN (" + texts +
           ") THEN theIn-theOut ELSE 0 END)";
  };
  const auto out = [&](const QString& texts) {
    return ", sum(CASE WHEN theDate>=" + from + " AND theType IN (" + texts +
           ") THEN theOut-theIn ELSE 0 END)";
  };
  const QString inTexts =
      "'采购入库','采购删除','采购调整','归还入库','归还删除','报溢入库','报溢删除','导入入库'";
  const QString outTexts =
      "'领用出库','领用删除','领用调整','借用出库','借用删除','借用调整',"
      "'报损出库','报损删除'";
  const QString sql =
      "SELECT a.theNum, a.AType, a.AName, a.AStandard, a.AUnit, t.* FROM (SELECT p.AID AS AID, "
      "sum(COALESCE(o.KCCount,0)), sum(c.KCCount), sum(p.ab), sum(p.aa), sum(p.q1), sum(p.q2), "
      "sum(p.q3), sum(p.q4), sum(p.q5), sum(p.q6), sum(p.q7), sum(p.q8), sum(p.q9), sum(p.q10), "
      "sum(p.ia), sum(p.oa) FROM (SELECT +AID AS AID, +SID AS SID, max(CASE WHEN theDate<" +
      from + " THEN ID END) AS oid, max(ID) AS cid, sum(CASE WHEN theDate<" + from + " THEN " +
      signedAmount + " ELSE 0 END) AS ab, sum(" + signedAmount + ") AS aa" +
      in("'采购入库','采购删除','采购调整'") + " AS q1" + in("'归还入库','归还删除'") + " AS q2" +
      in("'报溢入库','报溢删除'") + " AS q3" + in("'导入入库'") + " AS q4" +
      ", sum(CASE WHEN theDate>=" + from + " AND theType='库存调整' THEN theIn ELSE 0 END) AS q5" +
      out("'领用出库','领用删除','领用调整'") + " AS q6" + out("'借用出库','借用删除','借用调整'") +
      " AS q7" + out("'报损出库','报损删除'") + " AS q8" + ", sum(CASE WHEN theDate>=" + from +
      " AND theType='库存调整' THEN theOut ELSE 0 END) AS q9" +
      ", 0 AS q10, sum(CASE WHEN theDate>=" + from + " AND (theType IN (" + inTexts +
      ") OR (theType='库存调整' AND theIn<>0)) THEN " + signedAmount + " ELSE 0 END) AS ia" +
      ", sum(CASE WHEN theDate>=" + from + " AND (theType IN (" + outTexts +
      ") OR (theType='库存调整' AND theOut<>0)) THEN -" + signedAmount + " ELSE 0 END) AS oa" +
      " FROM UWList WHERE theDate<='" + kTo.toString("yyyy-MM-dd") +
      "' GROUP BY +AID, +SID) p LEFT JOIN UWList o ON o.ID=p.oid LEFT JOIN UWList c ON "
      "c.ID=p.cid GROUP BY p.AID) t INNER JOIN UArticle a ON a.ID=t.AID ORDER BY a.theNum";
  RawStatement st(bed().db->file()->handle(), sql);
  for (auto _ : s) {
    qint64 rows = 0;
    while (st.step()) {
      for (int c = 0; c < sqlite3_column_count(*st); ++c) {
        if (sqlite3_column_type(*st, c) == SQLITE_TEXT)
          benchmark::DoNotOptimize(sqlite3_column_text(*st, c));
        else
          benchmark::DoNotOptimize(sqlite3_column_double(*st, c));
      }
      ++rows;
    }
    st.reset();
    s.counters["rows"] = static_cast<double>(rows);
  }
}

// With the months before the year closed: their figures, then the year's rows.
void BM_Period_Year_Closed(benchmark::State& s) {
  ResultModel model;
  for (auto _ : s) {
    const views::PeriodBalance b = views::periodBalance(*bed().db, year());
    if (b.baseMonth.isEmpty()) s.SkipWithError("no closed month was used");
    model.setResult(views::periodRows(b, false));
    s.counters["rows"] = model.rowCount();
  }
}

// A closed year's last month: the month's rows after the closed month before it.
void BM_Period_Month_Closed(benchmark::State& s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(
        views::periodBalance(*bed().db, {kFrom, kFrom.addMonths(1).addDays(-1)}));
}

void BM_Period_MonthValues(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(views::monthEndValues(*bed().db, year()));
}

BENCHMARK(BM_Period_Year_Ledger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_Year_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_Year_Closed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_Month_Closed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_MonthValues)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  rx::bench::bed();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
