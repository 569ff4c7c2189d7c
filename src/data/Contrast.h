// Colours that stay readable under the desktop's theme. A colour with a meaning (red for a title
// sorted ascending, dark blue for a hint line) is kept as it is where it stands out from what is
// behind it; where it does not (a dark blue hint on a dark window), the same hue is lightened, or
// darkened on a light background, until it does.
#pragma once

#include <QColor>

namespace rx {

// The relative luminance of a colour, 0 (black) to 1 (white), as screen readability is measured.
double relativeLuminance(const QColor& c);
// How far two colours stand apart: 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b);

// Below this ratio a colour does not stand out from its background.
constexpr double kLeastContrast = 3.0;

// `wanted` itself where it contrasts with `against` by kLeastContrast or more; else `wanted` moved
// toward white (on a dark `against`) or black (on a light one) until it contrasts comfortably.
QColor contrasting(const QColor& wanted, const QColor& against);

}  // namespace rx
