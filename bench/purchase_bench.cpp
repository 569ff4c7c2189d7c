// Saving a purchase receipt of 99 lines on the full demo database (100,000 articles, 200,000
// documents over two years, over 1,000,000 ledger rows), three ways:
//
//   PurchaseSave99           the purchase receipt's own save (checks, numbering, header, lines,
//                            stock, ledger, article prices) in its one transaction;
//   PurchaseSave99Raw        the raw statements that save needs, prepared once and stepped
//                            directly on the connection, in one transaction: the floor;
//   PurchaseSave99Autocommit the same raw statements with every statement committed on its own,
//                            as the original program saved.
//
// Besides: the save of 99 typed lines that become new articles from a new supplier, and the demo
// stream's purchase receipts entered through the save (the generator's entry path).
//
//   build/bench/purchase_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "data/Database.h"
#include "data/FileDb.h"
#include "documents/LineModel.h"
#include "documents/PurchaseReceipt.h"
#include "support/DemoData.h"
#include "support/DemoPurchases.h"
#include "support/KindNames.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

// The receipts are kLines long, so each save writes kLines header-bound lines; every lines/s
// counter multiplies iterations by this.
constexpr int kLines = docs::kLineCount;
// Pool entries are used in turn through Bed::next, so consecutive saves touch different articles'
// stock rows.
constexpr int kPool = 8;  // receipts with different articles, used in turn

// One receipt line as the raw statements bind it; the same values are typed into the matching
// grid.
struct Line {
  qint64 article;
  double price, count;
};

// Built once by bed() and shared by every benchmark in the run, so counters like next and fresh
// carry over from one benchmark to the next.
struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
  qint64 storage = 1;
  qint64 supplier = 1;
  QString storageName;
  std::vector<std::vector<Line>> receipts;  // kPool receipts of kLines lines
  // grids[p] holds the same lines as receipts[p], typed as the purchase save reads them.
  std::vector<std::unique_ptr<docs::LineModel>> grids;
  // Prepared once on the database's own connection and reused by every raw receipt.
  std::unique_ptr<RawStatement> count, header, findWare, updateWare, insertWare, line, price,
      readStock, ledger;
  // Advanced by both the save and raw paths; taken modulo kPool to pick the receipt.
  int next = 0;
  // Grows by one per iteration of the new-articles benchmark, so its codes and supplier names
  // never repeat within a run.
  int fresh = 0;  // numbers the typed new articles and suppliers
};

const DemoSize& demoSize() {
  static const DemoSize s = DemoSize::standard();
  return s;
}

