// The stock operations on an empty and on a full database (demo data: 100,000 articles, 20
// storages, 200,000 documents over two years, over 1,000,000 ledger rows), each beside the raw
// statements it needs, run on the same connection. The summary at the end gives each operation's
// cost over its raw statements and its growth from the empty to the full database.
//
//   build/bench/stock_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "data/Config.h"
#include "data/Database.h"
#include "data/FileDb.h"
#include "data/Movements.h"
#include "data/StockBook.h"
#include "support/DemoData.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

// The ids are kept alongside their decimal text so that the StockBook calls need no number
// formatting inside the timed loop.
struct Pair {
  qint64 article, storage;
  QString articleText, storageText;
};

// One database under test with its session, stock book and raw statements.
struct Bed {
  // The temporary directory holds the database file and the session's files, and it goes away with
  // the Bed.
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
  std::unique_ptr<StockBook> book;
  std::vector<Pair> pairs;
  // These statements are prepared once on the Bed's own connection and then rebound and reset on
  // every call.
  std::unique_ptr<RawStatement> count, findWare, updateWare, insertWare, readStock, insertLedger;
  QByteArray loginDay;
  // Every benchmark that uses this Bed advances this cursor, so each one continues through the
  // pairs where the previous one stopped.
  std::size_t next = 0;

  // The cursor wraps around, so after 4096 calls the pairs repeat from the first.
  const Pair& pair() { return pairs[next++ % pairs.size()]; }
};

// The size is read once, so the header printed by main and the full Bed use the same numbers.
const DemoSize& demoSize() {
  static const DemoSize s = DemoSize::standard();
  return s;
}

// Beds are built lazily, one for empty (0) and one for full (1), and are reused by every later
// benchmark. Committed movements therefore accumulate across benchmarks in the order they run.
Bed& bed(int full) {
  static std::map<int, std::unique_ptr<Bed>> beds;
  auto& b = beds[full];
  if (b) return *b;
  b = std::make_unique<Bed>();
  const QString path = b->dir.path() + QStringLiteral("/db.edb");
  if (full) {
    b->db = openDemoCopy(demoSize(), path, say);
  } else {
    b->db =
        openOrCreateDatabase(path, demoKey(), QString::fromLatin1(Config::kDefaultInitialPassword));
  }
  b->session = std::make_unique<Session>(*b->db, b->dir.path() + QLatin1Char('/'));
  // The clock is pinned to the demo's last day, which is the busy day, so the login date and
  // numbering see that day's purchases.
  b->session->clock = [] { return demoSize().lastDay; };
  b->session->logIn(QString::fromUtf8(kAdministratorName));
  // This is kept as a member because it is bound with SQLITE_STATIC, which requires the bytes to
  // outlive each step.
  b->loginDay = b->session->myLoginDate.toUtf8();
  b->book = std::make_unique<StockBook>(*b->session);
  // Stock-book rows the movements land on: spread over the book; on the empty database the
  // first round creates them.
  const ResultSet rs =
      b->db->query(QStringLiteral("select AID, SID from UWare where ID % 37 = 0 limit 4096"));
  // On the full database these are existing stock rows spread across the book (IDs divisible by
  // 37), up to 4096 of them.
  for (int i = 0; i < rs.size(); ++i)
    b->pairs.push_back({rs.integer(i, "AID"), rs.integer(i, "SID"), {}, {}});
  // Padding up to 4096 pairs: on the empty database this gives article i+1 in storage i%20+1, for
  // example (1,1), (20,20), (21,1). These rows do not exist yet, so the first round takes the
  // insert path.
  for (qint64 i = 0; b->pairs.size() < 4096; ++i) b->pairs.push_back({i + 1, i % 20 + 1, {}, {}});
  for (Pair& p : b->pairs) {
    p.articleText = QString::number(p.article);
    p.storageText = QString::number(p.storage);
  }
  sqlite3* h = b->db->file()->handle();
  b->count = std::make_unique<RawStatement>(h, "select count(*) from UIn_CG Where theDate=?");
  b->findWare = std::make_unique<RawStatement>(h, "select ID from UWare where AID=? AND SID=?");
  b->updateWare =
      std::make_unique<RawStatement>(h, "update UWare Set WCount=WCount+? Where AID=? AND SID=?");
  b->insertWare =
      std::make_unique<RawStatement>(h, "insert into UWare(AID,WCount,SID) Values(?,?,?)");
  b->readStock =
      std::make_unique<RawStatement>(h, "select WCount from UWare Where sid=? and aid=?");
  b->insertLedger = std::make_unique<RawStatement>(
      h,
      "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, KCCount) "
      "VALUES(?,?,?,?,?,?,?,?,?)");
  return *b;
}

const char kPurchase[] = "采购入库";
const char kNumber[] = "2403159999";
const char kUser[] = "管理员";

