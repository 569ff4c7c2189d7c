/*
 * Lays out printed document forms and article bar-code label sheets as pages of texts, rules and
 * bars placed in millimetres on A4. printDocument reads the header and line rows with the layout's
 * statements and builds the title from the organisation's name followed by the kind's SDJ title.
 * It then hands everything to FormBuilder, which fills rows from the top down and opens a new
 * page, repeating the title, header data and column titles, whenever the next row would pass the
 * bottom margin. Layouts without their own columns get the shared price or storage columns and a
 * 合计 row of quantity and amount. Layouts with their own columns sum the columns they mark,
 * optionally also per page. PrintWPTM places one label per article, running down two columns on
 * each page.
 */
#include "documents/DocumentPrint.h"

#include <algorithm>

namespace rx::report {

namespace {

using docs::PrintField;
using docs::PrintPart;

// The frame every document form shares (millimetres on A4 portrait).
constexpr double kMargin = 10;
constexpr double kWidth = kA4WidthMm - 2 * kMargin;  // 190
// kBottom is the lowest y a row may reach; a row that would cross it goes to a new page instead.
constexpr double kBottom = kA4HeightMm - kMargin;    // 287
constexpr double kRow = 5;                           // one line of the table
constexpr double kTitleHeight = 9;
constexpr double kNumberWidth = 50;  // "编号：" + ten digits, right-aligned
const Font kText{pointsFromPixels96(12), false};
const Font kTitle{pointsFromPixels96(21), true};
const Font kLabelFont{pointsFromPixels96(13), false};

using Column = docs::PrintColumn;
using Format = docs::PrintColumn::Format;

// The shared columns when the line statement returns a price. Their widths add up to 190 mm, so
// the table fills kWidth exactly, and lineCells fills them in this order.
const std::vector<Column>& priceColumns() {
  static const std::vector<Column> c{
      {"序号", 10, Qt::AlignHCenter},  {"物品编码", 25, Qt::AlignHCenter},
      {"物品名称", 50, Qt::AlignLeft}, {"规格", 20, Qt::AlignLeft},
      {"单位", 10, Qt::AlignHCenter},  {"单价", 20, Qt::AlignRight},
      {"数量", 15, Qt::AlignRight},    {"金额", 20, Qt::AlignRight},
      {"备注", 20, Qt::AlignLeft}};
  return c;
}

// The shared columns without a price: 数量 and then the storage name instead of 单价, 数量 and 金额. These
// widths also add up to 190 mm.
const std::vector<Column>& returnColumns() {
  static const std::vector<Column> c{
      {"序号", 10, Qt::AlignHCenter},  {"物品编码", 25, Qt::AlignHCenter},
      {"物品名称", 50, Qt::AlignLeft}, {"规格", 20, Qt::AlignLeft},
      {"单位", 10, Qt::AlignHCenter},  {"数量", 15, Qt::AlignRight},
      {"入库仓库", 25, Qt::AlignLeft}, {"备注", 35, Qt::AlignLeft}};
  return c;
}

// Lays out the pages of one document form.
class FormBuilder {
 public:
  // A kind's own columns win; otherwise an empty priceColumn picks the storage columns. columns_,
  // header_, lines_ and layout_ are references, so what they name must outlive the builder.
  FormBuilder(const PrintPart& layout, QString title, const ResultSet& header,
              const ResultSet& lines)
      : layout_(layout),
        title_(std::move(title)),
        header_(header),
        lines_(lines),
        columns_(!layout.columns.empty()        ? layout.columns
                 : layout.priceColumn.isEmpty() ? returnColumns()
                                                : priceColumns()) {}

