// A prepared report: pages of positioned texts, rules and bar-code bars, all in millimetres on
// the paper. The print operations build one from the database; the painter draws it on any paged
// device (a printer, the preview, a PDF file, an image). Nothing here needs Qt Widgets.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace rx::report {

inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;

// Character heights of the forms are given in pixels at 96 dpi; a point is 96/72 of those.
constexpr double pointsFromPixels96(double pixels) { return pixels * 72.0 / 96.0; }

struct Font {
  double points = pointsFromPixels96(12);
  bool bold = false;
};

// One line of text in its box. Text wider than its box is drawn smaller (down to three quarters
// of its size) and only then cut with an ellipsis, so a long name stays readable in its cell.
struct Text {
  QRectF mm;
  QString text;
  Font font;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Rule {
  QLineF mm;
  double widthMm = 0.2;
};

// An image in its box (a chart), scaled to fit with its proportions kept.
struct Picture {
  QRectF mm;
  QImage image;
};

struct Page {
  std::vector<Text> texts;
  std::vector<Rule> rules;
  std::vector<QRectF> bars;  // filled black rectangles (bar codes)
  std::vector<Picture> pictures;
};

struct Report {
  QString name;          // the report of the data module, e.g. "frxR_CG"
  QString templateName;  // e.g. "Print/cg.rf3": names the saved PDF; no such file is read
  QString title;         // organisation name + document title (or "物品条码" for labels)
  QString number;        // the document number; empty for the label sheet
  QSizeF pageMm{kA4WidthMm, kA4HeightMm};
  std::vector<Page> pages;

  // Every text of every page in drawing order (what a reader of the printout sees).
  QStringList texts() const;
  // The file name offered by "另存为PDF": the template's base name and the document number,
  // e.g. "cg-2403150001.pdf", "tm.pdf".
  QString suggestedFileName() const;
  // The name shown in the print queue and the preview's title bar.
  QString jobName() const;
};

// Money on printed forms: two decimals with thousands separators ("1,234.50", "-0.50").
QString moneyText(double value);

// A Code 39 symbol from libzint as bars in millimetres. The module width is at most
// maxModuleMm and shrinks so that the symbol with its quiet zones fits maxWidthMm.
struct Barcode {
  std::vector<QRectF> bars;
  double widthMm = 0;  // quiet zones included
  QString error;       // libzint's message when the data cannot be encoded; no bars then
};
Barcode code39(const QString& data, QPointF topLeftMm, double heightMm, double maxWidthMm,
               double maxModuleMm = 0.5);

inline bool isLandscape(const Report& r) { return r.pageMm.width() > r.pageMm.height(); }
// Makes the device an A4 page without margins, as the layouts expect (portrait unless asked).
void setUpA4(QPagedPaintDevice& device, bool landscape = false);
// Draws every page; the first page on the device's current page, then newPage() between them.
// The layout is placed on the device's full paper; a smaller paper scales it down to fit.
// False when the device cannot be painted on (e.g. a file that cannot be written).
bool paint(const Report& report, QPagedPaintDevice& device);
// Writes the report as an A4 PDF file; false when the file cannot be written. The file's text
// layer reads as the printed texts (see PdfTextLayer.h).
bool savePdf(const Report& report, const QString& path);
// The forms name 宋体, SimSun and 黑体; where those fonts are missing (any Linux desktop) they are
// drawn with the CJK faces installed with the program, so forms look alike everywhere.
void installFontSubstitutions();
// One page through an active painter (for devices that are not paged, e.g. an image).
void paintPage(QPainter& painter, const Page& page, double dotsPerMm, QPointF originPx = {});

}  // namespace rx::report