// The four statements of one line's movement, bound and stepped directly.
void rawMovement(Bed& b, const Pair& p, double qty) {
  sqlite3_bind_int64(**b.findWare, 1, p.article);
  sqlite3_bind_int64(**b.findWare, 2, p.storage);
  // found is true when the first step yields a row and the second reaches the end, that is, when
  // exactly one row matches.
  const bool found = b.findWare->step() && !b.findWare->step();
  b.findWare->reset();
  // The update and the insert bind the same three values in different positions, so each branch
  // binds its own order.
  RawStatement& write = found ? *b.updateWare : *b.insertWare;
  if (found) {
    sqlite3_bind_double(*write, 1, qty);
    sqlite3_bind_int64(*write, 2, p.article);
    sqlite3_bind_int64(*write, 3, p.storage);
  } else {
    sqlite3_bind_int64(*write, 1, p.article);
    sqlite3_bind_double(*write, 2, qty);
    sqlite3_bind_int64(*write, 3, p.storage);
  }
  write.step();
  write.reset();
  sqlite3_bind_int64(**b.readStock, 1, p.storage);
  sqlite3_bind_int64(**b.readStock, 2, p.article);
  // A missing stock row reads as 0.
  const double stock = b.readStock->step() ? sqlite3_column_double(**b.readStock, 0) : 0;
  b.readStock->reset();
  sqlite3_stmt* l = **b.insertLedger;
  sqlite3_bind_text(l, 1, kPurchase, -1, SQLITE_STATIC);
  sqlite3_bind_text(l, 2, kNumber, -1, SQLITE_STATIC);
  sqlite3_bind_int64(l, 3, p.storage);
  sqlite3_bind_int64(l, 4, p.article);
  sqlite3_bind_double(l, 5, qty);
  sqlite3_bind_double(l, 6, 0);
  sqlite3_bind_text(l, 7, b.loginDay.constData(), -1, SQLITE_STATIC);
  sqlite3_bind_text(l, 8, kUser, -1, SQLITE_STATIC);
  sqlite3_bind_double(l, 9, stock);
  b.insertLedger->step();
  b.insertLedger->reset();
}

void movement(Bed& b, const Pair& p) {
  // Quantity "2" matches the qty passed to rawMovement, so both forms move the same amount.
  b.book->SaveWare(p.articleText, QStringLiteral("2"), p.storageText);
  b.book->mySaveUWList(QString::fromUtf8(kPurchase), QString::fromLatin1(kNumber), p.storageText,
                       p.articleText, QStringLiteral("2"), QStringLiteral("0"));
}

void NewNum(benchmark::State& st, int full) {
  Bed& b = bed(full);
  Transaction tx(*b.db);  // numbering runs inside the save's transaction; rolled back after
  // The "today" counter records how many same-day purchase headers the numbering query had to
  // count.
  for (auto _ : st) benchmark::DoNotOptimize(b.book->NewNum(QStringLiteral("UIn_CG")));
  st.counters["today"] = static_cast<double>(
      b.db->scalar("select count(*) from UIn_CG where theDate=?", {b.session->myLoginDate})
          .toLongLong());
}

void NewNumRaw(benchmark::State& st, int full) {
  Bed& b = bed(full);
  Transaction tx(*b.db);
  for (auto _ : st) {
    sqlite3_bind_text(**b.count, 1, b.loginDay.constData(), -1, SQLITE_STATIC);
    b.count->step();
    benchmark::DoNotOptimize(sqlite3_column_int64(**b.count, 0));
    b.count->reset();
  }
}

void MovementInTransaction(benchmark::State& st, int full) {
  Bed& b = bed(full);
  Transaction tx(*b.db);
  for (auto _ : st) movement(b, b.pair());
  // The commit keeps these movements in the Bed for the benchmarks that run afterwards.
  tx.commit();
}

void MovementInTransactionRaw(benchmark::State& st, int full) {
  Bed& b = bed(full);
  Transaction tx(*b.db);
  for (auto _ : st) rawMovement(b, b.pair(), 2);
  tx.commit();
}

// Without a transaction every statement is its own commit, as the original program saved.
void MovementAutocommit(benchmark::State& st, int full) {
  Bed& b = bed(full);
  for (auto _ : st) movement(b, b.pair());
}

void MovementAutocommitRaw(benchmark::State& st, int full) {
  Bed& b = bed(full);
  for (auto _ : st) rawMovement(b, b.pair(), 2);
}

void RetKCCount(benchmark::State& st, int full) {
  Bed& b = bed(full);
  for (auto _ : st) {
    const Pair& p = b.pair();
    benchmark::DoNotOptimize(b.book->myRetKCCount(p.storageText, p.articleText));
  }
}

void RetKCCountRaw(benchmark::State& st, int full) {
  Bed& b = bed(full);
  for (auto _ : st) {
    const Pair& p = b.pair();
    sqlite3_bind_int64(**b.readStock, 1, p.storage);
    sqlite3_bind_int64(**b.readStock, 2, p.article);
    benchmark::DoNotOptimize(b.readStock->step() ? sqlite3_column_double(**b.readStock, 0) : 0);
    b.readStock->reset();
  }
}

