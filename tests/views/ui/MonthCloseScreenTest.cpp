// 月末结账 and 反结账 from the 统计 menu, by keyboard: Enter from the month to 结账 and on, Esc
// leaving without a change.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "app/TfrmMain.h"
#include "data/MenuTable.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "views/ui/TfrmMonthClose.h"

namespace rx::test {
namespace {

// Runs through the main frame's menu actions, each dialog handled by a queued handler that sees it
// before it finishes.
TEST(MonthCloseScreens, CloseByEnterThenReopenAfterAnEscape) {
  TestDb t;
  ScriptedPrompt prompt;
  t.session().readSettings();
  // With the login day in March 2024, the close dialog proposes February 2024.
  t.session().myLoginDate = "2024-03-10";
  auto frame = std::make_unique<TfrmMain>(t.session());
  QStringList all;
  for (const menu::CatalogueRow& r : menu::catalogue()) all << r.mnum;
  // Every menu in the catalogue is unlocked so that mnu311 and mnu312 can be triggered.
  frame->unlockMenus(all);
  frame->show();
  // Lists the closed months in USFC_Month as one comma-joined string, compared as "" once none are
  // left.
  const auto closed = [&] {
    return fieldText(t.db().scalar("select group_concat(theMonth) from USFC_Month"));
  };

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMonthClose*>(d);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "月末结账");
    EXPECT_EQ(dialog->Label2->text(), "尚未结账");
    dialog->show();
    QApplication::setActiveWindow(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog->DateEdit1);
    // The month before the login day's is proposed.
    EXPECT_EQ(dialog->DateEdit1->date(), QDate(2024, 2, 1));
    enter(dialog->DateEdit1);
    EXPECT_EQ(QApplication::focusWidget(), dialog->BitBtn1);
    enter(dialog->BitBtn1);
    // Returning the dialog's result passes on how it ended, accepted by Enter or rejected by
    // Escape.
    return dialog->result();
  });
  frame->findChild<QAction*>("mnu311")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "2024年2月 结账完成！");
  EXPECT_EQ(closed(), "2024-02");

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMonthReopen*>(d);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(dialog->Label2->text(), "2024年2月");
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // Escape leaves the reopen dialog, so February stays closed.
    escape(dialog);
    return dialog->result();
  });
  frame->findChild<QAction*>("mnu312")->trigger();
  EXPECT_EQ(closed(), "2024-02");

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMonthReopen*>(d);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog->BitBtn1);
    // Enter on 反结账 reopens February, leaving no closed month.
    enter(dialog->BitBtn1);
    return dialog->result();
  });
  frame->findChild<QAction*>("mnu312")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "2024年2月 已反结账！");
  EXPECT_EQ(closed(), "");
}

}  // namespace
}  // namespace rx::test
