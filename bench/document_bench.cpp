// Saving stock documents of 99 lines on the full demo database through the one document save,
// beside the raw statements each save needs in one transaction (the floor):
//
//   RequisitionSave99 / RequisitionSave99Raw  a requisition issue: the stock of every line read
//                                             and checked inside the transaction, the stock
//                                             lowered, one ledger row per line;
//   TransferSave99 / TransferSave99Raw        a transfer: the source's stock checked, two stock
//                                             moves and two ledger rows per line.
//
// Besides: the demo stream's documents of every kind entered through the saves, as the
// generator's entry path does (DemoDocumentsThroughSave).
//
//   build/bench/document_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "data/Database.h"
#include "data/FileDb.h"
#include "documents/DocumentSave.h"
#include "support/DemoData.h"
#include "support/DemoEntries.h"
#include "support/KindNames.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

// The line count of every document in the pool; it also scales each benchmark's lines/s counter
// and heads the closing table.
constexpr int kLines = docs::kLineCount;
// bed() picks kLines * kPool different articles, so each of the pool's documents touches its own
// articles, and b.next walks them modulo kPool.
constexpr int kPool = 8;  // documents with different articles, used in turn

// One document line as the raw path writes it: article ID, unit price and quantity.
struct Line {
  qint64 article;
  double price, count;
};

// Built once and shared by the save and raw benchmarks. The source storage's stock, the pool
// position and the day's document numbers therefore carry over from one benchmark to the next.
struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
  qint64 source = 1, destination = 2;
  // The same kPool documents twice: as plain lines for the raw statements and as typed lines for
  // DocumentSave, filled from the same Line values in bed().
  std::vector<std::vector<Line>> documents;
  std::vector<std::vector<docs::DocumentLine>> lines;
  // Statements prepared once on the file's handle and reused by raw(), move() and readStock();
  // count numbers requisitions and countDb numbers transfers.
  std::unique_ptr<RawStatement> count, countDb, ly, db_, findWare, updateWare, insertWare,
      readStock, ledger, lyLine, dbLine;
  // Index of the next pool document; save() and raw() both advance it and it is never reset.
  int next = 0;
};

// One static size, so bed(), header(), the session clock and the raw document number all use the
// same last day.
const DemoSize& demoSize() {
  static const DemoSize s = DemoSize::standard();
  return s;
}

