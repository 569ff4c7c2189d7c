/*
 * Draws every toolbar picture with QPainter on a 64×64 transparent pixmap, one drawing function
 * per look. toolIcon first looks the button's object name up in a table of document kinds, each
 * with a character and a seal colour. It then checks three fixed names for the stock, help and
 * exit pictures, and returns an empty icon for any other name. Each call draws a new pixmap and
 * nothing is cached. programIcon reuses the stock drawing.
 */
#include "ui/ToolIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rx::ui {

namespace {

// Every drawing's coordinates assume this side, so changing it alone would crop or misplace the
// shapes.
constexpr int kSize = 64;

struct DocumentLook {
  const char* glyph;
  QRgb colour;
};

// One character and colour per document kind: receipts in greens and blues, issues in warm tones.
const QHash<QString, DocumentLook>& documentLooks() {
  static const QHash<QString, DocumentLook> looks{
      {"SpeedButton7", {"申", 0xff2a8c8c}}, {"SpeedButton6", {"采", 0xff2e8b3e}},
      {"SpeedButton5", {"领", 0xffd9822b}}, {"SpeedButton4", {"借", 0xffc29a1e}},
      {"SpeedButton3", {"归", 0xff2f6fb5}}, {"SpeedButton2", {"调", 0xff7a4fb0}},
      {"SpeedButton1", {"损", 0xffc0392b}}, {"SpeedButton8", {"溢", 0xff1f9bb5}},
      {"SpeedButton9", {"盘", 0xff6b7f2a}},
  };
  return looks;
}

QPixmap canvas() {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  return pm;
}

// Keeps the painter's font family and sets a pixel size rather than a point size, so the glyph's
// size is fixed in the pixmap's own pixels.
void glyphFont(QPainter& p, int pixelSize) {
  QFont f = p.font();
  f.setPixelSize(pixelSize);
  f.setBold(true);
  p.setFont(f);
}

QPixmap documentIcon(const DocumentLook& look) {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = QColor::fromRgba(look.colour);
  // The sheet with a folded corner.
  QPainterPath sheet;
  sheet.moveTo(10, 4);
  sheet.lineTo(42, 4);
  sheet.lineTo(54, 16);
  sheet.lineTo(54, 60);
  sheet.lineTo(10, 60);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5));
  p.setBrush(QColor(0xfd, 0xfd, 0xf8));
  p.drawPath(sheet);
  // The fold is drawn over the sheet with the same pen, so its two edges meet the outline at
  // (42,4) and (54,16).
  QPainterPath fold;
  fold.moveTo(42, 4);
  fold.lineTo(42, 16);
  fold.lineTo(54, 16);
  p.setBrush(QColor(0xdd, 0xdd, 0xd5));
  p.drawPath(fold);
  // Ruled lines of the form.
  p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1.5));
  for (int y : {46, 52}) p.drawLine(16, y, 48, y);
  // The kind's character on a coloured seal.
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(15, 14, 28, 26), 5, 5);
  p.setPen(Qt::white);
  glyphFont(p, 20);
  // The text rectangle is the seal's rectangle, so AlignCenter puts the character in the middle of
  // the seal.
  p.drawText(QRectF(15, 14, 28, 26), Qt::AlignCenter, QString::fromUtf8(look.glyph));
  return pm;
}

QPixmap stockIcon() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Each box is a filled rectangle with a light band down its middle; the band stops 1.5 pixels
  // short of the top and bottom so the outline stays whole.
  const auto box = [&](qreal x, qreal y, qreal w, qreal h) {
    p.setPen(QPen(QColor(0x7a, 0x52, 0x24), 1.5));
    p.setBrush(QColor(0xd8, 0xa4, 0x5c));
    p.drawRect(QRectF(x, y, w, h));
    p.setPen(QPen(QColor(0xf3, 0xe2, 0xbf), 3));
    p.drawLine(QPointF(x + w / 2, y + 1.5), QPointF(x + w / 2, y + h - 1.5));
  };
  box(6, 34, 25, 24);
  box(33, 34, 25, 24);
  box(19, 9, 25, 24);
  return pm;
}

QPixmap helpIcon() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x1d, 0x4f, 0x91), 2));
  p.setBrush(QColor(0x3a, 0x7b, 0xd5));
  p.drawEllipse(QRectF(6, 6, 52, 52));
  p.setPen(Qt::white);
  glyphFont(p, 38);
  p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, QStringLiteral("?"));
  return pm;
}

QPixmap exitIcon() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x8e, 0x1b, 0x12), 2));
  p.setBrush(QColor(0xd6, 0x45, 0x35));
  p.drawEllipse(QRectF(6, 6, 52, 52));
  QPen white(Qt::white, 5, Qt::SolidLine, Qt::RoundCap);
  p.setPen(white);
  p.setBrush(Qt::NoBrush);
  // A power sign: an open ring and a bar through its gap.
  p.drawArc(QRectF(18, 19, 28, 28), 120 * 16, -240 * 16);
  p.drawLine(QPointF(32, 13), QPointF(32, 31));
  return pm;
}

}  // namespace

QIcon toolIcon(const QString& buttonName) {
  const auto look = documentLooks().constFind(buttonName);
  if (look != documentLooks().constEnd()) return QIcon(documentIcon(*look));
  if (buttonName == QLatin1String("SpeedButton10")) return QIcon(stockIcon());
  if (buttonName == QLatin1String("SpeedButton11")) return QIcon(helpIcon());
  if (buttonName == QLatin1String("SpeedButton12")) return QIcon(exitIcon());
  return {};
}

QIcon programIcon() { return QIcon(stockIcon()); }

}  // namespace rx::ui