// Lazily builds the bed on first use; later calls return the same one, and construction throws if
// the database offers too few articles.
Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  // Works on a copy in a temporary directory, so saves never change the demo database itself.
  b->db = openDemoCopy(demoSize(), b->dir.path() + QStringLiteral("/db.edb"), say);
  b->session = std::make_unique<Session>(*b->db, b->dir.path() + QLatin1Char('/'));
  // The session clock is pinned to the last demo day, so every save is dated the same day and
  // document numbers keep counting within it.
  b->session->clock = [] { return demoSize().lastDay; };
  b->session->logIn(QString::fromUtf8(kAdministratorName));
  b->session->readSettings();
  b->storageName = demoStorageName(b->storage);
  // Articles kept in the storage, so the lines raise existing stock-book rows; on a small demo
  // database other articles make up the rest (their first receipt creates the row).
  std::vector<qint64> articles;
  // Articles already stocked in this storage come first, in ID order, so their lines raise
  // existing rows.
  const ResultSet kept =
      b->db->query(QStringLiteral("select AID from UWare where SID=? order by ID limit ?"),
                   {b->storage, kLines * kPool});
  for (int i = 0; i < kept.size(); ++i) articles.push_back(kept.integer(i, QStringLiteral("AID")));
  // The rest come from articles with no stock row in this storage; the limit asks only for the
  // shortfall.
  const ResultSet others = b->db->query(
      QStringLiteral("select ID from UArticle where ID not in (select AID from UWare where SID=?) "
                     "order by ID limit ?"),
      {b->storage, kLines * kPool - kept.size()});
  for (int i = 0; i < others.size(); ++i)
    articles.push_back(others.integer(i, QStringLiteral("ID")));
  // Each pool entry needs its own kLines articles, kLines * kPool in all.
  if (articles.size() < static_cast<std::size_t>(kLines * kPool))
    throw DbError(QStringLiteral("too few articles"), QString());
  for (int p = 0; p < kPool; ++p) {
    std::vector<Line> r;
    auto grid = std::make_unique<docs::LineModel>(docs::documentKind(docs::Kind::Purchase));
    for (int i = 0; i < kLines; ++i) {
      const qint64 article = articles[static_cast<std::size_t>(p * kLines + i)];
      // Line i gets price 1.25 + i % 7 and count i % 9 + 1; for i = 10 that is price 4.25 and
      // count 2.
      const Line l{article, 1.25 + i % 7, static_cast<double>(i % 9 + 1)};
      r.push_back(l);
      // Grid rows are numbered from 1 while receipt lines count from 0.
      const int row = i + 1;
      grid->setCell(row, docs::ColCode, QStringLiteral("A%1").arg(article));
      grid->setCell(row, docs::ColPrice, numberText(l.price));
      grid->setCell(row, docs::ColCount, numberText(l.count));
      // Column 9 receives the bare article id beside the typed code.
      grid->setCell(row, 9, QString::number(article));
    }
    b->receipts.push_back(std::move(r));
    b->grids.push_back(std::move(grid));
  }
  // The raw statements share the save's connection, so both paths see the same tables and locks.
  sqlite3* h = b->db->file()->handle();
  b->count = std::make_unique<RawStatement>(h, "select count(*) from UIn_CG Where theDate=?");
  b->header = std::make_unique<RawStatement>(
      h,
      "insert into UIn_CG(theNum,theUser,myDate,theCGPro,theBGPro,MID,SID,Remark,theDate,theDel,"
      "SName) Values(?,?,?,?,?,?,?,?,?,0,?)");
  b->findWare = std::make_unique<RawStatement>(h, "select ID from UWare where AID=? AND SID=?");
  b->updateWare =
      std::make_unique<RawStatement>(h, "update UWare Set WCount=WCount+? Where AID=? AND SID=?");
  b->insertWare =
      std::make_unique<RawStatement>(h, "insert into UWare(AID,WCount,SID) Values(?,?,?)");
  b->line = std::make_unique<RawStatement>(
      h,
      "insert into UIn_CG_Bill(theNum,AID,APrice,theCount,SID,Remark,myID,theDel) "
      "Values(?,?,?,?,?,?,?,0)");
  b->price = std::make_unique<RawStatement>(h, "Update UArticle Set APrice=? Where ID=?");
  b->readStock =
      std::make_unique<RawStatement>(h, "select WCount from UWare Where sid=? and aid=?");
  b->ledger = std::make_unique<RawStatement>(
      h,
      "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, KCCount) "
      "VALUES(?,?,?,?,?,?,?,?,?)");
  return *b;
}

// The supplier is given by id, so the save finds an existing supplier instead of creating one.
docs::PurchaseHeader header(Bed& b) {
  docs::PurchaseHeader h;
  h.date = demoSize().lastDay;
  h.supplierId = QString::number(b.supplier);
  h.merchantName = QStringLiteral("供应商");
  h.purchaser = demoPersonName(1);
  h.handler = demoPersonName(2);
  h.storageId = QString::number(b.storage);
  h.storageName = b.storageName;
  return h;
}

