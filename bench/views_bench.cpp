// The stock list and the movement dialogs on the full demo database (100,000 articles, 20
// storages, over 1,000,000 ledger rows, a stock-book row per article and storage it moved in):
//   - the stock list's statement as the screen runs it (criteria bound, every row read into the
//     grid's model), beside the same statement stepped on the raw connection reading every column;
//   - narrowed by one storage and by a text condition;
//   - the sum statement;
//   - the movement records of one article (ledger rows and history);
//   - the requisition summary list over one month and the requisition statistics over one year,
//     each with its sum statement.
// At start it prints the query plan of every statement, so a full scan shows at a glance.
//
//   build/bench/views_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>

#include "data/FileDb.h"
#include "data/ResultModel.h"
#include "support/DemoData.h"
#include "support/KindNames.h"
#include "support/RawStatement.h"
#include "views/MovementRecords.h"
#include "views/StockList.h"
#include "views/Summaries.h"

namespace rx::bench {
namespace {

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  qint64 article = 0, storage = 0;
};

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  b->db = openDemoCopy(DemoSize::standard(), b->dir.path() + QStringLiteral("/db.edb"), say);
  // A busy pair: the article and storage with the most ledger rows among a sample.
  const ResultSet rs = b->db->query(QStringLiteral(
      "select AID, SID from UWList where ID % 97 = 0 group by AID, SID order by count(*) desc "
      "limit 1"));
  b->article = rs.integer(0, "AID");
  b->storage = rs.integer(0, "SID");
  return *b;
}

query::CriteriaValues initial() {
  return query::initialValues(views::stockList(true), QDate(2024, 3, 15));
}

query::CriteriaValues byStorage() {
  query::CriteriaValues v = initial();
  v["storage"].ticked = true;
  v["storage"].text = QString::number(bed().storage);
  return v;
}

query::CriteriaValues byName() {
  query::CriteriaValues v = initial();
  v["text"].choice = 1;  // 物品名称 (name or pinyin)
  v["text"].text = QStringLiteral("纸");
  return v;
}

// A summary list or statistics screen's values with the date range ticked: the last month or
// the last year before the benchmarks' login day.
query::CriteriaValues dated(const views::SummaryDescriptor& d, int months) {
  query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 15));
  v["date"].ticked = true;
  v["date"].from = QDate(2024, 3, 15).addMonths(-months);
  v["date"].to = QDate(2024, 3, 15);
  return v;
}
const views::SummaryDescriptor& monthList() {
  return views::summaryList(docs::documentKind(docs::Kind::Requisition));
}
const views::SummaryDescriptor& yearStatistics() {
  return views::statisticsOf(docs::documentKind(docs::Kind::Requisition));
}

void plan(const QString& what, const query::BoundStatement& b) {
  const ResultSet rs = bed().db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + b.sql, b.params);
  say(QStringLiteral("plan of %1:").arg(what));
  for (int r = 0; r < rs.size(); ++r) say(QStringLiteral("    ") + rs.text(r, "detail"));
}

void printPlans() {
  const query::QueryDescriptor& d = views::stockList(true);
  plan("stock list", query::bind(d, d.statement, initial()));
  plan("stock list by storage", query::bind(d, d.statement, byStorage()));
  plan("stock list by name", query::bind(d, d.statement, byName()));
  query::CriteriaValues type = initial();
  type["type"].ticked = true;
  type["type"].text = bed().db->scalar("select AType from UArticle limit 1").toString();
  plan("stock list by type", query::bind(d, d.statement, type));
  plan("stock sum", query::bind(d, *d.sums, initial()));
  const QVariantList one{bed().article};
  plan("ledger rows",
       {QStringLiteral("Select * from UWList Where (AID = ?) AND (SID = ?) Order by ID"),
        {bed().article, bed().storage}});
  for (const views::HistorySection& s : views::historySections())
    plan(s.box, {views::historySql(s), one});
  plan("requisition list, one month",
       query::bind(monthList().query, monthList().query.statement, dated(monthList(), 1)));
  plan("requisition list sums",
       query::bind(monthList().query, monthList().sums, dated(monthList(), 1)));
  plan("requisition statistics, one year",
       query::bind(yearStatistics().query, yearStatistics().query.statement,
                   dated(yearStatistics(), 12)));
}

