// The menu table names every screen and its caption; the registry builds them. These tests keep
// the two in step while the remaining screens arrive.
#include <gtest/gtest.h>

#include <QSet>
#include <QWidget>
#include <memory>

#include "data/MenuTable.h"
#include "support/TestDb.h"
#include "ui/Screens.h"

namespace rx {
namespace {

// Menu screens still to be built. A screen that arrives registers itself and leaves this list.
// clang-format off
const QSet<QString> kNotYetBuilt{
};
// clang-format on

TEST(ScreenRegistry, EveryMenuScreenIsBuiltWithItsMenuCaptionOrListedAsToCome) {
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
      EXPECT_NE(bool(make), kNotYetBuilt.contains(e.screen))
          << (make ? "built: take it off the list of screens to come"
                   : "neither registered nor on the list of screens to come");
      if (!make) continue;
      const std::unique_ptr<QWidget> screen(make(context, nullptr));
      EXPECT_EQ(screen->windowTitle(), e.title);
      built << e.screen;
    }
  EXPECT_FALSE(built.isEmpty());
  for (const QString& name : kNotYetBuilt)
    EXPECT_TRUE(menu::entryOf(name)) << name.toStdString() << " is not a menu screen";
}

TEST(ScreenRegistryDeathTest, ASecondRegistrationOfAClassStopsTheProgram) {
  EXPECT_DEATH(ui::registerScreen("TfrmAType", {}), "TfrmAType is registered twice");
}

}  // namespace
}  // namespace rx