// Lazy setup on the first call. It happens before any benchmark loop starts, so none of its cost
// lands in a timed iteration.
Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  b->db = openDemoCopy(demoSize(), b->dir.path() + QStringLiteral("/db.edb"), say);
  b->session = std::make_unique<Session>(*b->db, b->dir.path() + QLatin1Char('/'));
  b->session->clock = [] { return demoSize().lastDay; };
  b->session->logIn(QString::fromUtf8(kAdministratorName));
  b->session->readSettings();
  b->session->settings.theFKC = false;  // the stock check runs
  // Articles of the source storage's stock book, topped up so that no run empties them; on a
  // small demo database other articles get a stock row there first.
  const ResultSet kept = b->db->query(
      QStringLiteral("select ID as AID from UArticle order by (ID in (select AID from UWare where "
                     "SID=?)) desc, ID limit ?"),
      {b->source, kLines * kPool});
  // Documents can't share articles, so fewer than kLines * kPool articles stops the run.
  if (kept.size() < kLines * kPool) throw DbError(QStringLiteral("too few articles"), QString());
  // Every chosen article gets a source stock row of zero if it has none, so the update below and
  // move() find exactly one row for it.
  for (int i = 0; i < kept.size(); ++i)
    if (!b->db
             ->scalar(QStringLiteral("select ID from UWare where AID=? and SID=?"),
                      {kept.integer(i, QStringLiteral("AID")), b->source})
             .isValid())
      b->db->exec(QStringLiteral("insert into UWare(AID,WCount,SID) values(?,0,?)"),
                  {kept.integer(i, QStringLiteral("AID")), b->source});
  // Each issue takes at most 9 per line. Adding a million to each source row keeps the raw stock
  // check and the save's stock check passing over many iterations.
  b->db->exec(QStringLiteral("update UWare set WCount=WCount+1000000 where SID=?"), {b->source});
  // Document p takes rows p*kLines to p*kLines+kLines-1 of kept. Line i costs 1.25 + i%7 and
  // counts i%9 + 1; for i = 10 that is price 4.25 and count 2.
  for (int p = 0; p < kPool; ++p) {
    std::vector<Line> d;
    std::vector<docs::DocumentLine> typed;
    for (int i = 0; i < kLines; ++i) {
      const qint64 article = kept.integer(p * kLines + i, QStringLiteral("AID"));
      const Line l{article, 1.25 + i % 7, static_cast<double>(i % 9 + 1)};
      d.push_back(l);
      docs::DocumentLine t;
      // Line numbers start at 1, as myId does in raw().
      t.line = i + 1;
      t.code = QStringLiteral("A%1").arg(article);
      t.articleId = QString::number(article);
      t.countText = numberText(l.count);
      t.count = l.count;
      t.priceText = numberText(l.price);
      t.price = l.price;
      typed.push_back(t);
    }
    b->documents.push_back(std::move(d));
    b->lines.push_back(std::move(typed));
  }
  sqlite3* h = b->db->file()->handle();
  // The day's header count plus one gives the next document number, as raw() builds it.
  b->count = std::make_unique<RawStatement>(h, "select count(*) from UOut_LY Where theDate=?");
  // Each kind numbers its own documents of the day (the numbers are unique per table).
  b->countDb = std::make_unique<RawStatement>(h, "select count(*) from UDB Where theDate=?");
  b->ly = std::make_unique<RawStatement>(
      h,
      "insert into UOut_LY(theNum,theLYPro,theBGPro,myDate,theUser,Remark,DName,theDate,theDel,"
      "SName) Values(?,?,?,?,?,?,?,?,0,?)");
  b->db_ = std::make_unique<RawStatement>(
      h,
      "insert into UDB(theNum,theUser,myDate,theBGPro,DBName,RKName,Remark,theDate,theDel) "
      "Values(?,?,?,?,?,?,?,?,0)");
  b->findWare = std::make_unique<RawStatement>(h, "select ID from UWare where AID=? AND SID=?");
  b->updateWare =
      std::make_unique<RawStatement>(h, "update UWare Set WCount=WCount+? Where AID=? AND SID=?");
  b->insertWare =
      std::make_unique<RawStatement>(h, "insert into UWare(AID,WCount,SID) Values(?,?,?)");
  b->readStock =
      std::make_unique<RawStatement>(h, "select WCount from UWare Where sid=? and aid=?");
  b->ledger = std::make_unique<RawStatement>(
      h,
      "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, KCCount) "
      "VALUES(?,?,?,?,?,?,?,?,?)");
  b->lyLine = std::make_unique<RawStatement>(
      h,
      "insert into UOut_LY_Bill(theNum,AID,SID,theCount,Remark,myID,thePrice,theDel,GHCount) "
      "Values(?,?,?,?,?,?,?,0,0)");
  b->dbLine = std::make_unique<RawStatement>(
      h,
      "insert into UDB_Bill(theNum,AID,theCount,thePrice,Remark,myID,DBID,RKID,theDel) "
      "Values(?,?,?,?,?,?,?,?,0)");
  return *b;
}

// The header DocumentSave gets, matching what raw() writes. A transfer has a destination and one
// person; any other kind has two persons and a department.
docs::DocumentHeader header(Bed& b, docs::Kind kind) {
  docs::DocumentHeader h;
  h.date = demoSize().lastDay;
  h.storageId = QString::number(b.source);
  h.storageName = demoStorageName(b.source);
  if (kind == docs::Kind::Transfer) {
    h.destinationId = QString::number(b.destination);
    h.destinationName = demoStorageName(b.destination);
    h.persons = QStringList{demoPersonName(2)};
  } else {
    h.persons = QStringList{demoPersonName(1), demoPersonName(2)};
    h.department = demoDepartmentName(1);
  }
  return h;
}

