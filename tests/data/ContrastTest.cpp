// Colours with a meaning stay as they are where they read, and move toward white or black in
// their own hue where they would not.
#include <gtest/gtest.h>

#include "data/Contrast.h"

namespace rx {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  const struct {
    QColor a, b;
    double ratio;
  } rows[] = {{Qt::black, Qt::white, 21.0},
              {Qt::white, Qt::white, 1.0},
              {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
              {Qt::red, Qt::white, 4.0}};
  for (const auto& r : rows) {
    EXPECT_NEAR(contrastRatio(r.a, r.b), r.ratio, 0.01) << r.a.name().toStdString();
    EXPECT_DOUBLE_EQ(contrastRatio(r.a, r.b), contrastRatio(r.b, r.a));
  }
}

TEST(Contrast, AColourThatReadsStaysElseItsHueMovesUntilItDoes) {
  const QColor light(0xef, 0xef, 0xef), dark(0x35, 0x35, 0x35);
  const struct {
    QColor wanted, against;
    bool kept;
  } rows[] = {{Qt::red, light, true},
              {Qt::blue, light, true},
              {QColor(0, 0, 160), light, true},
              {QColor(0x60, 0x60, 0x60), light, true},
              {Qt::blue, dark, false},
              {QColor(0, 0, 160), dark, false},
              {QColor(0x60, 0x60, 0x60), dark, false},
              {QColor(191, 255, 223), Qt::white, false}};  // a pale row under light text
  for (const auto& r : rows) {
    SCOPED_TRACE(r.wanted.name().toStdString() + " on " + r.against.name().toStdString());
    const QColor c = contrasting(r.wanted, r.against);
    EXPECT_GE(contrastRatio(c, r.against), kLeastContrast);
    EXPECT_EQ(c == r.wanted, r.kept);
    // The hue stays: the strongest channel of a coloured wanted stays the strongest.
    if (r.wanted.hsvSaturation() > 0 && !r.kept) {
      EXPECT_EQ(c.hsvHue(), r.wanted.hsvHue());
    }
  }
}

}  // namespace
}  // namespace rx