void PurchaseSave99(benchmark::State& st) {
  Bed& b = bed();
  // Reset here because the demo-stream benchmark moves through other days.
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  docs::PurchaseReceipt receipt(*b.session);
  const docs::PurchaseHeader h = header(b);
  for (auto _ : st) {
    // Each iteration takes the next pool entry, so repeated saves spread over kPool article sets.
    const docs::PurchaseResult r = receipt.save(h, *b.grids[b.next++ % kPool]);
    // A failed check marks the benchmark as errored instead of timing rejected saves.
    if (r.check.failed()) st.SkipWithError(qPrintable(r.check.message));
  }
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

// The statements of one receipt, bound and stepped directly.
void rawReceipt(Bed& b, bool transaction) {
  sqlite3* h = b.db->file()->handle();
  // IMMEDIATE takes the write lock at the start, so the whole receipt runs under one lock and one
  // commit.
  if (transaction) sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const QByteArray day = b.session->myLoginDate.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on day outliving
  // the call.
  sqlite3_bind_text(**b.count, 1, day.constData(), -1, SQLITE_TRANSIENT);
  b.count->step();
  // The count of headers already on this day drives the next number: with 41 headers the new
  // number ends in 0042.
  const qint64 n = sqlite3_column_int64(**b.count, 0);
  b.count->reset();
  // The number is the day as yyMMdd followed by the count plus one, left-padded with zeros to four
  // digits.
  const QByteArray number = (demoSize().lastDay.toString(QStringLiteral("yyMMdd")) +
                             QString::number(n + 1).rightJustified(4, QLatin1Char('0')))
                                .toUtf8();
  const QByteArray user = b.session->myUserName.toUtf8();
  b.header->run(number, user, day, demoPersonName(1).toUtf8(), demoPersonName(2).toUtf8(),
                b.supplier, b.storage, QByteArray(), day, b.storageName.toUtf8());
  const QByteArray text = QByteArrayLiteral("采购入库");
  int myId = 0;
  for (const Line& l : b.receipts[b.next++ % kPool]) {
    sqlite3_bind_int64(**b.findWare, 1, l.article);
    sqlite3_bind_int64(**b.findWare, 2, b.storage);
    // A stock row counts as found only when the lookup yields exactly one row; no row or several
    // rows take the insert path.
    const bool found = b.findWare->step() && !b.findWare->step();
    b.findWare->reset();
    if (found)
      b.updateWare->run(l.count, l.article, b.storage);
    else
      b.insertWare->run(l.article, l.count, b.storage);
    b.line->run(number, l.article, l.price, l.count, b.storage, QByteArray(), ++myId);
    b.price->run(l.price, l.article);
    sqlite3_bind_int64(**b.readStock, 1, b.storage);
    sqlite3_bind_int64(**b.readStock, 2, l.article);
    // Stock is read back after the update or insert, so the ledger row carries the balance
    // including this line; with no row it records 0.
    const double stock = b.readStock->step() ? sqlite3_column_double(**b.readStock, 0) : 0;
    b.readStock->reset();
    // Receipts only add stock: theIn is the count and theOut is 0.
    b.ledger->run(text, number, b.storage, l.article, l.count, 0.0, day, user, stock);
  }
  if (transaction) sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void PurchaseSave99Raw(benchmark::State& st) {
  Bed& b = bed();
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  // The raw path with a transaction, the lower bound for the save.
  for (auto _ : st) rawReceipt(b, true);
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

void PurchaseSave99Autocommit(benchmark::State& st) {
  Bed& b = bed();
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  // Without BEGIN, every statement commits on its own and waits for the disk.
  for (auto _ : st) rawReceipt(b, false);
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

// 99 typed codes that match no article, from a supplier typed by name: the save creates the
// supplier and every article (with their pinyin codes) inside its transaction.
void PurchaseSave99NewArticles(benchmark::State& st) {
  Bed& b = bed();
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  docs::PurchaseReceipt receipt(*b.session);
  docs::LineModel grid(docs::documentKind(docs::Kind::Purchase));
  for (auto _ : st) {
    // Building the header and grid is excluded from the timing; only the save itself is measured.
    st.PauseTiming();
    const int n = ++b.fresh;
    docs::PurchaseHeader h = header(b);
    // With no supplier id, the typed merchant name is all the save has to go on.
    h.supplierId.clear();
    h.merchantName = QStringLiteral("新供应商%1号贸易公司").arg(n);
    grid.clearAll();
    for (int i = 1; i <= kLines; ++i) {
      // Codes like N3-17 combine the iteration number and the row, so none matches an existing
      // article.
      grid.setCell(i, docs::ColCode, QStringLiteral("N%1-%2").arg(n).arg(i));
      grid.setCell(i, docs::ColName, QStringLiteral("新到办公用品%1").arg(i));
      grid.setCell(i, docs::ColUnit, QStringLiteral("个"));
      grid.setCell(i, docs::ColPrice, QStringLiteral("3.5"));
      grid.setCell(i, docs::ColCount, QStringLiteral("2"));
    }
    st.ResumeTiming();
    const docs::PurchaseResult r = receipt.save(h, grid);
    if (r.check.failed()) st.SkipWithError(qPrintable(r.check.message));
  }
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

// The generator's entry path: the demo stream's purchase receipts saved through the save, each on
// its own day, lines looked up as a clerk's picks would fill them.
void DemoPurchaseThroughSave(benchmark::State& st) {
  Bed& b = bed();
  DemoDocuments stream(demoSize());
  DemoDocument doc;
  qint64 lines = 0;
  for (auto _ : st) {
    // Documents that are not purchase receipts are drawn and skipped inside the timed loop.
    do {
      if (!stream.next(doc)) {
        // The stream is finite; a long run can exhaust it.
        st.SkipWithError("stream ended");
        return;
      }
    } while (doc.header != QLatin1String("UIn_CG"));
    saveDemoPurchase(*b.session, doc);
    lines += static_cast<qint64>(doc.lines.size());
  }
  // The login date is put back to the last demo day for any benchmark that runs after the stream's
  // own days.
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  // Average lines per saved receipt, since stream receipts vary in length.
  st.counters["lines/doc"] = static_cast<double>(lines) / static_cast<double>(st.iterations());
  st.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// Prints the usual console output and also keeps each benchmark's times for the closing comparison
// table.
class Summary : public benchmark::ConsoleReporter {
 public:
  struct Times {
    // -1 marks a benchmark that did not run; row and ratio print only positive times.
    double real = -1, cpu = -1;  // ms per receipt
  };
  std::map<std::string, Times> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of the repetitions: the machine is shared, single runs are noisy.
    for (const Run& r : runs)
      if (!r.error_occurred &&
          (r.run_type == Run::RT_Iteration ? r.repetitions <= 1 : r.aggregate_name == "median")) {
        // The multiplier is per second, so dividing by 1e3 converts to ms: for nanoseconds 1e9/1e3
        // = 1e6, and 2,500,000 ns becomes 2.5 ms.
        const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit) / 1e3;
        ms[r.run_name.function_name] = {r.GetAdjustedRealTime() / unit,
                                        r.GetAdjustedCPUTime() / unit};
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void print() const {
    // Names missing from ms, for example when filtered out, yield the default -1 times.
    const auto t = [&](const char* name) {
      auto it = ms.find(name);
      return it == ms.end() ? Times{} : it->second;
    };
    const Times save = t("PurchaseSave99"), raw = t("PurchaseSave99Raw"),
                auto_ = t("PurchaseSave99Autocommit"), fresh = t("PurchaseSave99NewArticles");
    std::printf("\nOne purchase receipt of %d lines (ms per receipt):      wall        cpu\n",
                kLines);
    const auto row = [](const char* what, Times x) {
      if (x.real > 0) std::printf("  %-36s %10.2f %10.2f\n", what, x.real, x.cpu);
    };
    const auto ratio = [](const char* what, Times a, Times b) {
      if (a.real > 0 && b.real > 0)
        std::printf("  %-36s %9.2fx %9.2fx\n", what, a.real / b.real, a.cpu / b.cpu);
    };
    row("save through the purchase logic", save);
    row("raw statements, one transaction", raw);
    row("raw statements, autocommit", auto_);
    row("save with 99 new articles", fresh);
    // Shows how much the save adds over the raw statements in a transaction.
    ratio("save / raw in a transaction", save, raw);
    // Shows how much slower committing every statement is than the save's single transaction.
    ratio("autocommit / save", auto_, save);
    ratio("new articles / picked articles", fresh, save);
  }
};

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  using namespace rx::bench;
  // Three repetitions with aggregates only; the summary uses their median.
  benchmark::RegisterBenchmark("PurchaseSave99", PurchaseSave99)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("PurchaseSave99Raw", PurchaseSave99Raw)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  // Every statement waits for the disk: a few receipts are enough.
  benchmark::RegisterBenchmark("PurchaseSave99Autocommit", PurchaseSave99Autocommit)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  // The new-articles save runs like the picked-article save so their medians compare directly.
  benchmark::RegisterBenchmark("PurchaseSave99NewArticles", PurchaseSave99NewArticles)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  // No fixed iteration count; the stream only needs to last as many receipts as the framework asks
  // for.
  benchmark::RegisterBenchmark("DemoPurchaseThroughSave", DemoPurchaseThroughSave)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  // Unknown command-line arguments end the program with status 1 before any database is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Also builds the shared DemoSize before any benchmark asks for it.
  const DemoSize& s = demoSize();
  std::printf(
      "Full database: %d articles, %d storages, %d document headers over %d days, at least "
      "%lld ledger rows.\n",
      s.articles, s.storages, s.headers, s.days, static_cast<long long>(s.ledgerRows));
  Summary summary;
  // Summary serves as the display reporter, so it sees every run as it is reported.
  benchmark::RunSpecifiedBenchmarks(&summary);
  // Printed after all runs, when every median is known.
  summary.print();
  benchmark::Shutdown();
  return 0;
}