// The raw baseline: the same text stepped on the connection, every column of every row read.
void rawRun(const query::BoundStatement& b, benchmark::State& state) {
  RawStatement st(bed().db->file()->handle(), b.sql);
  for (auto _ : state) {
    for (int i = 0; i < b.params.size(); ++i) {
      const QVariant& p = b.params[i];
      if (p.typeId() == QMetaType::QString) {
        const QByteArray u = p.toString().toUtf8();
        sqlite3_bind_text(*st, i + 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_int64(*st, i + 1, p.toLongLong());
      }
    }
    const qint64 rows = st.readAll();
    state.counters["rows"] = static_cast<double>(rows);
  }
}

// What the screen does: bind, run, hand the rows to the grid's model.
void screenRun(const query::CriteriaValues& v, benchmark::State& state,
               const query::QueryDescriptor& d = views::stockList(true)) {
  ResultModel model;
  for (auto _ : state) {
    model.setResult(query::run(*bed().db, d, v));
    state.counters["rows"] = model.rowCount();
  }
}

void BM_StockList_All(benchmark::State& s) { screenRun(initial(), s); }
void BM_StockList_All_Raw(benchmark::State& s) {
  rawRun(query::bind(views::stockList(true), views::stockList(true).statement, initial()), s);
}
void BM_StockList_Storage(benchmark::State& s) { screenRun(byStorage(), s); }
void BM_StockList_Storage_Raw(benchmark::State& s) {
  rawRun(query::bind(views::stockList(true), views::stockList(true).statement, byStorage()), s);
}
void BM_StockList_Name(benchmark::State& s) { screenRun(byName(), s); }
void BM_StockList_Name_Raw(benchmark::State& s) {
  rawRun(query::bind(views::stockList(true), views::stockList(true).statement, byName()), s);
}
void BM_StockSum(benchmark::State& s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(views::stockTotals(*bed().db, views::stockList(true), initial()));
}
void BM_StockSum_Raw(benchmark::State& s) {
  rawRun(query::bind(views::stockList(true), *views::stockList(true).sums, initial()), s);
}
void BM_LedgerRows(benchmark::State& s) {
  for (auto _ : s)
    benchmark::DoNotOptimize(views::ledgerRows(*bed().db, bed().article, bed().storage));
}
void BM_ArticleHistory(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(views::articleHistory(*bed().db, bed().article));
}

// The summary list as the screen runs it: rows into the model, then the bottom bar's sums.
void BM_RequisitionList_Month(benchmark::State& s) {
  const query::CriteriaValues v = dated(monthList(), 1);
  ResultModel model;
  for (auto _ : s) {
    model.setResult(query::run(*bed().db, monthList().query, v));
    benchmark::DoNotOptimize(views::sums(*bed().db, monthList(), v));
    s.counters["rows"] = model.rowCount();
  }
}
void BM_RequisitionList_Month_Raw(benchmark::State& s) {
  const query::CriteriaValues v = dated(monthList(), 1);
  rawRun(query::bind(monthList().query, monthList().query.statement, v), s);
}
void BM_RequisitionList_Month_SumsRaw(benchmark::State& s) {
  rawRun(query::bind(monthList().query, monthList().sums, dated(monthList(), 1)), s);
}
void BM_RequisitionStatistics_Year(benchmark::State& s) {
  screenRun(dated(yearStatistics(), 12), s, yearStatistics().query);
}
void BM_RequisitionStatistics_Year_Raw(benchmark::State& s) {
  const query::CriteriaValues v = dated(yearStatistics(), 12);
  rawRun(query::bind(yearStatistics().query, yearStatistics().query.statement, v), s);
}

BENCHMARK(BM_StockList_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockList_All_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockList_Storage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockList_Storage_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockList_Name)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockList_Name_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockSum_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticleHistory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequisitionList_Month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequisitionList_Month_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequisitionList_Month_SumsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequisitionStatistics_Year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequisitionStatistics_Year_Raw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  rx::bench::printPlans();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
