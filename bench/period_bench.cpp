// The period balance report (收发存汇总表) over the last year and every storage on the full demo
// database (100,000 articles, 20 storages, over 1,000,000 ledger rows), each ledger row given a
// cost first:
//   - from the whole ledger (no month closed) as the screen runs it: figures, grid rows;
//   - the best raw statement written by hand for the same figures, stepped on the connection;
//   - with every month before the year closed (USFC_Close figures of the month before stored);
//   - the month-end values of the line chart;
//   - the screen's first part (the first 200 articles of the report's order, shown at once),
//     with the months before closed and with every month closed;
//   - then with every whole month closed (the closing timed, with the part that stores each
//     article's rows over every storage, and the file's growth per month): a calendar year read
//     from the stored figures alone (as the screen runs it, split into figures and grid rows, and
//     by a raw statement over the stored figures per article and storage; the least reading it
//     needs, its rows stepped raw), and the rolling year, its first and last days from the
//     ledger. These cases run three times each (the median counts).
//
//   build/bench/period_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "data/Database.h"
#include "data/FileDb.h"
#include "data/MonthClose.h"
#include "data/MonthSums.h"
#include "data/ResultModel.h"
#include "data/Session.h"
#include "support/DemoData.h"
#include "support/RawStatement.h"
#include "views/PeriodBalance.h"

