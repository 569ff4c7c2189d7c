// The printed period balance report: A4 landscape pages of the rows as the grid shows them (its
// sort included), the header repeated on every page, then the charts.
#include "data/ResultModel.h"
#include "views/PeriodBalance.h"

namespace rx::views {

namespace {

// Landscape: the page is as wide as A4 is tall, and as tall as A4 is wide.
constexpr double kPageW = report::kA4HeightMm;
constexpr double kPageH = report::kA4WidthMm;
constexpr double kMargin = 10;
constexpr double kRowH = 5.2;
constexpr double kTableTop = 30;
// The table stops 14 mm above the page foot, leaving room for the page number drawn 10 mm above
// it.
constexpr double kTableBottom = kPageH - 14;

// Fixed widths in millimetres for the text columns. Zero marks a figure column, which gets an
// equal share of the remaining width.
double widthOf(const QString& field) {
  if (field == QStringLiteral("物品名称")) return 30;
  if (field == QStringLiteral("物品编码")) return 17;
  if (field == QStringLiteral("物品分类") || field == QStringLiteral("规格")) return 14;
  if (field == QStringLiteral("单位")) return 8;
  return 0;  // a figure: shares what is left
}

// Null values print blank, and non-numbers print as their text. Numbers print as money or as plain
// figures, depending on the column.
QString cellText(const QVariant& v, bool money) {
  if (v.isNull()) return {};
  if (!isNumberValue(v)) return fieldText(v);
  return money ? report::moneyText(fieldFloat(v)) : numberText(fieldFloat(v));
}

std::size_t u(qsizetype i) { return static_cast<std::size_t>(i); }

bool isMoney(const QString& field) { return field.endsWith(QStringLiteral("金额")); }

}  // namespace

report::Report periodReport(const ResultModel& rows, const QString& unitName,
                            const PeriodCriteria& c, const QString& storageName,
                            const std::vector<ChartPicture>& charts) {
  report::Report r;
  r.name = QStringLiteral("frxR_SFC");
  r.templateName = QStringLiteral("Print/sfc.rf3");
  r.title = unitName + QStringLiteral("收发存汇总表");
  r.pageMm = QSizeF(kPageW, kPageH);

  // A field the result lacks gets column -1. It still takes its width, but its cells are left
  // empty.
  const QStringList fields = periodFields();
  std::vector<int> columns;
  double fixed = 0;
  int figures = 0;
  for (const QString& f : fields) {
    columns.push_back(rows.result().column(f));
    fixed += widthOf(f);
    if (widthOf(f) == 0) ++figures;
  }
  // Example: if the five text columns are all present, they take 83 mm. A 297 mm page less two 10
  // mm margins then leaves 194 mm, so ten figure columns get 19.4 mm each. The max(1, …) avoids
  // dividing by zero when there are no figures.
  const double figureW = (kPageW - 2 * kMargin - fixed) / std::max(1, figures);
  // x holds the column edges: x[i] is the left edge of column i, and x.back() is the table's right
  // edge.
  std::vector<double> x{kMargin};
  for (const QString& f : fields) x.push_back(x.back() + (widthOf(f) > 0 ? widthOf(f) : figureW));

  const report::Font small{6.5, false};
  const report::Font bold{6.5, true};
  const QString period = QStringLiteral("日期：%1 至 %2    仓库：%3")
                             .arg(c.from.toString(QStringLiteral("yyyy-MM-dd")),
                                  c.to.toString(QStringLiteral("yyyy-MM-dd")),
                                  storageName.isEmpty() ? QStringLiteral("全部") : storageName);

  // Each new page carries the title and the period line. The table or the charts start below them.
  const auto startPage = [&]() -> report::Page& {
    r.pages.emplace_back();
    report::Page& p = r.pages.back();
    p.texts.push_back({QRectF(kMargin, 8, kPageW - 2 * kMargin, 9), r.title,
                       report::Font{report::pointsFromPixels96(21), true}, Qt::AlignCenter});
    p.texts.push_back({QRectF(kMargin, 19, kPageW - 2 * kMargin, 6), period, report::Font{8, false},
                       Qt::AlignLeft | Qt::AlignVCenter});
    return p;
  };
  // The header row is repeated on each page, with a rule above and a rule below.
  const auto header = [&](report::Page& p, double y) {
    for (qsizetype i = 0; i < fields.size(); ++i)
      p.texts.push_back({QRectF(x[u(i)] + 0.5, y, x[u(i) + 1] - x[u(i)] - 1, kRowH), fields[i],
                         bold, Qt::AlignCenter});
    p.rules.push_back({QLineF(kMargin, y, x.back(), y), 0.3});
    p.rules.push_back({QLineF(kMargin, y + kRowH, x.back(), y + kRowH), 0.3});
  };

  report::Page* page = &startPage();
  double y = kTableTop;
  header(*page, y);
  y += kRowH;
  for (int row = 0; row < rows.rowCount(); ++row) {
    // The page breaks when the next row would cross kTableBottom. With a 210 mm page height, the
    // table runs from 30 to 196 mm, so each page holds the header plus 30 rows.
    if (y + kRowH > kTableBottom) {
      page = &startPage();
      y = kTableTop;
      header(*page, y);
      y += kRowH;
    }
    // If the first field is missing, column 0 is read instead. Rows with 合计 first, or 小计 as the
    // name, print in bold under a heavier rule.
    const QString first = fieldText(rows.valueAt(row, std::max(0, columns[0])));
    const bool sum = first == QStringLiteral("合计") ||
                     rows.text(row, QStringLiteral("物品名称")) == QStringLiteral("小计");
    for (qsizetype i = 0; i < fields.size(); ++i) {
      if (columns[u(i)] < 0) continue;
      const QVariant& v = rows.valueAt(row, columns[u(i)]);
      // Numbers are right-aligned, and text is left-aligned.
      const bool number = isNumberValue(v);
      page->texts.push_back({QRectF(x[u(i)] + 0.5, y, x[u(i) + 1] - x[u(i)] - 1, kRowH),
                             cellText(v, isMoney(fields[i])), sum ? bold : small,
                             (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter});
    }
    page->rules.push_back({QLineF(kMargin, y + kRowH, x.back(), y + kRowH), sum ? 0.3 : 0.1});
    y += kRowH;
  }
  // The charts, two to a page under the title.
  for (std::size_t i = 0; i < charts.size(); ++i) {
    // Charts always start on a new page after the table. The second chart of a page sits 88 mm
    // below the first.
    if (i % 2 == 0) page = &startPage();
    const double top = 28 + static_cast<double>(i % 2) * 88;
    page->texts.push_back({QRectF(kMargin, top, kPageW - 2 * kMargin, 6), charts[i].title,
                           report::Font{9, true}, Qt::AlignLeft | Qt::AlignVCenter});
    page->pictures.push_back({QRectF(kMargin, top + 7, kPageW - 2 * kMargin, 78), charts[i].image});
  }
  // Page numbers are added only after all pages exist, so that 共 %2 页 gives the final count.
  const int pages = static_cast<int>(r.pages.size());
  for (int i = 0; i < pages; ++i)
    r.pages[static_cast<std::size_t>(i)].texts.push_back(
        {QRectF(kMargin, kPageH - 10, kPageW - 2 * kMargin, 5),
         QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages), report::Font{7, false},
         Qt::AlignCenter});
  return r;
}

}  // namespace rx::views
