// Under a dark desktop theme every text on the screens still reads: hint lines, notes and the
// sorted titles keep their meaning in a colour that stands out from the dark background; under
// the default light theme they keep their colours exactly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <memory>

#include "data/Contrast.h"
#include "data/MenuTable.h"
#include "data/ResultModel.h"
#include "support/TestDb.h"
#include "ui/FinderDialog.h"
#include "ui/Screens.h"
#include "ui/TextColour.h"

namespace rx {
namespace {

QPalette darkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xe8, 0xe8, 0xe8);
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
    p.setColor(role, window);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::ToolTipBase, base);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                    QPalette::ToolTipText, QPalette::BrightText})
    p.setColor(role, text);
  return p;
}

// The application's palette for one test, the one before restored afterwards.
class Themed : public ::testing::Test {
 protected:
  QPalette before = QApplication::palette();
  void TearDown() override { QApplication::setPalette(before); }

  static double readability(const QWidget* w) {
    return contrastRatio(w->palette().color(w->foregroundRole()),
                         w->palette().color(w->backgroundRole()));
  }
  // Every label with text on every screen the menu opens.
  static void expectEveryLabelReads(test::TestDb& t) {
    t.session().readSettings();
    ui::ScreenContext context;
    context.session = &t.session();
    for (const menu::TopMenu& top : menu::mainMenu())
      for (const menu::Entry& e : top.entries) {
        const ui::ScreenFactory make = e.screen.isEmpty() ? nullptr : ui::findScreen(e.screen);
        if (!make) continue;
        const std::unique_ptr<QWidget> screen(make(context, nullptr));
        for (const QLabel* l : screen->findChildren<QLabel*>()) {
          if (l->text().isEmpty()) continue;
          EXPECT_GE(readability(l), kLeastContrast)
              << e.screen.toStdString() << ": " << l->text().toStdString();
        }
      }
  }
};

TEST_F(Themed, UnderADarkThemeEveryLabelOfEveryScreenReads) {
  QApplication::setPalette(darkPalette());
  test::TestDb t;
  expectEveryLabelReads(t);
}

TEST_F(Themed, SortedTitlesKeepRedAndBlueReadableOnTheTheme) {
  ResultSet rows;
  rows.columns = {"名称"};
  rows.rows = {{QString("甲")}, {QString("乙")}};
  ResultModel m;
  m.setResult(rows);
  const auto title = [&] {
    return m.headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color();
  };
  m.toggleSort(0);
  EXPECT_EQ(title(), QColor(Qt::red));  // the light theme keeps the colours exactly
  QApplication::setPalette(darkPalette());
  const QColor button = QApplication::palette().color(QPalette::Button);
  QColor up = title();
  EXPECT_GE(contrastRatio(up, button), kLeastContrast);
  EXPECT_EQ(up.hsvHue(), 0);  // still red
  m.toggleSort(0);
  const QColor down = title();
  EXPECT_GE(contrastRatio(down, button), kLeastContrast);
  EXPECT_EQ(down.hsvHue(), QColor(Qt::blue).hsvHue());  // still blue
}

TEST_F(Themed, HintsFollowTheThemeWhileTheScreenIsOpen) {
  QWidget form;
  auto& hint = *new QLabel(QStringLiteral("温馨提示：经办人 按回车即可选择"), &form);
  ui::setTextColour(&hint, ui::kHintColour);
  EXPECT_EQ(hint.palette().color(QPalette::WindowText), ui::kHintColour);
  // A theme changed under the open screen reaches its labels through their window.
  form.setPalette(darkPalette());
  EXPECT_EQ(hint.palette().color(hint.backgroundRole()), darkPalette().color(QPalette::Window));
  EXPECT_GE(readability(&hint), kLeastContrast);
  EXPECT_EQ(hint.palette().color(QPalette::WindowText).hsvHue(), ui::kHintColour.hsvHue());
  form.setPalette(before);
  EXPECT_EQ(hint.palette().color(QPalette::WindowText), ui::kHintColour);
}

TEST_F(Themed, FinderRowsStayReadableUnderLightText) {
  const QPalette dark = darkPalette();
  for (int row : {0, 1})
    EXPECT_GE(contrastRatio(ui::FinderDialog::rowColour(row, dark), dark.color(QPalette::Text)),
              kLeastContrast);
  EXPECT_EQ(ui::FinderDialog::rowColour(0, QApplication::palette()), QColor(191, 255, 223));
}

}  // namespace
}  // namespace rx
