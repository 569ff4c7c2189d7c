// The name search of the finders: the article finder (findArticle6) as the entry screens run it,
// for each kind of typed text (initials, full pinyin, pinyin mixed with initials, a code, text
// that finds nothing), beside today's initials search: the finder's statement from before the
// full-pinyin search (name, stored initials or code containing the text, in pinyin order), on
// the same connection. Both read every row found.
//   - on 100,000 articles (the benchmarks' demo generator with few documents);
//   - on a copy of a demo database made by `rongxi --demo DIR` (RONGXI_DEMO_HOME=DIR; left out
//     without it), brought up to date by the upgrade first, which builds its name keys.
// At start it prints the query plan of the finder's statement and how long the keys took.
//
//   RONGXI_DEMO_HOME=/tmp/demo build/bench/search_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "data/Config.h"
#include "data/LikePattern.h"
#include "data/SchemaUpgrade.h"
#include "documents/FinderQueries.h"
#include "support/DemoData.h"

namespace rx::bench {
namespace {

struct Bed {
  QTemporaryDir dir;
  std::unique_ptr<Db> db;
  QString code;  // an article's code, for the exact-code search
};

std::unique_ptr<Bed> large, demo;

Bed* bed(bool onDemo) {
  if (onDemo) {
    if (demo) return demo.get();
    const QString home = qEnvironmentVariable("RONGXI_DEMO_HOME");
    if (home.isEmpty()) return nullptr;
    demo = std::make_unique<Bed>();
    const QString copy = demo->dir.path() + QStringLiteral("/db.edb");
    if (!QFile::copy(home + QStringLiteral("/Data/db.edb"), copy)) return nullptr;
    demo->db = Db::open(copy, QByteArray(Config::kDefaultKey));
    QElapsedTimer t;
    t.start();
    const QStringList changes = SchemaUpgrade(*demo->db).myUpdate();
    say(QStringLiteral("示例单位升级：%1 ms，%2")
            .arg(t.elapsed())
            .arg(changes.join(QLatin1Char(';'))));
  } else {
    if (large) return large.get();
    large = std::make_unique<Bed>();
    // The articles matter here; a few documents keep the file quick to build.
    DemoSize size = DemoSize::standard();
    size.headers = 2000;
    size.ledgerRows = 0;
    size.busyDayPurchases = 0;
    large->db = openDemoCopy(size, large->dir.path() + QStringLiteral("/db.edb"), say);
  }
  Bed* b = onDemo ? demo.get() : large.get();
  b->code =
      fieldText(b->db->scalar(QStringLiteral("select theNum from UArticle order by ID limit 1")));
  return b;
}

// The article finder's statement before the full-pinyin search.
ResultSet initialsSearch(Db& db, const QString& text) {
  const QVariant t = likeContainsParameter(text);
  return db.query(
      QStringLiteral("select AType as 物品分类, theNum as 物品编码, AName as 物品名称, "
                     "AStandard as 规格, AUnit as 单位, APrice as 单价, ID from UArticle"
                     " Where ((AName Like ? ESCAPE '\\') OR (thePY Like ? ESCAPE '\\') OR "
                     "(theNum Like ? ESCAPE '\\'))"
                     " order by AType COLLATE pinyin,AName COLLATE pinyin,"
                     "AStandard COLLATE pinyin,AUnit COLLATE pinyin"),
      {t, t, t});
}

void run(benchmark::State& state, bool onDemo, const QString& typed, bool finder) {
  Bed* b = bed(onDemo);
  if (!b) {
    state.SkipWithError("RONGXI_DEMO_HOME is not set");
    return;
  }
  const QString text = typed.isEmpty() ? b->code : typed;
  int rows = 0;
  for (auto _ : state) {
    const ResultSet rs =
        finder ? docs::findArticle6(*b->db, text, {}) : initialsSearch(*b->db, text);
    rows = rs.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

// Typed texts: initials of a name, the initials of a longer name, its full pinyin, pinyin mixed
// with initials, an article's code (empty here: taken from the file), nothing to find.
const char* const kTexts[] = {"dyz", "bgdyz", "dayinzhi", "bgdayz", "", "xyzq"};

void registerAll() {
  for (const bool onDemo : {false, true})
    for (const char* typed : kTexts)
      for (const bool finder : {true, false}) {
        const std::string name = std::string(finder ? "BM_Finder/" : "BM_InitialsBefore/") +
                                 (onDemo ? "demo/" : "100k/") + (*typed ? typed : "code");
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
          run(s, onDemo, QString::fromLatin1(typed), finder);
        })->Unit(benchmark::kMillisecond);
      }
}

void printPlan() {
  Bed* b = bed(false);
  const ResultSet rs = b->db->query(
      QStringLiteral("EXPLAIN QUERY PLAN select ID from UArticle where ID in (select RID from "
                     "SPYKey where theTable=? and theInitials>=? and theInitials<? and "
                     "theSyllables like ?)"),
      {QStringLiteral("UArticle"), QStringLiteral("dy"), QStringLiteral("dy~"),
       QStringLiteral("da____yin___%")});
  for (int r = 0; r < rs.size(); ++r) say(rs.text(r, QStringLiteral("detail")));
  say(QStringLiteral("拼音检索键：%1 行")
          .arg(fieldText(b->db->scalar(QStringLiteral("select count(*) from SPYKey")))));
}

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  rx::bench::registerAll();
  benchmark::Initialize(&argc, argv);
  rx::bench::printPlan();
  benchmark::RunSpecifiedBenchmarks();
  rx::bench::large.reset();
  rx::bench::demo.reset();
  return 0;
}
