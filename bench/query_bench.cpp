// The query family's two heavy operations on a list of 100,000 rows × 11 columns shaped like the
// registers' and lists' results:
//   - the title-click sort in memory: text columns (Chinese collation), a number column, and as
//     the baseline the same text sort asking the collator at every comparison (how the sort
//     worked before the keys were computed once per sort);
//   - the spreadsheet export of the whole list (titled form, constant memory) beside libxlsxwriter
//     writing the same cells directly in the same run, with the peak resident memory.
//
//   build/bench/query_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QCollator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "data/ResultModel.h"
#include "query/SheetExport.h"
#include "support/DemoData.h"

namespace rx::bench {
namespace {

constexpr int kRows = 100000;

const QStringList& columns() {
  static const QStringList c{"编号", "日期", "物品编码", "物品名称", "规格", "单位",
                             "单价", "数量", "金额",     "经办人",   "备注"};
  return c;
}

// A list of 100,000 rows with the value mix of a register: numbers as texts that must stay text,
// dates, Chinese names, prices and quantities.
const ResultSet& listRows() {
  static const ResultSet rs = [] {
    ResultSet r;
    r.columns = columns();
    std::mt19937_64 rng(20240315);
    const QStringList goods{"复印纸", "签字笔", "文件夹", "订书机", "计算器", "硒鼓", "电池",
                            "胶带",   "档案盒", "鼠标",   "键盘",   "插线板", "扫帚", "拖把"};
    r.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      const int g = static_cast<int>(rng() % static_cast<unsigned>(goods.size()));
      const double price = static_cast<double>(rng() % 100000) / 100.0;
      const double count = static_cast<double>(1 + rng() % 500);
      r.rows.push_back({QString::number(2403150000LL + i),
                        QDate(2024, 3, 15).addDays(-(i % 730)).toString("yyyy-MM-dd"),
                        QStringLiteral("%1").arg(rng() % 100000, 6, 10, QLatin1Char('0')),
                        goods[g] + QString::number(rng() % 50), QStringLiteral("A4"),
                        QStringLiteral("个"), price, count, price * count,
                        demoPersonName(static_cast<int>(rng() % 800)), QString()});
    }
    return r;
  }();
  return rs;
}

void sortColumn(benchmark::State& state, int column) {
  ResultModel m;
  m.setResult(listRows());
  for (auto _ : state) {
    m.sortBy(column, Qt::AscendingOrder);
    m.sortBy(column, Qt::DescendingOrder);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRows);
}

// 物品名称: Chinese texts, keys computed once per sort.
void BM_TitleSort_Name(benchmark::State& state) { sortColumn(state, 3); }
// 经办人: person names.
void BM_TitleSort_Person(benchmark::State& state) { sortColumn(state, 9); }
// 金额: numbers only, no collation keys at all.
void BM_TitleSort_Amount(benchmark::State& state) { sortColumn(state, 8); }

// The baseline: the same stable sort of 物品名称 asking the collator at every comparison.
void BM_TitleSort_Name_CollatorPerComparison(benchmark::State& state) {
  const ResultSet& rs = listRows();
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  std::vector<int> order(rs.rows.size());
  for (auto _ : state) {
    for (const bool ascending : {true, false}) {
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = collator.compare(fieldText(rs.rows[static_cast<size_t>(a)][3]),
                                       fieldText(rs.rows[static_cast<size_t>(b)][3]));
        return ascending ? c < 0 : c > 0;
      });
      benchmark::DoNotOptimize(order.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRows);
}

// Resident memory now (Linux), to tell the export's own memory from the list's.
double residentMegabytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

query::ExportSpec exportSpec() {
  query::ExportSpec s;
  s.form = query::ExportSpec::Form::Titled;
  s.caption = QStringLiteral("库存物品一览表");
  s.title = QStringLiteral("库存物品一览表");
  for (const QString& c : columns())
    s.columns.push_back({c, c == QStringLiteral("编号") || c == QStringLiteral("物品编码"), 12});
  return s;
}

// The export through the program's writer: model in its sorted order, titled form.
void BM_Export_100k(benchmark::State& state) {
  QTemporaryDir dir;
  ResultModel m;
  m.setResult(listRows());
  m.sortBy(3, Qt::AscendingOrder);
  const sheet::SheetContent content{&m, exportSpec(), QStringLiteral("榕溪示范单位"), std::nullopt};
  state.counters["rss_before_MB"] = residentMegabytes();
  for (auto _ : state) {
    const sheet::ExportResult r = sheet::writeSheet(dir.filePath("export.xlsx"), content);
    benchmark::DoNotOptimize(r.rows);
  }
  state.counters["peak_rss_MB"] = peakMegabytes();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The baseline: libxlsxwriter writing the same cells directly (constant memory, one border
// format), without the program's model walk and conversions.
void BM_Export_100k_DirectLibrary(benchmark::State& state) {
  QTemporaryDir dir;
  const ResultSet& rs = listRows();
  const QByteArray path = dir.filePath("direct.xlsx").toLocal8Bit();
  const QByteArray tmp = dir.path().toLocal8Bit();
  std::vector<std::vector<QByteArray>> texts(rs.rows.size());
  for (std::size_t r = 0; r < rs.rows.size(); ++r)
    for (const QVariant& v : rs.rows[r]) texts[r].push_back(fieldText(v).toUtf8());
  state.counters["rss_before_MB"] = residentMegabytes();
  for (auto _ : state) {
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    o.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* wb = workbook_new_opt(path.constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* f = workbook_add_format(wb);
    format_set_border(f, LXW_BORDER_THIN);
    format_set_font_size(f, 9);
    for (int c = 0; c < columns().size(); ++c)
      worksheet_write_string(ws, 1, lxw_col_t(c + 1), columns()[c].toUtf8().constData(), f);
    for (std::size_t r = 0; r < rs.rows.size(); ++r) {
      const lxw_row_t row = lxw_row_t(r + 2);
      worksheet_write_number(ws, row, 0, static_cast<double>(r + 1), f);
      for (int c = 0; c < columns().size(); ++c) {
        const QVariant& v = rs.rows[r][c];
        if (isNumberValue(v))
          worksheet_write_number(ws, row, lxw_col_t(c + 1), v.toDouble(), f);
        else
          worksheet_write_string(ws, row, lxw_col_t(c + 1),
                                 texts[r][static_cast<size_t>(c)].constData(), f);
      }
    }
    workbook_close(wb);
  }
  state.counters["peak_rss_MB"] = peakMegabytes();
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_TitleSort_Name)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSort_Name_CollatorPerComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSort_Person)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSort_Amount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_100k_DirectLibrary)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export_100k)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace rx::bench

BENCHMARK_MAIN();