  // Builds all pages in one pass. pageSums is reset at each page break, while sums runs over the
  // whole document. quantity and amount serve only the shared columns, and the two sum vectors
  // serve only a kind's own columns.
  std::vector<Page> build() {
    startPage();
    double quantity = 0, amount = 0;
    std::vector<double> pageSums(columns_.size()), sums(columns_.size());
    // Room for the page's own totals row at the foot of every page that has one.
    const double reserve = layout_.pageTotals ? kRow : 0;
    for (int r = 0; r < lines_.size(); ++r) {
      // A row breaks to a new page when it would pass kBottom, counting the reserved totals row.
      // Without a reserve, a row starting at y 282 still fits (282 + 5 = 287), but one starting at
      // 283 opens a new page.
      if (y_ + kRow + reserve > kBottom) {
        // The page totals are drawn before the reset, so they cover only the rows of the page that
        // ends here.
        if (layout_.pageTotals) totalsRow(QStringLiteral("本页合计"), pageSums);
        std::fill(pageSums.begin(), pageSums.end(), 0.0);
        startPage();
      }
      const std::vector<QString> cells = layout_.columns.empty()
                                             ? lineCells(r, &quantity, &amount)
                                             : declaredCells(r, &pageSums, &sums);
      tableRow(cells, false);
    }
    if (!layout_.columns.empty()) {
      // The last page's own totals appear only when the form ran over more than one page; a single
      // page shows just 合计. They need one row of room, or they open a fresh page.
      if (layout_.pageTotals && pages_.size() > 1) {
        if (y_ + kRow > kBottom) startPage();
        totalsRow(QStringLiteral("本页合计"), pageSums);
      }
      // The totals, footer fields, remark and signatures stay together. When their height does not
      // fit below the last row, they all move to a new page, which repeats the header and the
      // column titles.
      const double footer = footerHeight();
      if (y_ + footer > kBottom) startPage();
      totalsRow(QStringLiteral("合计"), sums);
      closingRows();
      numberPages();
      return std::move(pages_);
    }
    // The shared-column path keeps its closing block together in the same way, with footerRows
    // drawing its own 合计 row.
    const double footer = footerHeight();
    if (y_ + footer > kBottom) startPage();
    footerRows(quantity, amount);
    numberPages();
    return std::move(pages_);
  }

 private:
  // Header values come from the first header row. With no header row every header text is empty,
  // and the lines still print.
  QString headerValue(const QString& column) const {
    return header_.empty() ? QString() : header_.text(0, column);
  }

  // All drawing goes to the last page, so startPage must run before anything is drawn.
  Page& page() { return pages_.back(); }

  void text(const QRectF& mm, const QString& s, const Font& f = kText,
            Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    page().texts.push_back(Text{mm, s, f, a});
  }
  void rule(double x1, double y1, double x2, double y2) {
    page().rules.push_back(Rule{QLineF(x1, y1, x2, y2), 0.2});
  }

  // The page header, repeated on every page: title, header data, column titles.
  void startPage() {
    pages_.emplace_back();
    const double top = kMargin;
    text(QRectF(kMargin, top, kWidth, kTitleHeight), title_, kTitle, Qt::AlignCenter);
    // With a row15 the document number moves to the second header row, and the table starts 20 mm
    // below the margin instead of 15.
    const bool twoRows = !layout_.row15.empty();
    headerRow(top + 10, layout_.row10, !twoRows);
    if (twoRows) headerRow(top + 15, layout_.row15, true);
    y_ = top + (twoRows ? 20 : 15);
    std::vector<QString> titles;
    for (const Column& c : columns_) titles.push_back(c.title);
    tableRow(titles, true);
  }

  // Label-and-value texts spread over the width left of the number; the number right-aligned.
  void headerRow(double y, const std::vector<PrintField>& fields, bool withNumber) {
    // The fields share the span equally. Three fields beside the number get (190 − 50) / 3 ≈ 46.7
    // mm each, of which 2 mm is left as a gap. With no fields, only the number is drawn.
    const double span = withNumber ? kWidth - kNumberWidth : kWidth;
    const double slot = fields.empty() ? span : span / static_cast<double>(fields.size());
    double x = kMargin;
    for (const PrintField& f : fields) {
      text(QRectF(x, y, slot - 2, kRow), f.label + headerValue(f.column));
      x += slot;
    }
    if (withNumber)
      text(QRectF(kMargin + kWidth - kNumberWidth, y, kNumberWidth, kRow),
           QStringLiteral("编号：") + headerValue(QStringLiteral("theNum")), kText,
           Qt::AlignRight | Qt::AlignVCenter);
  }

