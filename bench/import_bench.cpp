// Importing a sheet of 10,000 articles with opening stock, beside the raw inserts the import
// needs in one transaction (the floor): every article, its type when new, its stock-book row and
// the pinyin keys of its name (a hundred key rows to a statement, as the import writes them).
//
//   ReadXlsx10k / ReadCsv10k / ReadXls10k  reading the sheet (the .xls is written with
//                                          python3-xlwt when it is installed, else skipped)
//   ImportArticles10k                      checking the sheet and importing it with stock, on a
//                                          fresh database each time
//   ImportArticles10kRaw                   the raw inserts of the same rows (their pinyin codes
//                                          computed ahead)
//
//   build/bench/import_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "data/Config.h"
#include "data/Database.h"
#include "data/FileDb.h"
#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "exchange/Import.h"
#include "exchange/SheetReader.h"
#include "support/RawStatement.h"

namespace rx::bench {
namespace {

constexpr int kRows = 10000;
constexpr int kTypes = 40;

const QStringList kTitles{"物品编码", "物品分类", "物品名称", "规格",
                          "单位",     "单价",     "库存数量", "备注"};

QStringList row(int i) {
  return {QStringLiteral("WP%1").arg(i, 5, 10, QLatin1Char('0')),
          QStringLiteral("分类%1").arg(i % kTypes),
          QStringLiteral("办公用品%1号").arg(i),
          QStringLiteral("%1×%2").arg(i % 7 + 1).arg(i % 11 + 1),
          QStringLiteral("个"),
          exchange::numberCellText((i % 500) + 0.5),
          QString::number(i % 50 + 1),
          i % 3 ? QString() : QStringLiteral("备注%1").arg(i)};
}

struct Bed {
  QTemporaryDir dir;
  QString templateDb, xlsx, csv, xls;
  exchange::Sheet sheet;
  // The pinyin codes the import writes, computed ahead: the raw inserts write the same rows (an
  // index of varied codes costs more to fill than one of a single repeated code), without the
  // work of finding them.
  std::vector<QString> pinyin;
  std::vector<std::vector<NameKey>> keys;  // likewise the name keys
};

Bed& bed() {
  static std::unique_ptr<Bed> b;
  if (b) return *b;
  b = std::make_unique<Bed>();
  const QString d = b->dir.path() + QLatin1Char('/');
  b->templateDb = d + QStringLiteral("template.edb");
  openOrCreateDatabase(b->templateDb, Config::kDefaultKey,
                       QString::fromLatin1(Config::kDefaultInitialPassword));

  std::vector<QStringList> raw{kTitles};
  for (int i = 0; i < kRows; ++i) raw.push_back(row(i));
  b->sheet = exchange::sheetFromRows(raw);
  for (const QStringList& r : b->sheet.rows) {
    b->pinyin.push_back(pinyinCode(r[2], kPinyinMarkUnread, 255));
    b->keys.push_back(nameKeys(r[2]));
  }

  b->xlsx = d + QStringLiteral("articles.xlsx");
  lxw_workbook* book = workbook_new(QFile::encodeName(b->xlsx).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  for (int r = 0; r < static_cast<int>(raw.size()); ++r)
    for (int c = 0; c < raw[r].size(); ++c) {
      const QString& v = raw[r][c];
      if (v.isEmpty()) continue;
      if (r > 0 && (c == 5 || c == 6))
        worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
      else
        worksheet_write_string(sheet, r, c, v.toUtf8().constData(), nullptr);
    }
  if (workbook_close(book) != LXW_NO_ERROR) throw Error(QStringLiteral("xlsx not written"));

  b->csv = d + QStringLiteral("articles.csv");
  QFile csv(b->csv);
  if (!csv.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("csv not written"));
  for (const QStringList& r : raw) csv.write(r.join(u',').toUtf8() + "\r\n");
  csv.close();

  // The older format only Python's writer makes here: hand it the CSV.
  const QString xls = d + QStringLiteral("articles.xls");
  QProcess py;
  py.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import csv,sys,xlwt\n"
                      "b=xlwt.Workbook(encoding='utf-8');s=b.add_sheet('Sheet1')\n"
                      "for r,row in enumerate(csv.reader(open(sys.argv[1],encoding='utf-8'))):\n"
                      "  for c,v in enumerate(row):\n"
                      "    if v: s.write(r,c,float(v) if r and c in (5,6) else v)\n"
                      "b.save(sys.argv[2])\n"),
       b->csv, xls});
  if (py.waitForFinished(60000) && py.exitCode() == 0) b->xls = xls;
  return *b;
}