namespace rx::bench {
namespace {

const QDate kTo(2024, 3, 15);
const QDate kFrom = kTo.addYears(-1).addDays(1);

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
};

qint64 fileBytes(Db& db) {
  return db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
         db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
}

// Closes the months after the last closed (from the ledger's first) up to `last`'s; with `timed`,
// says how long a closing took on average, how much of it stored the rows per article over
// every storage (the last month's stored again, undone after), and how much the file grew.
void closeMonths(Bed& b, const QDate& last, bool timed = false) {
  Db& db = *b.db;
  const QString to = last.toString(QStringLiteral("yyyy-MM"));
  QString month = closing::lastClosedMonth(db);
  month = month.isEmpty() ? QStringLiteral("2022-01") : closing::nextMonth(month);
  say(QStringLiteral("月末结账：%1 至 %2 …").arg(month, to));
  const qint64 bytesBefore = fileBytes(db);
  QElapsedTimer clock;
  clock.start();
  int months = 0;
  for (; month <= to; month = closing::nextMonth(month), ++months)
    if (const Check refused = closing::closeMonth(*b.session, month); refused.failed())
      say(refused.message);
  const double perMonth = static_cast<double>(clock.elapsed()) / std::max(months, 1);
  say(QStringLiteral("结账数 %1 行，结账收发数 %2 行，物品累计行 %3 行")
          .arg(db.scalar(QStringLiteral("select count(*) from USFC_Close")).toLongLong())
          .arg(db.scalar(QStringLiteral("select count(*) from USFC_Move")).toLongLong())
          .arg(db.scalar(QStringLiteral("select count(*) from USFC_Sum")).toLongLong()));
  if (!timed || months == 0) return;
  double sums = 0;
  {
    Transaction undone(db);
    db.exec(QStringLiteral("delete from USFC_Sum where theMonth=?"), {to});
    clock.restart();
    closing::storeSums(db, to);
    sums = static_cast<double>(clock.elapsed());
  }
  say(QStringLiteral(
          "每月结账 %1 ms（其中物品累计行 %2 ms），文件每月增长 %3 MB（物品累计行每月约 %4 "
          "MB）")
          .arg(perMonth, 0, 'f', 0)
          .arg(sums, 0, 'f', 0)
          .arg(static_cast<double>(fileBytes(db) - bytesBefore) / months / 1e6, 0, 'f', 1)
          .arg(db.scalar(QStringLiteral("select (sum(length(theSums))+count(*)*40)/1e6 from "
                                        "USFC_Sum where theMonth=?"),
                         {to})
                   .toDouble(),
               0, 'f', 1));
}

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  b->db = openDemoCopy(DemoSize::standard(), b->dir.path() + QStringLiteral("/db.edb"), say);
  Db& db = *b->db;
  b->session = std::make_unique<Session>(db, b->dir.path() + QLatin1Char('/'));
  b->session->myUserName = QString::fromUtf8(kAdministratorName);
  b->session->myLoginDate = Session::dateText(DemoSize::standard().lastDay);
  say(QStringLiteral("成本：每笔按物品单价记账 …"));
  {
    Transaction tx(db);
    db.exec(QStringLiteral(
        "UPDATE UWList SET CostPrice=(SELECT APrice FROM UArticle WHERE UArticle.ID=UWList.AID), "
        "CostEst=0"));
    db.exec(QStringLiteral("UPDATE UWList SET CostAmount=(theIn+theOut)*CostPrice"));
    tx.commit();
  }
  // Every month before the year closed, as the month closing closes them.
  closeMonths(*b, kFrom.addMonths(-1));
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
    const qint64 rows = st.readAll();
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

// The screen's first part: the first 200 articles of the report's order, read along the article
// indexes, and their grid rows (the rest, read in one pass, follows on the screen).
void firstPart(benchmark::State& s, Db& db, const views::PeriodCriteria& c) {
  ResultModel model;
  for (auto _ : s) {
    views::periodBalanceInParts(db, c, 200, [&](views::PeriodBalance&& part) {
      model.setResult(views::periodRows(part, false));
      return false;
    });
    s.counters["rows"] = model.rowCount();
  }
}

void BM_Period_Year_FirstPart(benchmark::State& s) { firstPart(s, *bed().db, year()); }

// A closed year's last month: the month's rows after the closed month before it.
void BM_Period_Month_Closed(benchmark::State& s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(
        views::periodBalance(*bed().db, {kFrom, kFrom.addMonths(1).addDays(-1)}));
}

void BM_Period_MonthValues(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(views::monthEndValues(*bed().db, year()));
}

// From here on every whole month up to the login day's is closed (the closing run once, before
// the first of these cases).
const QDate kYearFrom(2023, 1, 1), kYearTo(2023, 12, 31);
views::PeriodCriteria calendarYear() { return {kYearFrom, kYearTo}; }

Bed& closedBed() {
  static const bool closed = [] {
    closeMonths(bed(), kTo.addMonths(-1), true);
    return true;
  }();
  (void)closed;
  return bed();
}

// A calendar year with all its months closed: what the screen does, the figures, then the grid's
// rows in its model.
void BM_Period_CalendarYear_Closed(benchmark::State& s) {
  Db& db = *closedBed().db;
  ResultModel model;
  for (auto _ : s) {
    const views::PeriodBalance b = views::periodBalance(db, calendarYear());
    model.setResult(views::periodRows(b, false));
    s.counters["rows"] = model.rowCount();
  }
}

void BM_Period_CalendarYear_FirstPart(benchmark::State& s) {
  firstPart(s, *closedBed().db, calendarYear());
}

// The same split: the figures alone, then the grid's rows alone.
void BM_Period_CalendarYear_Figures(benchmark::State& s) {
  Db& db = *closedBed().db;
  for (auto _ : s) benchmark::DoNotOptimize(views::periodBalance(db, calendarYear()));
}

void BM_Period_CalendarYear_Rows(benchmark::State& s) {
  const views::PeriodBalance b = views::periodBalance(*closedBed().db, calendarYear());
  ResultModel model;
  for (auto _ : s) {
    model.setResult(views::periodRows(b, false));
    s.counters["rows"] = model.rowCount();
  }
}

// The same figures by the best statement written by hand over the stored figures: the closing
// figures of the month before and of the last month, and the months' movements, in one union
// summed per article.
void BM_Period_CalendarYear_Raw(benchmark::State& s) {
  Db& db = *closedBed().db;
  QString moved;
  for (const PeriodColumn& c : periodColumns())
    if (!c.betweenStorages)
      moved += ", sum(CASE WHEN theColumn='" + c.key() + "' THEN q ELSE 0 END)";
  const QString sql =
      "SELECT a.theNum, a.AType, a.AName, a.AStandard, a.AUnit, t.* FROM (SELECT AID, sum(oq), "
      "sum(oa), sum(cq), sum(ca)" +
      moved +
      ", sum(CASE WHEN theColumn LIKE '%/入' AND theColumn NOT LIKE '调拨%' THEN amt ELSE 0 END)"
      ", sum(CASE WHEN theColumn LIKE '%/出' AND theColumn NOT LIKE '调拨%' THEN -amt ELSE 0 END)"
      " FROM (SELECT AID, theCount AS oq, theAmount AS oa, 0 AS cq, 0 AS ca, NULL AS theColumn, "
      "0 AS q, 0 AS amt FROM USFC_Close WHERE theMonth='2022-12' UNION ALL SELECT AID, 0, 0, "
      "theCount, theAmount, NULL, 0, 0 FROM USFC_Close WHERE theMonth='2023-12' UNION ALL SELECT "
      "AID, 0, 0, 0, 0, theColumn, theQty, theAmount FROM USFC_Move WHERE theMonth>='2023-01' AND "
      "theMonth<='2023-12') GROUP BY AID) t INNER JOIN UArticle a ON a.ID=t.AID ORDER BY a.theNum";
  RawStatement st(db.file()->handle(), sql);
  for (auto _ : s) {
    const qint64 rows = st.readAll();
    s.counters["rows"] = static_cast<double>(rows);
  }
}

// The least any reading of the calendar year can take: the December's rows per article and the
// articles in the report's order, stepped raw one after the other, nothing summed or kept.
void BM_Period_CalendarYear_RawRead(benchmark::State& s) {
  Db& db = *closedBed().db;
  RawStatement sums(db.file()->handle(),
                    "SELECT AID, theSums FROM USFC_Sum WHERE theMonth='2023-12'");
  RawStatement articles(db.file()->handle(),
                        "SELECT ID, theNum, AType, AName, AStandard, AUnit FROM UArticle ORDER BY "
                        "theNum");
  for (auto _ : s) {
    const qint64 rows = sums.readAll() + articles.readAll();
    s.counters["rows"] = static_cast<double>(rows);
  }
}

// The rolling year with its whole months closed: the stored months, the ledger's days of the
// first and last month.
void BM_Period_RollingYear_Closed(benchmark::State& s) {
  Db& db = *closedBed().db;
  ResultModel model;
  for (auto _ : s) {
    const views::PeriodBalance b = views::periodBalance(db, year());
    model.setResult(views::periodRows(b, false));
    s.counters["rows"] = model.rowCount();
  }
}

// The cases whose median of three counts.
#define THREE_TIMES(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
BENCHMARK(BM_Period_Year_Ledger)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_Year_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_Year_Closed)->Unit(benchmark::kMillisecond)->Iterations(1);
THREE_TIMES(BM_Period_Year_FirstPart);
BENCHMARK(BM_Period_Month_Closed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Period_MonthValues)->Unit(benchmark::kMillisecond)->Iterations(1);
THREE_TIMES(BM_Period_CalendarYear_Closed);
THREE_TIMES(BM_Period_CalendarYear_FirstPart);
THREE_TIMES(BM_Period_CalendarYear_Figures);
THREE_TIMES(BM_Period_CalendarYear_Rows);
THREE_TIMES(BM_Period_CalendarYear_Raw);
THREE_TIMES(BM_Period_CalendarYear_RawRead);
THREE_TIMES(BM_Period_RollingYear_Closed);

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  rx::bench::bed();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