  // One ruled row of the table: a rule above (the title row also below), vertical rules
  // between all columns and at both ends.
  void tableRow(const std::vector<QString>& cells, bool titleRow) {
    // Each row draws its own top and bottom rules, so neighbouring rows share a line. Cells beyond
    // the columns are dropped, and a missing cell leaves its column ruled but empty. y_ then moves
    // down one row.
    const double top = y_;
    const double bottom = y_ + kRow;
    rule(kMargin, top, kMargin + kWidth, top);
    rule(kMargin, bottom, kMargin + kWidth, bottom);
    double x = kMargin;
    rule(x, top, x, bottom);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const Column& col = columns_[c];
      const Qt::Alignment a = titleRow ? Qt::AlignHCenter : col.align;
      if (c < cells.size())
        text(QRectF(x + 1, top, col.width - 2, kRow), cells[c], kText, a | Qt::AlignVCenter);
      x += col.width;
      rule(x, top, x, bottom);
    }
    y_ = bottom;
  }

  std::vector<QString> lineCells(int r, double* quantity, double* amount) const {
    // theCount is added to the running quantity on every layout. The price × count is added to the
    // amount only when there is a price column; for example, price 2.50 and count 4 give a 金额 of
    // 10 and add 10 to the amount.
    const double count = lines_.real(r, QStringLiteral("theCount"));
    *quantity += count;
    std::vector<QString> cells{
        lines_.text(r, QStringLiteral("myID")), lines_.text(r, QStringLiteral("ANum")),
        lines_.text(r, QStringLiteral("AName")), lines_.text(r, QStringLiteral("AStandard")),
        lines_.text(r, QStringLiteral("AUnit"))};
    if (layout_.priceColumn.isEmpty()) {
      cells.push_back(numberText(count));
      cells.push_back(lines_.text(r, QStringLiteral("SName")));
    } else {
      const double price = lines_.real(r, layout_.priceColumn);
      const double sum = price * count;
      *amount += sum;
      cells.push_back(moneyText(price));
      cells.push_back(numberText(count));
      cells.push_back(moneyText(sum));
    }
    cells.push_back(lines_.text(r, QStringLiteral("Remark")));
    return cells;
  }

  QString cellText(const Column& c, double value) const {
    return c.format == Format::Money ? moneyText(value) : numberText(value);
  }

  // The cells of a line of a kind's own columns, adding the summed ones to both totals.
  std::vector<QString> declaredCells(int r, std::vector<double>* page,
                                     std::vector<double>* all) const {
    // A column with no source gives a blank cell. A text column or a null value prints as text and
    // is never summed, so a null in a summed column adds nothing. Only non-null numbers of summed
    // columns reach both totals.
    std::vector<QString> cells;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const Column& col = columns_[c];
      if (col.column.isEmpty()) {
        cells.emplace_back();
        continue;
      }
      const QVariant& v = lines_.value(r, col.column);
      if (col.format == Format::Text || v.isNull()) {
        cells.push_back(lines_.text(r, col.column));
        continue;
      }
      const double value = lines_.real(r, col.column);
      if (col.summed) {
        (*page)[c] += value;
        (*all)[c] += value;
      }
      cells.push_back(cellText(col, value));
    }
    return cells;
  }

  // A totals row of a kind's own columns: the caption over the first two columns.
  void totalsRow(const QString& caption, const std::vector<double>& sums) {
    // Only summed columns show a value. The row's vertical rule at the right edge of column 0 is
    // removed so that the caption, centred over columns 0 and 1, has no line through it. The match
    // is exact because split is computed the same way tableRow computes x after the first column.
    // The row needs at least two columns.
    std::vector<QString> cells(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c)
      if (columns_[c].summed) cells[c] = cellText(columns_[c], sums[c]);
    const double top = y_;
    tableRow(cells, false);
    const double split = kMargin + columns_[0].width;
    page().rules.erase(std::remove_if(page().rules.begin(), page().rules.end(),
                                      [&](const Rule& r) {
                                        return r.mm.x1() == split && r.mm.x2() == r.mm.x1() &&
                                               r.mm.y1() == top;
                                      }),
                       page().rules.end());
    text(QRectF(kMargin, top, columns_[0].width + columns_[1].width, kRow), caption, kText,
         Qt::AlignCenter);
  }

  // The height kept free below the last line: the totals row (5), footer fields (7, when the kind
  // has them), the remark (7) and the signatures (14). That makes 33 mm with footer fields and 26
  // without.
  double footerHeight() const { return kRow + (layout_.footer.empty() ? 0 : 7) + 7 + 14; }

