/*
 * Measures readability by linearising each sRGB channel and weighting the channels into a
 * luminance, then taking a ratio of two luminances. contrasting keeps the wanted colour at a ratio
 * of 3 or more. Otherwise it blends that colour in 5% steps toward white or black until the ratio
 * reaches 4.5.
 */
#include "data/Contrast.h"

#include <algorithm>
#include <cmath>

namespace rx {

namespace {

// Undoes sRGB gamma: for example, 0.5 becomes about 0.214.
double channel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

QColor mixed(const QColor& from, const QColor& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return QColor::fromRgbF(float(mix(from.redF(), to.redF())),
                          float(mix(from.greenF(), to.greenF())),
                          float(mix(from.blueF(), to.blueF())));
}

// What a moved colour aims at: comfortably above the least contrast.
constexpr double kComfortable = 4.5;

}  // namespace

double relativeLuminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
         0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The 0.05 keeps black from dividing by zero: white against black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor contrasting(const QColor& wanted, const QColor& against) {
  if (contrastRatio(wanted, against) >= kLeastContrast) return wanted;
  // Moves toward whichever of white or black stands out more against the background.
  const QColor end = contrastRatio(Qt::white, against) >= contrastRatio(Qt::black, against)
                         ? QColor(Qt::white)
                         : QColor(Qt::black);
  // The blend fraction t runs from 0.05 to 0.95. The full end colour is returned only after the
  // loop.
  for (int step = 1; step < 20; ++step) {
    const QColor c = mixed(wanted, end, step / 20.0);
    if (contrastRatio(c, against) >= kComfortable) return c;
  }
  return end;
}

}  // namespace rx
