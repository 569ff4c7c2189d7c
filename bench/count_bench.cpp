// Posting a stock count of 5,000 lines on the full demo database through the count's posting,
// beside the raw statements that book the same movements in one transaction (the floor): per
// counted line the stock read, the difference added to the stock book, the stock after it read
// back and the ledger row written, the line's booked difference kept; then the sheet marked
// posted.
//
//   CountPost5000 / CountPost5000Raw
//
// Each iteration posts a sheet made beforehand (not timed) whose counted figures differ from
// the stock by one unit up or down on every line, so every iteration books 5,000 movements.
//
//   build/bench/count_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "data/Database.h"
#include "data/FileDb.h"
#include "data/StockBook.h"
#include "documents/kinds/Count.h"
#include "support/DemoData.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

namespace count = docs::count;

constexpr int kLines = 5000;

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
  qint64 storage = 1;
  int round = 0;
};

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  const DemoSize size = DemoSize::standard();
  b->db = openDemoCopy(size, b->dir.path() + QStringLiteral("/db.edb"), say);
  b->session = std::make_unique<Session>(*b->db, b->dir.path() + QLatin1Char('/'));
  b->session->clock = [size] { return size.lastDay; };
  b->session->logIn(QString::fromUtf8(kAdministratorName));
  b->session->readSettings();
  b->session->myLoginDate = Session::dateText(size.lastDay);
  b->session->settings.theFKC = false;
  // The storage with the most stock rows.
  b->storage = b->db
                   ->scalar(QStringLiteral("select SID from UWare group by SID order by count(*) "
                                           "desc limit 1"))
                   .toLongLong();
  return *b;
}

// A saved, open sheet of the storage's first 5,000 articles, each counted one off its stock.
QString openSheet(Bed& b) {
  count::CountSheet s;
  s.date = b.session->myLoginDate;
  s.storage = b.storage;
  s.storageName = QStringLiteral("仓库");
  s.counter = QStringLiteral("盘点人");
  s.lines = count::makeSheet(*b.db, b.storage, {}, false);
  if (s.lines.size() > static_cast<std::size_t>(kLines)) s.lines.resize(kLines);
  ++b.round;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    const double book = s.lines[i].book;
    // Never below zero: the demo's stock book holds some negative rows.
    s.lines[i].counted = book >= 1 && (i + b.round) % 2 ? book - 1 : std::max(book, 0.0) + 1;
  }
  if (const Check c = count::saveSheet(*b.session, s); c.failed()) throw DbError(c.message, {});
  return s.number;
}

void CountPost5000(benchmark::State& st) {
  Bed& b = bed();
  for (auto _ : st) {
    st.PauseTiming();
    const QString number = openSheet(b);
    st.ResumeTiming();
    if (const Check c = count::post(*b.session, number); c.failed())
      st.SkipWithError(qPrintable(c.message));
  }
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

void CountPost5000Raw(benchmark::State& st) {
  Bed& b = bed();
  sqlite3* h = b.db->file()->handle();
  RawStatement lines(h,
                     "select ID, AID, SID, theCount, thePrice from UPD_Bill where theNum=? and "
                     "theDel=0 and theDone=1 order by myID");
  RawStatement readStock(h, "select WCount from UWare where SID=? and AID=?");
  RawStatement updateWare(h, "update UWare set WCount=round(WCount+?,9) where AID=? and SID=?");
  // Each row valued at the article's average cost, which a gain at the average leaves as it is.
  RawStatement average(h, "select AvgCost from UArticle where ID=?");
  RawStatement ledger(h,
                      "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, "
                      "UName, KCCount, CostPrice, CostAmount, CostEst, CostBasis, CostRow, "
                      "CostPos, CostAvg) VALUES(?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,?)");
  RawStatement updateLine(h, "update UPD_Bill set theDiff=?, theAmount=? where ID=?");
  RawStatement updateHeader(h,
                            "update UPD set theState=?, thePostDate=?, thePostUser=? where "
                            "theNum=?");
  const auto stockOf = [&](qint64 storage, qint64 article) {
    sqlite3_bind_int64(*readStock, 1, storage);
    sqlite3_bind_int64(*readStock, 2, article);
    const double v = readStock.step() ? sqlite3_column_double(*readStock, 0) : 0;
    readStock.reset();
    return v;
  };
  const QByteArray day = b.session->myLoginDate.toUtf8();
  const QByteArray user = b.session->myUserName.toUtf8();
  for (auto _ : st) {
    st.PauseTiming();
    const QByteArray number = openSheet(b).toUtf8();
    st.ResumeTiming();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(*lines, 1, number.constData(), -1, SQLITE_TRANSIENT);
    while (lines.step()) {
      const qint64 id = sqlite3_column_int64(*lines, 0);
      const qint64 article = sqlite3_column_int64(*lines, 1);
      const qint64 storage = sqlite3_column_int64(*lines, 2);
      const double counted = sqlite3_column_double(*lines, 3);
      const double price = sqlite3_column_double(*lines, 4);
      const double diff = roundedSum(counted - stockOf(storage, article));
      if (diff != 0) {
        updateWare.run(diff, article, storage);
        sqlite3_bind_int64(*average, 1, article);
        const double cost = average.step() ? sqlite3_column_double(*average, 0) : 0;
        average.reset();
        const double moved = diff > 0 ? diff : -diff;
        ledger.run(QByteArray(diff > 0 ? "盘点盘盈" : "盘点盘亏"), number, storage, article,
                   diff > 0 ? diff : 0.0, diff < 0 ? -diff : 0.0, day, user,
                   stockOf(storage, article), cost, moved * cost, cost);
      }
      updateLine.run(diff, diff * price, id);
    }
    lines.reset();
    updateHeader.run(QByteArray("已过账"), day, user, number);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  }
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

BENCHMARK(CountPost5000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(CountPost5000Raw)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace
}  // namespace rx::bench

BENCHMARK_MAIN();