void ReadXlsx10k(benchmark::State& state) {
  Bed& b = bed();
  for (auto _ : state) benchmark::DoNotOptimize(exchange::readSheet(b.xlsx));
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadCsv10k(benchmark::State& state) {
  Bed& b = bed();
  for (auto _ : state) benchmark::DoNotOptimize(exchange::readSheet(b.csv));
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadXls10k(benchmark::State& state) {
  Bed& b = bed();
  if (b.xls.isEmpty()) {
    state.SkipWithError("python3-xlwt is not installed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(exchange::readSheet(b.xls));
  state.SetItemsProcessed(state.iterations() * kRows);
}

// CPU time of this thread, for the time of the import call alone (the loop's own time also holds
// closing the database).
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A fresh copy of the seeded database with one storage.
std::unique_ptr<Db> freshDatabase(Bed& b, int n) {
  const QString path = b.dir.path() + QStringLiteral("/run%1.edb").arg(n);
  QFile::remove(path);
  QFile::copy(b.templateDb, path);
  auto db = Db::open(path, Config::kDefaultKey);
  db->exec(QStringLiteral("insert into SStorage(SName) values('总库')"));
  return db;
}

void ImportArticles10k(benchmark::State& state) {
  Bed& b = bed();
  int n = 0;
  double inner = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = freshDatabase(b, ++n);
    Session session(*db, b.dir.path() + QLatin1Char('/'));
    session.logIn(QString::fromUtf8(kAdministratorName));
    session.readSettings();
    state.ResumeTiming();
    const double t0 = threadCpuMs();
    const auto r = exchange::runImport(exchange::ImportKind::Articles, b.sheet, session, {true, 1});
    inner += threadCpuMs() - t0;
    if (r.imported != kRows) state.SkipWithError("not every row imported");
  }
  state.counters["call_ms"] = inner / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ImportArticles10kRaw(benchmark::State& state) {
  Bed& b = bed();
  int n = 0;
  double inner = 0;
  const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
  for (auto _ : state) {
    state.PauseTiming();
    auto db = freshDatabase(b, ++n);
    state.ResumeTiming();
    const double t0 = threadCpuMs();
    sqlite3* h = db->file()->handle();
    RawStatement type(h,
                      "insert into UAType(theName,Remark,YJMin,YJMax,YJMid,theYJ) "
                      "values(?,'',1,99,50,'否')");
    RawStatement article(h,
                         "insert into UArticle(AType,AName,AStandard,AUnit,APrice,thePY,Remark,"
                         "theNum,theDate,YJMin,YJMax,YJMid,theYJ) "
                         "values(?,?,?,?,?,?,?,?,?,1,99,50,'否')");
    RawStatement ware(h, "insert into UWare(AID,WCount,SID) values(?,?,1)");
    constexpr int kKeysPerStatement = 100;
    QStringList marks(kKeysPerStatement, QStringLiteral("('UArticle',?,?,?)"));
    RawStatement keys(h, QStringLiteral("insert into SPYKey(theTable,RID,theInitials,theSyllables) "
                                        "values ") +
                             marks.join(u','));
    RawStatement key(h,
                     "insert into SPYKey(theTable,RID,theInitials,theSyllables) "
                     "values('UArticle',?,?,?)");
    struct KeyRow {
      qint64 id;
      QByteArray initials, syllables;
    };
    std::vector<KeyRow> pending;
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    QSet<QString> types;
    int row = 0;
    for (const QStringList& r : b.sheet.rows) {
      if (!types.contains(r[1])) {
        types.insert(r[1]);
        type.run(r[1]);
      }
      const qint64 id = article.run(r[1], r[2], r[3], r[4], r[5].toDouble(),
                                    b.pinyin[static_cast<size_t>(row)], r[7], r[0], day);
      ware.run(id, r[6].toDouble());
      for (const NameKey& k : b.keys[static_cast<size_t>(row)]) {
        pending.push_back({id, k.initials.toUtf8(), k.syllables.toUtf8()});
        if (static_cast<int>(pending.size()) < kKeysPerStatement) continue;
        int p = 0;
        for (const KeyRow& kr : pending) {
          sqlite3_bind_int64(*keys, ++p, kr.id);
          sqlite3_bind_text(*keys, ++p, kr.initials.constData(),
                            static_cast<int>(kr.initials.size()), SQLITE_STATIC);
          sqlite3_bind_text(*keys, ++p, kr.syllables.constData(),
                            static_cast<int>(kr.syllables.size()), SQLITE_STATIC);
        }
        keys.step();
        keys.reset();
        pending.clear();
      }
      ++row;
    }
    for (const KeyRow& kr : pending) key.run(kr.id, kr.initials, kr.syllables);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    inner += threadCpuMs() - t0;
  }
  state.counters["call_ms"] = inner / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(ReadXls10k)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXlsx10k)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCsv10k)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportArticles10k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ImportArticles10kRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