// The login date is set to the clock's day so the saved documents and their numbers fall on
// demoSize().lastDay. The saver and header are built once, outside the timed loop.
void save(benchmark::State& st, docs::Kind kind) {
  Bed& b = bed();
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  docs::DocumentSave saver(*b.session, docs::documentKind(kind));
  const docs::DocumentHeader h = header(b, kind);
  for (auto _ : st) {
    const docs::SaveResult r = saver.save(h, b.lines[b.next++ % kPool]);
    // A failed check marks the benchmark as errored, but the loop goes on to the remaining
    // iterations.
    if (r.check.failed()) st.SkipWithError(qPrintable(r.check.message));
  }
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

// Gives 0 when the storage holds no row for the article.
double readStock(Bed& b, qint64 storage, qint64 article) {
  sqlite3_bind_int64(**b.readStock, 1, storage);
  sqlite3_bind_int64(**b.readStock, 2, article);
  const double stock = b.readStock->step() ? sqlite3_column_double(**b.readStock, 0) : 0;
  b.readStock->reset();
  return stock;
}

// SaveWare and its ledger row, raw.
void move(Bed& b, const QByteArray& text, const QByteArray& number, qint64 storage, qint64 article,
          double change, const QByteArray& day, const QByteArray& user) {
  sqlite3_bind_int64(**b.findWare, 1, article);
  sqlite3_bind_int64(**b.findWare, 2, storage);
  // found holds only when the query yields exactly one row: the first step finds a row and the
  // second finds none. With zero or several rows a new row is inserted.
  const bool found = b.findWare->step() && !b.findWare->step();
  b.findWare->reset();
  if (found)
    b.updateWare->run(change, article, storage);
  else
    b.insertWare->run(article, change, storage);
  // Read after the change, so the ledger's KCCount is the balance after this movement.
  const double stock = readStock(b, storage, article);
  // The sign picks the column: a change of -3 books theIn 0 and theOut 3.
  b.ledger->run(text, number, storage, article, change > 0 ? change : 0.0,
                change < 0 ? -change : 0.0, day, user, stock);
}

// One whole document inside a single BEGIN IMMEDIATE transaction. Every line's stock is checked
// before anything is written, and a shortfall throws DbError.
void raw(Bed& b, docs::Kind kind) {
  sqlite3* h = b.db->file()->handle();
  sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const QByteArray day = b.session->myLoginDate.toUtf8();
  const std::vector<Line>& lines = b.documents[b.next++ % kPool];
  for (const Line& l : lines)  // the stock check
    if (readStock(b, b.source, l.article) < l.count) throw DbError("stock", QString());
  // Each kind counts its own header table, the same table the header below goes into.
  RawStatement& count = kind == docs::Kind::Transfer ? *b.countDb : *b.count;
  sqlite3_bind_text(*count, 1, day.constData(), -1, SQLITE_TRANSIENT);
  count.step();
  const qint64 n = sqlite3_column_int64(*count, 0);
  count.reset();
  // yyMMdd of the last day plus the day's count + 1 padded to four digits; with 12 headers already
  // that day the number ends in 0013.
  const QByteArray number = (demoSize().lastDay.toString(QStringLiteral("yyMMdd")) +
                             QString::number(n + 1).rightJustified(4, QLatin1Char('0')))
                                .toUtf8();
  const QByteArray user = b.session->myUserName.toUtf8();
  const QByteArray source = demoStorageName(b.source).toUtf8();
  if (kind == docs::Kind::Transfer)
    b.db_->run(number, user, day, demoPersonName(2).toUtf8(), source,
               demoStorageName(b.destination).toUtf8(), QByteArray(), day);
  else
    b.ly->run(number, demoPersonName(1).toUtf8(), demoPersonName(2).toUtf8(), day, user,
              QByteArray(), demoDepartmentName(1).toUtf8(), day, source);
  // Per-document line position, starting at 1.
  int myId = 0;
  for (const Line& l : lines) {
    if (kind == docs::Kind::Transfer) {
      // A transfer takes the count out of the source first and then books it into the destination.
      // The destination row is inserted on its first move there.
      move(b, QByteArrayLiteral("调拨出库"), number, b.source, l.article, -l.count, day, user);
      move(b, QByteArrayLiteral("调拨入库"), number, b.destination, l.article, l.count, day, user);
      b.dbLine->run(number, l.article, l.count, l.price, QByteArray(), ++myId, b.source,
                    b.destination);
    } else {
      move(b, QByteArrayLiteral("领用出库"), number, b.source, l.article, -l.count, day, user);
      b.lyLine->run(number, l.article, b.source, l.count, QByteArray(), ++myId, l.price);
    }
  }
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Same login date as save(), so both paths number documents on the same day and count the same
// headers.
void rawSave(benchmark::State& st, docs::Kind kind) {
  Bed& b = bed();
  b.session->myLoginDate = Session::dateText(demoSize().lastDay);
  for (auto _ : st) raw(b, kind);
  st.counters["lines/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * kLines,
                                              benchmark::Counter::kIsRate);
}

void RequisitionSave99(benchmark::State& st) { save(st, docs::Kind::Requisition); }
void RequisitionSave99Raw(benchmark::State& st) { rawSave(st, docs::Kind::Requisition); }
void TransferSave99(benchmark::State& st) { save(st, docs::Kind::Transfer); }
void TransferSave99Raw(benchmark::State& st) { rawSave(st, docs::Kind::Transfer); }

// The generator's entry path for every kind: a fresh database with the demo master data, the
// stream's documents entered through the saves day by day (loans, their returns, transfers …).
void DemoDocumentsThroughSave(benchmark::State& st) {
  // Statics, so the database, session and stream outlive repetitions; a later run continues the
  // stream where the last one stopped.
  static QTemporaryDir dir;
  static std::unique_ptr<Db> db;
  static std::unique_ptr<Session> session;
  static std::unique_ptr<DemoDocuments> stream;
  if (!db) {
    DemoSize masters = demoSize();
    // Zero headers and ledger rows leave only master data. The stream below still uses the full
    // size, so every stream document goes through a save.
    masters.headers = 0;
    masters.ledgerRows = 0;
    db = openDemoCopy(masters, dir.path() + QStringLiteral("/db.edb"), say);
    session = std::make_unique<Session>(*db, dir.path() + QLatin1Char('/'));
    session->logIn(QString::fromUtf8(kAdministratorName));
    session->readSettings();
    stream = std::make_unique<DemoDocuments>(demoSize());
  }
  DemoDocument doc;
  qint64 lines = 0;
  std::map<QString, int> kinds;
  for (auto _ : st) {
    // The iteration count fixed in main() can outrun a small stream; then the run reports an error
    // and stops.
    if (!stream->next(doc)) {
      st.SkipWithError("stream ended");
      return;
    }
    saveDemoDocument(*session, doc);
    lines += static_cast<qint64>(doc.lines.size());
    // Documents are tallied by doc.header, and each tally becomes its own counter below.
    ++kinds[doc.header];
  }
  st.counters["lines/doc"] = static_cast<double>(lines) / static_cast<double>(st.iterations());
  for (const auto& [kind, n] : kinds) st.counters[kind.toStdString()] = n;
}

// Sends runs on to the console and also keeps each benchmark's wall time per document, in
// milliseconds, for the save/raw table.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;  // wall ms per document, median of the repetitions
  void ReportRuns(const std::vector<Run>& runs) override {
    // Keeps the plain run when there is a single repetition and the median aggregate otherwise.
    // Dividing by multiplier/1e3 turns any time unit into milliseconds; for kMillisecond the
    // multiplier is 1e3, so the time is kept as it is.
    for (const Run& r : runs)
      if (!r.error_occurred &&
          (r.run_type == Run::RT_Iteration ? r.repetitions <= 1 : r.aggregate_name == "median"))
        ms[r.run_name.function_name] =
            r.GetAdjustedRealTime() / (benchmark::GetTimeUnitMultiplier(r.time_unit) / 1e3);
    ConsoleReporter::ReportRuns(runs);
  }
  // A kind gets a row only when both its save and raw timings were kept; save/raw is their ratio.
  void print() const {
    std::printf("\nOne document of %d lines (wall ms):   save      raw   save/raw\n", kLines);
    for (const char* kind : {"Requisition", "Transfer"}) {
      const auto s = ms.find(std::string(kind) + "Save99");
      const auto r = ms.find(std::string(kind) + "Save99Raw");
      if (s != ms.end() && r != ms.end())
        std::printf("  %-32s %8.2f %8.2f %9.2fx\n", kind, s->second, r->second,
                    s->second / r->second);
    }
  }
};

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  using namespace rx::bench;
  using Fn = void (*)(benchmark::State&);
  // The save pairs are registered at run time with three repetitions and aggregates only, so
  // Summary sees their median rows.
  const std::pair<const char*, Fn> saves[] = {{"RequisitionSave99", RequisitionSave99},
                                              {"RequisitionSave99Raw", RequisitionSave99Raw},
                                              {"TransferSave99", TransferSave99},
                                              {"TransferSave99Raw", TransferSave99Raw}};
  for (const auto& [name, fn] : saves)
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  // One run of 2000 documents, so this benchmark reports a plain iteration run.
  benchmark::RegisterBenchmark("DemoDocumentsThroughSave", DemoDocumentsThroughSave)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2000);
  benchmark::Initialize(&argc, argv);
  // Any argument the library did not take ends the program with 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.print();
  benchmark::Shutdown();
  return 0;
}
