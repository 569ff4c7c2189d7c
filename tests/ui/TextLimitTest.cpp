#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolTip>

#include "support/ui/Keys.h"
#include "ui/TextLimit.h"

namespace rx::ui {
namespace {

// Typing stops at the limit; a paste that would pass it is refused whole and said so; a paste
// that fits goes in; a value put in from the database stays whole however long.
TEST(TextLimit, StopsTypingRefusesAnOverlongPasteWholeAndNeverCuts) {
  QLineEdit box;
  limitText(&box, 5);
  EXPECT_EQ(textLimit(&box), 5);
  box.show();
  box.setFocus();
  test::type(&box, "abcdefg");
  EXPECT_EQ(box.text(), "abcde");

  box.clear();
  test::type(&box, "ab");
  QGuiApplication::clipboard()->setText("1234");
  box.paste();
  EXPECT_EQ(box.text(), "ab") << "a paste that does not fit is refused, not cut";
  EXPECT_TRUE(QToolTip::text().contains("最多录入 5 个字")) << QToolTip::text().toStdString();
  QGuiApplication::clipboard()->setText("123");
  box.paste();
  EXPECT_EQ(box.text(), "ab123");

  // Selected text is replaced: only the result counts.
  box.selectAll();
  QGuiApplication::clipboard()->setText("vwxyz");
  box.paste();
  EXPECT_EQ(box.text(), "vwxyz");

  const QString stored(10000, QChar(0x5730));
  box.setText(stored);
  EXPECT_EQ(box.text(), stored);
}

// A box that already had a smaller limit keeps it, and a paste past it is no longer cut to fit.
TEST(TextLimit, KeepsASmallerLimitAndNoLimitForNonText) {
  QLineEdit box;
  box.setMaxLength(3);
  limitText(&box, 255);
  EXPECT_EQ(textLimit(&box), 3);
  box.show();
  box.setFocus();
  QGuiApplication::clipboard()->setText("12345");
  box.paste();
  EXPECT_EQ(box.text(), "");

  QLineEdit number;
  limitText(&number, 0);
  EXPECT_EQ(textLimit(&number), 0);
  EXPECT_EQ(number.validator(), nullptr);
}

}  // namespace
}  // namespace rx::ui