  // The totals row, the header data the kind prints at the foot, the remark, the signatures.
  void footerRows(double quantity, double amount) {
    std::vector<QString> cells(columns_.size());
    // Finds a column by its title. footerRows runs only with the shared columns, which always hold
    // 数量, and also hold 金额 whenever a price column is set.
    const auto at = [&](const char* title) {
      for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].title == QString::fromUtf8(title)) return c;
      return columns_.size();
    };
    cells[at("数量")] = numberText(quantity);
    if (!layout_.priceColumn.isEmpty()) cells[at("金额")] = moneyText(amount);
    const double top = y_;
    tableRow(cells, false);
    // "合计" spans 序号 and 物品编码: take the rule between them out again.
    page().rules.erase(std::remove_if(page().rules.begin(), page().rules.end(),
                                      [&](const Rule& r) {
                                        // kMargin + 10 is the right edge of 序号, which is 10 mm
                                        // wide in both shared column sets. The 合计 caption then
                                        // spans 序号 and 物品编码, 35 mm in all.
                                        return r.mm.x1() == kMargin + 10 &&
                                               r.mm.x2() == r.mm.x1() && r.mm.y1() == top;
                                      }),
                       page().rules.end());
    text(QRectF(kMargin, top, 35, kRow), QStringLiteral("合计"), kText, Qt::AlignCenter);
    closingRows();
  }

  // Below the totals: the header data the kind prints at the foot, the remark, the signatures.
  void closingRows() {
    // The block starts 2 mm below the totals. Footer fields take a 7 mm row without the number,
    // and the remark takes 12 mm. The signatures then share the width equally, so three labels get
    // about 63.3 mm each; the max with 1 keeps the division defined when there are no signatures.
    y_ += 2;
    if (!layout_.footer.empty()) {
      headerRow(y_, layout_.footer, false);
      y_ += 7;
    }
    text(QRectF(kMargin, y_, kWidth, kRow),
         QStringLiteral("备注：") + headerValue(QStringLiteral("Remark")));
    y_ += 7 + 5;
    const double slot =
        kWidth / static_cast<double>(std::max<qsizetype>(1, layout_.signatures.size()));
    double x = kMargin;
    for (const QString& label : layout_.signatures) {
      text(QRectF(x, y_, slot - 2, kRow), label + QStringLiteral("_____________________"));
      x += slot;
    }
    y_ += kRow;
  }

  // Forms of more than one page say which page the reader holds.
  void numberPages() {
    // A single page gets no page number. Numbers are added last, because the count is known only
    // once every page exists, and they sit 1 mm below kBottom, in the bottom margin.
    if (pages_.size() < 2) return;
    const int n = static_cast<int>(pages_.size());
    for (int i = 0; i < n; ++i)
      pages_[static_cast<std::size_t>(i)].texts.push_back(
          Text{QRectF(kMargin, kBottom + 1, kWidth, 5),
               QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(n), kText, Qt::AlignCenter});
  }

  // y_ is the top of the next row, in mm, on the current page.
  const PrintPart& layout_;
  QString title_;
  const ResultSet& header_;
  const ResultSet& lines_;
  const std::vector<Column>& columns_;
  std::vector<Page> pages_;
  double y_ = 0;
};

// "select * from SUnit": the organisation's name printed before every title.
QString PrintUnit(Db& db) {
  // Only the first row's UName is used; an empty SUnit gives an empty prefix before the title.
  const ResultSet r = db.query(QStringLiteral("select * from SUnit"));
  return r.empty() ? QString() : r.text(0, QStringLiteral("UName"));
}

// "select * from SDJ Where (theT = ?)": the printed title of a kind; empty without its row.
QString PrintDJ(Db& db, const QString& headerTable) {
  const ResultSet r = db.query(QStringLiteral("select * from SDJ Where (theT = ?)"), {headerTable});
  return r.empty() ? QString() : r.text(0, QStringLiteral("theName"));
}

}  // namespace

Report printDocument(Db& db, const docs::DocumentKind& k, const QString& number) {
  return printDocument(db, k, number, k.print);
}

// The layout supplies the statements and the form, while the report name, template and title key
// always come from the kind, so another layout changes only the form. The number is bound to the
// one ? in each statement. The title is the unit's name followed directly by the kind's title,
// with nothing between them.
Report printDocument(Db& db, const docs::DocumentKind& k, const QString& number,
                     const PrintPart& layout) {
  Report report;
  report.name = k.print.reportName;
  report.number = number;
  report.title = PrintUnit(db) + PrintDJ(db, k.print.titleKey);
  const ResultSet header = db.query(layout.headerSql, {number});
  const ResultSet lines = db.query(layout.lineSql, {number});
  report.templateName = k.print.templateName;
  report.pages = FormBuilder(layout, report.title, header, lines).build();
  return report;
}

