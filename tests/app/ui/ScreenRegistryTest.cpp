// The menu table names every screen and its caption; the registry builds them. These tests keep
// the two in step.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "data/MenuTable.h"
#include "support/TestDb.h"
#include "ui/Screens.h"

namespace rx {
namespace {

TEST(ScreenRegistry, EveryMenuScreenIsBuiltWithItsMenuCaption) {
  test::TestDb t;
  t.session().readSettings();
  ui::ScreenContext context;
  context.session = &t.session();
  QStringList built;
  for (const menu::TopMenu& top : menu::mainMenu())
    for (const menu::Entry& e : top.entries) {
      if (e.screen.isEmpty()) continue;
      SCOPED_TRACE(e.screen.toStdString());
      const ui::ScreenFactory make = ui::findScreen(e.screen);
      EXPECT_TRUE(make) << "no screen is registered for this menu entry";
      if (!make) continue;
      const std::unique_ptr<QWidget> screen(make(context, nullptr));
      EXPECT_EQ(screen->windowTitle(), e.title);
      built << e.screen;
    }
  EXPECT_FALSE(built.isEmpty());
}

// A document kind needs no screen class of its own: without the named classes, every kind's entry
// screen, register, summary list and statistics still open under their names, as the menu shows
// them.
TEST(ScreenRegistry, AKindsScreensOpenWithoutAClassOfTheirOwn) {
  test::TestDb t;
  t.session().readSettings();
  ui::ScreenContext context;
  context.session = &t.session();
  int opened = 0;
  for (const menu::TopMenu& top : menu::mainMenu())
    for (const menu::Entry& e : top.entries) {
      if (e.screen.isEmpty() || !ui::registeredScreens().contains(e.screen)) continue;
      const ui::ScreenFactory own = ui::replaceScreen(e.screen, {});
      const ui::ScreenFactory offered = ui::findScreen(e.screen);
      if (offered) {
        SCOPED_TRACE(e.screen.toStdString());
        const std::unique_ptr<QWidget> screen(offered(context, nullptr));
        EXPECT_EQ(screen->windowTitle(), e.title);
        ++opened;
      }
      ui::replaceScreen(e.screen, own);
    }
  // Nine entry screens, nine registers, five summary lists and five statistics.
  EXPECT_EQ(opened, 28);
}

TEST(ScreenRegistryDeathTest, ASecondRegistrationOfAClassStopsTheProgram) {
  EXPECT_DEATH(ui::registerScreen("TfrmAType", {}), "TfrmAType is registered twice");
}

}  // namespace
}  // namespace rx
