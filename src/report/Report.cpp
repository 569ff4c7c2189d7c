/*
 * Draws a prepared report, whose positions are all in millimetres, onto a paged device. It also
 * holds the helpers the forms build on: money formatting, Code 39 bars from libzint, and the names
 * offered for a file or print job. paint works out one origin and one scale for the device, then
 * hands each page to paintPage. paintPage draws bars, rules and pictures first, then texts through
 * drawText, so text lies on top. savePdf paints into memory first and mends the text layer before
 * anything reaches the disk.
 */
#include "report/Report.h"

#include "report/PdfTextLayer.h"

#include <zint.h>

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <memory>

namespace rx::report {

QStringList Report::texts() const {
  QStringList out;
  for (const Page& p : pages)
    for (const Text& t : p.texts) out << t.text;
  return out;
}

// With templateName "Print/cg.rf3" and number "2403150001", this gives "cg-2403150001.pdf". An
// empty template name falls back to name.
QString Report::suggestedFileName() const {
  QString base = QFileInfo(templateName).completeBaseName();
  if (base.isEmpty()) base = name;
  if (!number.isEmpty()) base += QLatin1Char('-') + number;
  return base + QStringLiteral(".pdf");
}

QString Report::jobName() const {
  return number.isEmpty() ? title : title + QLatin1Char(' ') + number;
}

// With -1234.5 the cents are 123450 and the whole part is "1234", so the result is "-1,234.50".
// With -0.001 the cents round to 0, so no sign is added and the result is "0.00", not "-0.00".
QString moneyText(double value) {
  // Round half away from zero on the cents, then group the whole part by thousands.
  const double cents = std::round(std::fabs(value) * 100.0);
  const bool negative = value < 0 && cents > 0;
  QString digits = QString::number(cents, 'f', 0);
  while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
  QString whole = digits.left(digits.size() - 2);
  const QString fraction = digits.right(2);
  for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

Barcode code39(const QString& data, QPointF topLeftMm, double heightMm, double maxWidthMm,
               double maxModuleMm) {
  Barcode out;
  // The deleter frees the symbol on every return path below, including the error returns.
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) {
    out.error = QStringLiteral("条码库无法分配内存");
    return out;
  }
  symbol->symbology = BARCODE_CODE39;
  symbol->output_options |= BARCODE_QUIET_ZONES;
  symbol->show_hrt = 0;  // the form prints the code itself, in its own font
  const QByteArray bytes = data.toUtf8();
  const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size());
  if (rc >= ZINT_ERROR) {
    out.error = QString::fromUtf8(symbol->errtxt);
    return out;
  }
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
    out.error = QString::fromUtf8(symbol->errtxt);
    return out;
  }
  // Vector units are proportional to the module; the narrowest bar is one module wide.
  float narrowest = 0;
  for (auto* r = symbol->vector->rectangles; r; r = r->next)
    if (r->width > 0 && (narrowest == 0 || r->width < narrowest)) narrowest = r->width;
  if (narrowest <= 0 || symbol->vector->width <= 0) {
    out.error = QStringLiteral("条码没有内容");
    return out;
  }
  // For example, bars 2 units at their narrowest in a symbol 200 units wide give 100 modules. With
  // maxWidthMm 40 the module is min(0.5, 0.4) = 0.4 mm, and each unit becomes 0.2 mm.
  const double modules = symbol->vector->width / narrowest;
  const double moduleMm = std::min(maxModuleMm, maxWidthMm / modules);
  const double mmPerUnit = moduleMm / narrowest;
  for (auto* r = symbol->vector->rectangles; r; r = r->next)
    out.bars.emplace_back(topLeftMm.x() + r->x * mmPerUnit, topLeftMm.y(), r->width * mmPerUnit,
                          heightMm);
  out.widthMm = symbol->vector->width * mmPerUnit;
  return out;
}

