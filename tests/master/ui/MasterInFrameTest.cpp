// The maintenance screens as the frame opens and closes them, and a dialog refreshing the screen
// that opened it through the frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/TfrmMain.h"
#include "master/ui/MaintenanceScreen.h"
#include "master/ui/TfrmMYJ.h"
#include "support/TestDb.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ResultGrid.h"

namespace rx {
namespace {

// Each of the six screens opens from its class name through the frame, and its exit button closes
// it.
TEST(MasterInFrame, EveryScreenOpensFromItsMenuClassAndExitClearsTheOpenMark) {
  test::TestDb t;
  test::ScriptedPrompt prompt;
  t.session().readSettings();
  auto frame = std::make_unique<TfrmMain>(t.session());
  for (const char* name : {"TfrmDepartment", "TfrmPerson", "TfrmStorage", "TfrmMerchant",
                           "TfrmAType", "TfrmArticle_M"}) {
    frame->openScreen(name);
    auto* screen = qobject_cast<ui::MaintenanceScreen*>(frame->openListScreen());
    ASSERT_TRUE(screen) << name;
    EXPECT_TRUE(frame->isOpen(name));
    screen->findChild<QAbstractButton*>("ButExi")->click();
    QApplication::processEvents();
    // The screen is deleted later, so deferred deletions are flushed before checking that the
    // frame has no open list screen and the open mark is cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->openListScreen(), nullptr) << name;
    EXPECT_FALSE(frame->isOpen(name)) << name;
  }
  EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST(MasterInFrame, ThresholdDialogRefreshesTheTypeScreenThroughTheFrame) {
  test::TestDb t;
  test::ScriptedPrompt prompt;
  t.session().readSettings();
  t.session().settings.theYJ = true;
  t.db().exec("insert into UAType(theName,theYJ,YJMin,YJMid,YJMax) values('办公用品','否',1,2,3)");
  auto frame = std::make_unique<TfrmMain>(t.session());
  frame->openScreen("TfrmAType");
  QWidget* screen = frame->openListScreen();
  ASSERT_TRUE(screen);
  // The handler runs when the dialog opens modally: it ticks CheckBox1, sets Edit3 to 300, clicks
  // BitBtn1 and reports the dialog's result.
  prompt.dialogs.push_back([](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMYJ*>(d);
    dialog->CheckBox1->setChecked(true);
    dialog->Edit3->setText("300");
    dialog->BitBtn1->click();
    return dialog->result();
  });
  // The dialog opens through the frame, and afterwards the type screen's grid is read again, so
  // row 0 shows 300 and 是 where the table held 3 and 否.
  screen->findChild<QAction*>("M1")->trigger();
  ui::ResultModel* m = screen->findChild<ui::ResultGrid*>("DBGrid1")->resultModel();
  EXPECT_EQ(m->text(0, "最高库存"), "300");
  EXPECT_EQ(m->text(0, "库存预警"), "是");
}

}  // namespace
}  // namespace rx