// condition is appended right after "Where (ID>0) ", so a non-empty condition starts with a
// connective such as and. Its ? marks take params in order.
Report PrintWPTM(Db& db, const QString& condition, const QVariantList& params) {
  // Ordered by ID so that the sheet comes out the same whatever index the condition uses.
  const ResultSet articles =
      db.query(QStringLiteral("select * from  UArticle") + QStringLiteral(" Where (ID>0) ") +
                   condition + QStringLiteral(" order by ID"),
               params);
  Report report;
  report.name = QStringLiteral("frxR_TM");
  report.templateName = QStringLiteral("Print/tm.rf3");
  report.title = QStringLiteral("物品条码");

  // Two columns of 95 mm inside 10 mm margins; labels of 40 mm run down the first column of a
  // page, then down the second.
  constexpr double kColumn = 95, kLabel = 40, kPad = 4;
  // (297 − 20) / 40 = 6.9 is truncated to 6 labels per column, which gives 12 per page.
  const int perColumn = static_cast<int>((kA4HeightMm - 2 * kMargin) / kLabel);
  const int perPage = 2 * perColumn;
  for (int i = 0; i < articles.size(); ++i) {
    // Example: i = 19 is slot 7 on page two. It lies in the second column (7 / 6 = 1) as the
    // second label down (7 % 6 = 1), at left 105 and top 50.
    if (i % perPage == 0) report.pages.emplace_back();
    Page& page = report.pages.back();
    const int slot = i % perPage;
    const double left = kMargin + (slot / perColumn) * kColumn;
    const double top = kMargin + (slot % perColumn) * kLabel;
    // A hairline frame to cut along.
    for (const QLineF& l : {QLineF(left, top, left + kColumn, top),
                            QLineF(left, top + kLabel, left + kColumn, top + kLabel),
                            QLineF(left, top, left, top + kLabel),
                            QLineF(left + kColumn, top, left + kColumn, top + kLabel)})
      page.rules.push_back(Rule{l, 0.1});
    // The text starts 4 mm inside the frame. inner is 87 mm, split into two halves of 43.5 mm for
    // the paired fields.
    const double x = left + kPad, inner = kColumn - 2 * kPad, half = inner / 2;
    const auto label = [&](double dx, double dy, double w, const QString& s) {
      page.texts.push_back(
          Text{QRectF(x + dx, top + dy, w, 5.5), s, kLabelFont, Qt::AlignLeft | Qt::AlignVCenter});
    };
    const QString code = articles.text(i, QStringLiteral("theNum"));
    label(0, 1.5, 85, QStringLiteral("名称：") + articles.text(i, QStringLiteral("AName")));
    label(0, 7, half, QStringLiteral("分类：") + articles.text(i, QStringLiteral("AType")));
    label(half, 7, half, QStringLiteral("单位：") + articles.text(i, QStringLiteral("AUnit")));
    label(0, 12.5, half, QStringLiteral("规格：") + articles.text(i, QStringLiteral("AStandard")));
    label(half, 12.5, half,
          QStringLiteral("单价：") + moneyText(articles.real(i, QStringLiteral("APrice"))));
    // The bar code stands 19 mm below the top of the label and is 17 mm high with its text.
    constexpr double kBars = 13, kCodeText = 4;
    // The code text under the bars takes the bars' width so it stays centred beneath them, or the
    // full inner width when no bars came out. When code39 reports an error, the code is still
    // printed with a note after it.
    const Barcode bc = code39(code, QPointF(x, top + 19), kBars, inner);
    page.bars.insert(page.bars.end(), bc.bars.begin(), bc.bars.end());
    const double textWidth = bc.bars.empty() ? inner : bc.widthMm;
    page.texts.push_back(Text{QRectF(x, top + 19 + kBars, textWidth, kCodeText),
                              bc.error.isEmpty() ? code : code + QStringLiteral("（无法生成条码）"),
                              Font{pointsFromPixels96(12), false}, Qt::AlignCenter});
  }
  // An empty selection still gives one blank page.
  if (report.pages.empty()) report.pages.emplace_back();
  return report;
}

}  // namespace rx::report