void setUpA4(QPagedPaintDevice& device, bool landscape) {
  device.setPageLayout(QPageLayout(
      QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
}

namespace {

QFont formFont(const Font& f, double scale) {
  QFont font;
  // The forms are set in Arial (or its metric twin); Chinese characters, which Arial lacks,
  // come from the first sans-serif CJK face the machine has.
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Micro Hei")});
  // The scale comes from paintPage, so a page shrunk to fit smaller paper gets proportionally
  // smaller type.
  font.setPointSizeF(f.points * scale);
  font.setBold(f.bold);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
  return font;
}

void drawText(QPainter& p, const Text& t, double dotsPerMm, QPointF origin, double scale) {
  const QRectF box(origin.x() + t.mm.x() * dotsPerMm, origin.y() + t.mm.y() * dotsPerMm,
                   t.mm.width() * dotsPerMm, t.mm.height() * dotsPerMm);
  QFont font = formFont(t.font, scale);
  QFontMetricsF fm(font, p.device());
  // Shrink a text that does not fit, at most to three quarters, before cutting it.
  double width = fm.horizontalAdvance(t.text);
  if (width > box.width() && width > 0) {
    // A text of 120 px in a 100 px box shrinks by max(0.75, 0.8167), about 0.82. One of 200 px is
    // held at 0.75, and the elision below then cuts what still does not fit.
    const double factor = std::max(0.75, box.width() / width * 0.98);
    font.setPointSizeF(font.pointSizeF() * factor);
    fm = QFontMetricsF(font, p.device());
  }
  p.setFont(font);
  const QString shown = fm.elidedText(t.text, Qt::ElideRight, box.width());
  p.drawText(box, static_cast<int>(t.align) | Qt::TextSingleLine, shown);
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double dotsPerMm, QPointF originPx) {
  // The layouts are in millimetres on A4; the point size of the fonts follows the device's own
  // resolution, so a scaled-down page (smaller paper) scales its fonts the same way.
  const double scale = dotsPerMm * 25.4 / std::max(1, painter.device()->logicalDpiY());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QRectF& b : page.bars)
    painter.drawRect(QRectF(originPx.x() + b.x() * dotsPerMm, originPx.y() + b.y() * dotsPerMm,
                            b.width() * dotsPerMm, b.height() * dotsPerMm));
  painter.setBrush(Qt::NoBrush);
  for (const Rule& r : page.rules) {
    QPen pen(Qt::black);
    // Keeps even a hairline at least one device pixel wide.
    pen.setWidthF(std::max(1.0, r.widthMm * dotsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(originPx + r.mm.p1() * dotsPerMm, originPx + r.mm.p2() * dotsPerMm));
  }
  for (const Picture& pic : page.pictures) {
    if (pic.image.isNull()) continue;
    const QRectF box(originPx + pic.mm.topLeft() * dotsPerMm, pic.mm.size() * dotsPerMm);
    // The aspect ratio is kept, and the image is anchored at its box's top-left corner, not
    // centred.
    QSizeF size = QSizeF(pic.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(box.topLeft(), size), pic.image);
  }
  painter.setPen(Qt::black);
  for (const Text& t : page.texts) drawText(painter, t, dotsPerMm, originPx, scale);
  // Restores the painter state saved above, so the caller's pen, brush and hints are unchanged.
  painter.restore();
}

bool paint(const Report& report, QPagedPaintDevice& device) {
  const QPageLayout layout = device.pageLayout();
  const int dpi = device.logicalDpiX();
  const QRectF full = layout.fullRectPixels(dpi);
  const QRectF paintRect = layout.paintRectPixels(dpi);
  // Painter coordinates start at the corner of the printable area; the layout is on the paper.
  const QPointF origin = full.topLeft() - paintRect.topLeft();
  const QRectF fullMm = layout.fullRect(QPageLayout::Millimeter);
  // Never enlarges. A landscape layout 297 mm wide on portrait A4 paper (210 mm wide) gives a fit
  // of 210/297, about 0.71.
  const double fit = std::min(
      {1.0, fullMm.width() / report.pageMm.width(), fullMm.height() / report.pageMm.height()});
  const double dotsPerMm = dpi / 25.4 * fit;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (std::size_t i = 0; i < report.pages.size(); ++i) {
    if (i > 0) device.newPage();
    paintPage(painter, report.pages[i], dotsPerMm, origin);
  }
  // The result of ending the painter is reported too, so a failure to finish the output counts as
  // failure.
  return painter.end();
}

namespace {
const TextMap& pdfTextMap() {
  // Built once: the fonts of the forms do not change while the program runs.
  static const TextMap map = [] {
    TextMap m = radicalIdeographs();
    for (bool bold : {false, true}) addSharedGlyphs(m, formFont(Font{12, bold}, 1));
    return m;
  }();
  return map;
}
}  // namespace

bool savePdf(const Report& report, const QString& path) {
  QBuffer buffer;
  // The PDF is built in memory, because mendPdfTextLayer needs the whole file before anything is
  // written.
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setTitle(report.jobName());
    writer.setCreator(QStringLiteral("榕溪物品管理软件"));
    setUpA4(writer, isLandscape(report));
    // Returning here leaves the target file untouched.
    if (!paint(report, writer)) return false;
  }
  // A file that reads as the page shows: see PdfTextLayer.h.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(mendPdfTextLayer(buffer.data(), pdfTextMap()));
  // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
  // place.
  return file.commit();
}

void installFontSubstitutions() {
  // Serif faces are tried first, with the sans face as the fallback.
  const QStringList serif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
  QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
  QFont::insertSubstitutions(QStringLiteral("SimSun"), serif);
  QFont::insertSubstitutions(QStringLiteral("黑体"), {QStringLiteral("Noto Sans CJK SC")});
}

}  // namespace rx::report
