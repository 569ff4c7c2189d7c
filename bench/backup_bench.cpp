// Backup and restore of a large database file (200,000 articles, one stock-book and one ledger row
// each) with their progress told and a cancel possible, beside the engine's keyed export of the
// same file alone (the floor of a backup) and a plain copy of the file (the floor of the restore's
// copy). The program's backup also reads its copy back whole, and its restore checks the copy the
// same way before it takes the live file's place.
//
//   Backup200k            backupDatabase with a progress callback
//   Backup200kExportOnly  the keyed export alone
//   Restore200k           restoreDatabase with a progress callback
//   Restore200kCopyOnly   a copy of the backup file beside the live one
//
//   build/bench/backup_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "data/Config.h"
#include "data/Database.h"
#include "data/FileDb.h"
#include "exchange/Backup.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

constexpr int kArticles = 200000;

struct Bed {
  QTemporaryDir dir;
  QString live;
  QString backup;
  std::unique_ptr<Db> db;
};

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  b->live = b->dir.filePath(QStringLiteral("live.edb"));
  b->backup = b->dir.filePath(QStringLiteral("backup.edb"));
  openOrCreateDatabase(b->live, Config::kDefaultKey,
                       QString::fromLatin1(Config::kDefaultInitialPassword));
  b->db = Db::open(b->live, Config::kDefaultKey);
  sqlite3* h = b->db->file()->handle();
  sqlite3_exec(h, "insert into SStorage(SName) values('总库')", nullptr, nullptr, nullptr);
  RawStatement article(h,
                       "insert into UArticle(AType,AName,AStandard,AUnit,APrice,thePY,Remark,"
                       "theNum,theDate,YJMin,YJMax,YJMid,theYJ) "
                       "values('办公用品',?,'A4','个',2.5,'BGYP','',?,'2024-03-15',1,99,50,'否')");
  RawStatement ware(h, "insert into UWare(AID,WCount,SID) values(?,5,1)");
  RawStatement ledger(h,
                      "insert into UWList(theType,theNum,SID,AID,theIn,theOut,theDate,UName,"
                      "KCCount) values('采购入库','2403150001',1,?,5,0,'2024-03-15','管理员',5)");
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kArticles; ++i) {
    const qint64 id = article.run(QStringLiteral("办公用品%1号").arg(i),
                                  QStringLiteral("WP%1").arg(i, 6, 10, QLatin1Char('0')));
    ware.run(id);
    ledger.run(id);
  }
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  exchange::backupDatabase(*b->db, b->backup);
  return *b;
}

void Backup200k(benchmark::State& state) {
  Bed& b = bed();
  const QString target = b.dir.filePath(QStringLiteral("timed.edb"));
  int told = 0;
  for (auto _ : state)
    exchange::backupDatabase(*b.db, target, [&](int, int) { return ++told > 0; });
  state.counters["told"] = static_cast<double>(told) / static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(QFile(b.live).size()) / 1e6;
}

void Backup200kExportOnly(benchmark::State& state) {
  Bed& b = bed();
  const QString target = b.dir.filePath(QStringLiteral("export.edb"));
  for (auto _ : state) {
    QFile::remove(target);
    b.db->file()->backupTo(target, b.db->file()->key());
  }
}

void Restore200k(benchmark::State& state) {
  Bed& b = bed();
  int told = 0;
  for (auto _ : state)
    exchange::restoreDatabase(*b.db, b.backup, [&](int, int) { return ++told > 0; });
  state.counters["told"] = static_cast<double>(told) / static_cast<double>(state.iterations());
}

void Restore200kCopyOnly(benchmark::State& state) {
  Bed& b = bed();
  const QString staged = b.live + QStringLiteral(".copy");
  for (auto _ : state) {
    QFile::remove(staged);
    QFile::copy(b.backup, staged);
  }
  QFile::remove(staged);
}

BENCHMARK(Backup200kExportOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Backup200k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Restore200kCopyOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Restore200k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