// Collects the median of each benchmark's repetitions for the summary tables.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> wall;  // what the clerk waits for
  std::map<std::string, double> cpu;   // processor time: steadier on a busy machine

  // Only the median aggregate of the repetitions is kept; errored runs and per-repetition rows are
  // skipped.
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of the repetitions: the machine is shared, single runs are noisy.
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
        continue;
      // The adjusted time is in the run's unit. Dividing by the multiplier gives seconds and
      // multiplying by 1e6 gives microseconds; for example, 12.5 µs becomes 12.5/1e6×1e6 = 12.5.
      // The key is the registered name, such as "NewNum/full".
      const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
      wall[r.run_name.function_name] = r.GetAdjustedRealTime() / unit * 1e6;
      cpu[r.run_name.function_name] = r.GetAdjustedCPUTime() / unit * 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print() const {
    table("wall time", wall);
    table("processor time", cpu);
    const auto ac = wall.find("MovementAutocommit/full");
    const auto tx = wall.find("MovementInTransaction/full");
    // The ratio is printed only when both full-database movement runs were selected by the filter.
    if (ac != wall.end() && tx != wall.end())
      std::printf(
          "\nOne line's movement in autocommit takes %.0fx as long as inside a transaction.\n",
          ac->second / tx->second);
  }

 private:
  static void table(const char* what, const std::map<std::string, double>& times) {
    // A benchmark that did not run reads as −1, which cell and ratio print as "-".
    const auto t = [&](const std::string& name) {
      auto it = times.find(name);
      return it == times.end() ? -1.0 : it->second;
    };
    const auto cell = [](double v) {
      return v < 0 ? std::string("-") : QString::number(v, 'f', 2).toStdString();
    };
    // A ratio is also shown as "-" when the divisor is 0 or negative, which avoids a division by
    // zero.
    const auto ratio = [](double a, double b) {
      return a < 0 || b <= 0 ? std::string("-")
                             : QString::number(a / b, 'f', 2).toStdString() + "x";
    };
    std::printf("\nMedians of %s, microseconds per call\n", what);
    std::printf("%-22s %10s %10s %8s | %10s %10s | %9s %9s\n", "operation", "empty", "full",
                "growth", "raw empty", "raw full", "/raw emp", "/raw full");
    // growth is full over empty, and the last two columns compare each operation with its raw
    // statements on the same database.
    for (const char* op : {"NewNum", "MovementInTransaction", "MovementAutocommit", "RetKCCount"}) {
      const double e = t(std::string(op) + "/empty"), f = t(std::string(op) + "/full");
      const double re = t(std::string(op) + "Raw/empty"), rf = t(std::string(op) + "Raw/full");
      // An operation filtered out on both databases is left out of the table.
      if (e < 0 && f < 0) continue;
      std::printf("%-22s %10s %10s %8s | %10s %10s | %9s %9s\n", op, cell(e).c_str(),
                  cell(f).c_str(), ratio(f, e).c_str(), cell(re).c_str(), cell(rf).c_str(),
                  ratio(e, re).c_str(), ratio(f, rf).c_str());
    }
  }
};

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  using namespace rx::bench;
  const std::pair<const char*, void (*)(benchmark::State&, int)> all[] = {
      {"NewNum", NewNum},
      {"NewNumRaw", NewNumRaw},
      {"MovementInTransaction", MovementInTransaction},
      {"MovementInTransactionRaw", MovementInTransactionRaw},
      {"MovementAutocommit", MovementAutocommit},
      {"MovementAutocommitRaw", MovementAutocommitRaw},
      {"RetKCCount", RetKCCount},
      {"RetKCCountRaw", RetKCCountRaw},
  };
  // Each operation is registered for the empty and then the full database, 16 benchmarks in all.
  // Each runs three times, and only the aggregates are reported, which is where Summary takes the
  // median.
  for (int full : {0, 1})
    for (const auto& [name, fn] : all)
      benchmark::RegisterBenchmark((std::string(name) + (full ? "/full" : "/empty")).c_str(), fn,
                                   full)
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
  // Initialisation comes after registration so that --benchmark_filter can select among the
  // registered names.
  benchmark::Initialize(&argc, argv);
  // An unknown argument ends the run with exit status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const rx::bench::DemoSize& s = demoSize();
  std::printf(
      "Full database: %d articles, %d storages, %d document headers over %d days, at least "
      "%lld ledger rows; login day %s with %d extra purchase receipts.\n",
      s.articles, s.storages, s.headers, s.days, static_cast<long long>(s.ledgerRows),
      qPrintable(s.lastDay.toString(QStringLiteral("yyyy-MM-dd"))), s.busyDayPurchases);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.print();
  benchmark::Shutdown();
  return 0;
}
