// The frame: menus and toolbar from the menu table, rights, the one-list-screen rule, the exit
// question, the show handler and the overdue-loan reminder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/TfrmAbout.h"
#include "app/TfrmMain.h"
#include "data/Home.h"
#include "data/MenuTable.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScopedScreen.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ToolIcons.h"

namespace rx {
namespace {

// Dispatches every pending deferred-delete event, so objects released with deleteLater are
// actually freed before a test counts live screens or sub-windows.
void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Each test gets a fresh test database, a scripted prompt and a main frame on that database's
// session. Members are built in declaration order and destroyed in reverse, so t and prompt exist
// before the frame is made with t.session() and outlive it.
class Frame : public ::testing::Test {
 protected:
  test::TestDb t;
  // The tests queue dialog handlers and yes/no answers here and read back the messages, errors and
  // opened links. With no answer queued, the exit question counts as a no, which
  // NoToTheExitQuestionKeepsEverythingOpen relies on.
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> frame = std::make_unique<TfrmMain>(t.session());

  // Looks an action up by object name, such as "mnu200". Callers dereference the result directly,
  // so a name the frame lacks crashes the test instead of failing it.
  QAction* action(const char* name) { return frame->findChild<QAction*>(name); }
  QToolButton* button(const char* name) { return frame->findChild<QToolButton*>(name); }
  // Counts only visible sub-windows of the MDI area, so one that is closed but not yet deleted
  // does not count.
  int subWindows() {
    int n = 0;
    for (QMdiSubWindow* s : frame->findChild<QMdiArea*>("MDIClient")->subWindowList())
      n += s->isVisible() ? 1 : 0;
    return n;
  }
  // Grants every number in the catalogue, so every rights-gated menu entry and toolbar button
  // becomes usable.
  void unlockAll() {
    QStringList all;
    for (const auto& row : menu::catalogue()) all << row.mnum;
    frame->unlockMenus(all);
  }
  // Runs before the fixture's members are destroyed. Resetting the frame first and then flushing
  // deferred deletes frees everything it scheduled for deletion while the database and prompt
  // still exist.
  void TearDown() override {
    frame.reset();
    processDeletes();
  }
};

TEST_F(Frame, MenusAndToolbarReadAsTheTable) {
  EXPECT_EQ(frame->objectName(), "frmMain");
  EXPECT_EQ(frame->windowTitle(), "榕溪物品管理软件");
  QMenuBar* bar = frame->findChild<QMenuBar*>("MainMenu1");
  ASSERT_NE(bar, nullptr);
  QStringList tops;
  for (QAction* a : bar->actions()) tops << a->text();
  EXPECT_EQ(tops, QStringList({"文件【&F】", "物品【&A】", "查询【&Q】", "统计【&S】",
                               "基础设置【&B】", "帮助【&H】"}));

  QStringList file;
  // Separators are written as "-" so the expected list also shows where they sit.
  for (QAction* a : frame->topMenu(0)->actions()) file << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(file, QStringList({"用户管理 &U", "修改密码 &S", "-", "数据备份 &B", "数据恢复 &R", "-",
                               "更换背景 &J", "-", "退出 &X"}));
  QStringList help;
  for (QAction* a : frame->topMenu(5)->actions()) help << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(help, QStringList({"帮助 &H", "-", "榕溪网站 &W", "-", "关于 &A"}));
  EXPECT_EQ(action("mnu418")->text(), "默认项设置 &M");
  // The entry stores the class of the screen it opens as a property; the reminder and the menu
  // both open "TfrmYLB_JC" through it.
  EXPECT_EQ(action("mnu203")->property("screenClass").toString(), "TfrmYLB_JC");

  QToolBar* tb = frame->findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(tb, nullptr);
  QStringList names, captions;
  // The toolbar starts with a separator and then has twelve buttons. That is why names has
  // thirteen items while captions has twelve: separators add only to names.
  for (QAction* a : tb->actions()) {
    if (a->isSeparator()) {
      names << "-";
      continue;
    }
    auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(a));
    ASSERT_NE(b, nullptr);
    names << b->objectName();
    captions << b->text();
    EXPECT_EQ(b->size(), QSize(60, 60));
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
  }
  EXPECT_EQ(names,
            QStringList({"-", "SpeedButton7", "SpeedButton6", "SpeedButton5", "SpeedButton4",
                         "SpeedButton3", "SpeedButton2", "SpeedButton1", "SpeedButton8",
                         "SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"}));
  EXPECT_EQ(captions, QStringList({"申请单", "采购单", "领用单", "借用单", "归还单", "调拨单",
                                   "报损单", "报溢单", "盘点单", "库存物品", "帮助", "退出"}));
}

// Before any right is granted, only the File and Help tops show. Inside File only mnu008, the exit
// entry that the exit-question test triggers, is visible; all of Help stays visible.
TEST_F(Frame, BeforeAnyRightOnlyExitAndHelpShow) {
  EXPECT_TRUE(frame->topMenu(0)->menuAction()->isVisible());
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(frame->topMenu(i)->menuAction()->isVisible()) << i;
  EXPECT_TRUE(frame->topMenu(5)->menuAction()->isVisible());
  for (QAction* a : frame->topMenu(0)->actions())
    EXPECT_EQ(a->isVisible(), a->objectName() == "mnu008") << a->objectName().toStdString();
  for (QAction* a : frame->topMenu(5)->actions()) EXPECT_TRUE(a->isVisible());
}

TEST_F(Frame, RightsUnlockEntriesAndSkipUnknownNumbers) {
  // The list mixes real entry numbers with numbers the table does not have and malformed ones.
  // These must be passed over without error while the valid ones still take effect.
  frame->unlockMenus({"102", "999", "150", "5AB", "", "0012", "410", "002"});
  EXPECT_TRUE(frame->topMenu(1)->menuAction()->isVisible());
  EXPECT_TRUE(action("mnu102")->isVisible());
  // Rights unlock entry by entry: granting 102 shows its top menu, but its sibling mnu100 stays
  // hidden.
  EXPECT_FALSE(action("mnu100")->isVisible());
  EXPECT_TRUE(frame->topMenu(4)->menuAction()->isVisible());
  EXPECT_TRUE(action("mnu410")->isVisible());
  EXPECT_TRUE(action("mnu002")->isVisible());  // a separator shows only with its own number
  EXPECT_FALSE(action("mnu005")->isVisible());
  // No granted number belongs to tops 2 or 3, so they stay hidden.
  EXPECT_FALSE(frame->topMenu(2)->menuAction()->isVisible());
  EXPECT_FALSE(frame->topMenu(3)->menuAction()->isVisible());
}

TEST_F(Frame, StatusPanelsAndSettingsAfterShow) {
  frame->show();
  const int widths[] = {150, 120, 120, 120, 120};
  const QString texts[] = {"榕溪物品管理软件", "当前登录用户：", "管理员", "当前系统日期：",
                           "2024-03-15"};
  for (int i = 0; i < 5; ++i) {
    auto* panel = frame->findChild<QLabel*>(QString("Panel%1").arg(i + 1));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), widths[i]);
    EXPECT_EQ(panel->text(), texts[i]);
    // Only the two caption panels, indexes 1 and 3, are right-aligned, so each caption sits
    // against the value that follows it.
    EXPECT_EQ(bool(panel->alignment() & Qt::AlignRight), i == 1 || i == 3) << i;
  }
  EXPECT_EQ(t.session().myUnitName, "我的单位");
  EXPECT_EQ(t.session().settings.theGH, 7);
  // The overdue reminder stays off because the test database does not set SMRX.theTX.
  // OverdueReminderOpensTheLoanListFiltered sets it to 1 to turn the reminder on.
  EXPECT_EQ(subWindows(), 0);  // no reminder unless asked for
  EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(Frame, BackgroundFromTheHomeFolderElseBuiltIn) {
  frame->show();
  auto* image = frame->findChild<QLabel*>("Image1");
  ASSERT_NE(image, nullptr);
  // With no bj.jpg in the home folder, the built-in 1600×1000 picture is shown. The label covers
  // exactly the MDI viewport.
  EXPECT_EQ(image->pixmap().size(), QSize(1600, 1000));  // the built-in picture
  EXPECT_EQ(image->geometry(), frame->findChild<QMdiArea*>()->viewport()->rect());

  QImage own(64, 48, QImage::Format_RGB32);
  own.fill(Qt::red);
  ASSERT_TRUE(own.save(t.home() + "bj.jpg", "JPG"));
  frame->loadBackground();
  // A valid picture is shown at its own 64×48 size, not scaled to the built-in one.
  EXPECT_EQ(image->pixmap().size(), QSize(64, 48));

  QFile broken(t.home() + "bj.jpg");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a picture");
  broken.close();
  // Bytes that do not decode as a picture fall back to the built-in image rather than keeping the
  // previous one or leaving the label blank.
  frame->loadBackground();
  EXPECT_EQ(image->pixmap().size(), QSize(1600, 1000));
}

TEST_F(Frame, OpeningAListScreenClosesTheOpenOne) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  test::ScopedScreen cg("TfrmYLB_CG", test::fakeList("cg"));
  unlockAll();
  frame->show();
  // Records how many fake list screens are alive before the test opens any, so later checks
  // measure only what this test leaves behind.
  const int before = test::FakeListScreen::alive;

  action("mnu200")->trigger();
  QWidget* first = frame->openListScreen();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), "ware");
  EXPECT_TRUE(frame->isOpen("TfrmWare_Q"));
  // A list screen opens inside a maximised sub-window.
  EXPECT_TRUE(first->parentWidget()->isMaximized());

  action("mnu201")->trigger();
  ASSERT_NE(frame->openListScreen(), nullptr);
  EXPECT_EQ(frame->openListScreen()->objectName(), "cg");
  EXPECT_FALSE(frame->isOpen("TfrmWare_Q"));
  EXPECT_TRUE(frame->isOpen("TfrmYLB_CG"));
  processDeletes();
  // The replaced ware list freed itself once deferred deletes ran: exactly one list instance
  // remains alive.
  EXPECT_EQ(test::FakeListScreen::alive, before + 1);  // the closed screen freed itself
  EXPECT_EQ(subWindows(), 1);

  // The same entry again: a fresh instance in place of the open one.
  QWidget* second = frame->openListScreen();
  button("SpeedButton10")->click();
  action("mnu201")->trigger();
  // After the toolbar button and the menu entry, the open list is a different object. The old one
  // is freed only later, at processDeletes, so its address cannot have been reused here.
  EXPECT_NE(frame->openListScreen(), second);
  processDeletes();
  EXPECT_EQ(test::FakeListScreen::alive, before + 1);
  EXPECT_EQ(subWindows(), 1);
}

TEST_F(Frame, ListWindowsCarryTheProgramIconAndTheToolbarStays) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  ASSERT_NE(frame->openListScreen(), nullptr);
  // Maximised, the list window's icon stands at the left of the menu bar.
  QWidget* corner = frame->findChild<QMenuBar*>("MainMenu1")->cornerWidget(Qt::TopLeftCorner);
  ASSERT_NE(corner, nullptr);
  // QIcon has no equality, so both icons are compared as 16-pixel images.
  EXPECT_EQ(corner->windowIcon().pixmap(16).toImage(), ui::programIcon().pixmap(16).toImage());

  // A right click on the toolbar offers nothing that could hide it.
  QToolBar* tb = frame->findChild<QToolBar*>("ToolBar1");
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(700, 30),
                          tb->mapToGlobal(QPoint(700, 30)));
  // QMainWindow normally offers a menu for hiding toolbars. Here no popup may appear and the
  // toolbar must stay visible.
  QApplication::sendEvent(tb, &click);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(tb->isVisible());
}

// A list screen with the accelerators of the maintenance screens' command bar.
class ListWithCommands : public test::FakeListScreen {
 public:
  // A fake list with an edit box, a Save button and an Exit button. Its accelerators reuse letters
  // the menu bar already has, and each Save click is counted in saved.
  explicit ListWithCommands(QWidget* parent) : FakeListScreen("commands", parent) {
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    save = new QPushButton(QStringLiteral("保存（&S）"), this);
    exit = new QPushButton(QStringLiteral("退出（&X）"), this);
    for (QWidget* w :
         {static_cast<QWidget*>(edit), static_cast<QWidget*>(save), static_cast<QWidget*>(exit)})
      layout->addWidget(w);
    connect(save, &QPushButton::clicked, this, [this] { ++saved; });
  }
  QLineEdit* edit;
  QPushButton* save;
  QPushButton* exit;
  int saved = 0;
};

TEST_F(Frame, TheOpenListScreensAcceleratorsComeBeforeTheMenuBars) {
  ListWithCommands* list = nullptr;
  test::ScopedScreen ware("TfrmWare_Q", [&](const ui::ScreenContext&, QWidget* p) -> QWidget* {
    // The assignment inside the return lets the test reach the instance the frame made.
    return list = new ListWithCommands(p);
  });
  unlockAll();  // 统计【&S】 is there too
  frame->show();
  // Makes the frame the active window, so Alt shortcuts are resolved against it as they would be
  // for a focused window.
  QApplication::setActiveWindow(frame.get());
  action("mnu200")->trigger();
  ASSERT_NE(list, nullptr);
  list->edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), list->edit);

  test::alt(list->edit, Qt::Key_S);
  // With Save enabled, Alt+S clicks the screen's button and does not open the menu bar's 统计【&S】.
  EXPECT_EQ(list->saved, 1);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the 统计 menu did not open

  // A disabled command leaves the letter to the menu bar.
  list->save->setEnabled(false);
  test::alt(list->edit, Qt::Key_S);
  EXPECT_EQ(list->saved, 1);
  // A disabled button gives up the letter, so the menu may have opened. It is closed so that no
  // popup carries over into later tests.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// A toolbar button that opens a modal screen first closes the open list. The dialog is parented to
// the frame, runs once and is freed afterwards.
TEST_F(Frame, ModalScreensOpenWithNoListBehindThem) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  test::ScopedScreen receipt("TfrmIN_CG", test::fakeDialog("receipt"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  ASSERT_NE(frame->openListScreen(), nullptr);

  QPointer<QDialog> shown;
  bool listBehind = true;
  prompt.dialogs.push_back([&](QDialog* d) {
    shown = d;
    listBehind = frame->openListScreen() != nullptr;
    EXPECT_EQ(d->parentWidget(), frame.get());
    return int(QDialog::Accepted);
  });
  button("SpeedButton6")->click();
  // The handler was taken from the queue, which shows the dialog ran exactly once.
  EXPECT_EQ(prompt.dialogs.size(), 0u);
  EXPECT_FALSE(listBehind);
  EXPECT_TRUE(shown.isNull());  // each opening makes a fresh dialog and frees it afterwards
  EXPECT_EQ(frame->openListScreen(), nullptr);
  processDeletes();
  EXPECT_EQ(subWindows(), 0);
}

TEST_F(Frame, OnlyRightOneTwoLeavesOtherToolbarKindsDead) {
  test::ScopedScreen receipt("TfrmIN_CG", test::fakeDialog("receipt"));
  test::ScopedScreen request("TfrmSQ_In", test::fakeDialog("request"));
  test::ScopedScreen issue("TfrmOut_LY", test::fakeDialog("issue"));
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  // Only right 102 is granted, which belongs to the receipt entry (mnu102, class TfrmIN_CG).
  frame->unlockMenus({"102"});
  frame->show();
  QStringList opened;
  // Twelve rejecting handlers are queued, so any dialog opened by mistake is recorded instead of
  // blocking the test.
  for (int i = 0; i < 12; ++i)
    prompt.dialogs.push_back([&](QDialog* d) {
      opened << d->objectName();
      return int(QDialog::Rejected);
    });
  // Every gated button except the receipt one; help and exit are left out because they are not
  // gated.
  for (const char* b :
       {"SpeedButton7", "SpeedButton5", "SpeedButton4", "SpeedButton3", "SpeedButton2",
        "SpeedButton1", "SpeedButton8", "SpeedButton9", "SpeedButton10"})
    button(b)->click();
  EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
  EXPECT_EQ(frame->openListScreen(), nullptr);
  // A hidden menu entry that is gated does nothing even when triggered directly.
  frame->runEntry(1, 0);
  // Gated entries addressed by menu and index do nothing while hidden, even when called directly.
  frame->runEntry(2, 7);
  EXPECT_TRUE(opened.isEmpty());

  button("SpeedButton6")->click();
  // The receipt button follows the right of its menu entry, 102, and opens exactly one dialog.
  EXPECT_EQ(opened, QStringList({"receipt"}));
}

TEST_F(Frame, ScreenThatClosesItselfClearsItsMark) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  QWidget* screen = frame->openListScreen();
  ASSERT_NE(screen, nullptr);
  QPointer<QWidget> sub = screen->parentWidget();
  // A screen that closes itself makes the frame forget both the open list and its class. Its
  // sub-window is deleted too, so no empty frame is left behind.
  EXPECT_TRUE(screen->close());  // a 退出 button on the screen
  EXPECT_EQ(frame->openListScreen(), nullptr);
  EXPECT_FALSE(frame->isOpen("TfrmWare_Q"));
  processDeletes();
  EXPECT_TRUE(sub.isNull());  // no empty frame is left behind

  action("mnu200")->trigger();
  ASSERT_NE(frame->openListScreen(), nullptr);
  // Destroying the screen without a close event must also clear the frame's record of the open
  // list.
  delete frame->openListScreen();  // gone without closing
  EXPECT_EQ(frame->openListScreen(), nullptr);
}

// A list screen that will not close yet (say, it asks whether to keep unsaved changes).
class StubbornList : public test::FakeListScreen {
 public:
  using FakeListScreen::FakeListScreen;
  // While false, closeEvent rejects every close request.
  bool letGo = false;

 protected:
  void closeEvent(QCloseEvent* e) override { e->setAccepted(letGo); }
};

// While the open list refuses to close, neither another list (mnu201) nor a modal entry (mnu102)
// may open. A modal entry needs the list closed first, so its dialog never runs, as the zero count
// shows.
TEST_F(Frame, ListScreenThatRefusesToCloseStaysTheOnlyOne) {
  StubbornList* stubborn = nullptr;
  test::ScopedScreen ware("TfrmWare_Q", [&](const ui::ScreenContext&, QWidget* p) -> QWidget* {
    return stubborn = new StubbornList("stubborn", p);
  });
  test::ScopedScreen cg("TfrmYLB_CG", test::fakeList("cg"));
  test::ScopedScreen receipt("TfrmIN_CG", test::fakeDialog("receipt"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  ASSERT_NE(stubborn, nullptr);
  int dialogs = 0;
  // The comma expression counts the call, then rejects.
  prompt.dialogs.push_back([&](QDialog*) { return ++dialogs, int(QDialog::Rejected); });

  action("mnu201")->trigger();
  action("mnu102")->trigger();
  EXPECT_EQ(frame->openListScreen(), stubborn);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(subWindows(), 1);

  stubborn->letGo = true;
  // Once the old list accepts the close, the same menu entry replaces it.
  action("mnu201")->trigger();
  EXPECT_EQ(frame->openListScreen()->objectName(), "cg");
  processDeletes();
  EXPECT_EQ(subWindows(), 1);
}

// terminate is replaced so the test process survives. Both slots are called by name, so
// invokeMethod returns false, and ASSERT_TRUE stops the test, if either is not invokable.
TEST_F(Frame, ScreensCanEndTheProgramWithoutTheQuestion) {
  frame->show();
  int ended = 0;
  frame->terminate = [&] { ++ended; };
  // Screens know the frame only as a widget: they call it by name.
  ASSERT_TRUE(QMetaObject::invokeMethod(frame.get(), "loadBackground"));
  ASSERT_TRUE(QMetaObject::invokeMethod(frame.get(), "endProgram"));
  EXPECT_EQ(ended, 1);
  // Ending the program from a screen must skip the exit question, and closing the frame afterwards
  // must not ask it either.
  EXPECT_TRUE(prompt.messages.empty());
  frame->close();  // the frame going away afterwards asks nothing either
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Frame, ScreensReachTheOpenListThroughTheContext) {
  test::ScopedScreen cg("TfrmYLB_CG", test::fakeList("cg"));
  unlockAll();
  frame->show();
  action("mnu201")->trigger();
  const ui::ScreenContext ctx = frame->context();
  // The context hands screens the session, the frame and a way to reach the open list.
  EXPECT_EQ(&ctx.s(), &t.session());
  EXPECT_EQ(ctx.frame, frame.get());
  auto* list = dynamic_cast<test::FakeListScreen*>(ctx.openListScreen());
  ASSERT_NE(list, nullptr);
  // With a class name, only an open list of that class is refreshed; this one is TfrmYLB_CG, so it
  // is not. Without an argument, whichever list is open is refreshed, giving one refresh in total.
  ctx.refreshOpenList("TfrmIn_CG_Q");  // another class: not this one
  ctx.refreshOpenList();
  EXPECT_EQ(list->refreshed, 1);

  // A screen opens another by class name, as the menu would.
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  // Opening a list by class name through the context replaces the open list, as the menu does.
  ctx.openScreen("TfrmWare_Q");
  EXPECT_TRUE(frame->isOpen("TfrmWare_Q"));
  EXPECT_FALSE(frame->isOpen("TfrmYLB_CG"));
}

// A class no screen is registered for (every menu screen is, see the registry test) opens
// nothing, from another screen or from the menu.
TEST_F(Frame, AClassWithoutAScreenOpensNothing) {
  // An unregistered class name opens nothing and leaves no sub-window.
  frame->show();
  frame->openScreen("TfrmNoSuchScreen");
  EXPECT_EQ(frame->openListScreen(), nullptr);
  EXPECT_EQ(subWindows(), 0);

  QString shown;
  prompt.dialogs.push_back([&](QDialog* d) {
    shown = d->windowTitle();
    return int(QDialog::Rejected);
  });
  // The empty factory registers the class with nothing to make. The queued handler never runs, so
  // shown stays empty, and no error is reported.
  test::ScopedScreen none("TfrmBackup", {});
  unlockAll();
  action("mnu003")->trigger();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(frame->openListScreen(), nullptr);
  EXPECT_TRUE(prompt.errors.isEmpty());
}

// A screen that cannot be used in this installation (backup on a server) says why in its factory
// and makes nothing: the frame opens nothing in its place.
TEST_F(Frame, AScreenThatRefusesToOpenLeavesNothingOpen) {
  // Builds a factory that shows its reason and returns nullptr. The frame must accept a null
  // screen and open nothing in its place.
  const auto refusing = [](const QString& why) -> ui::ScreenFactory {
    return [why](const ui::ScreenContext&, QWidget* parent) -> QWidget* {
      ui::Prompt::get().message(parent, why, QString(), ui::Prompt::Icon::Information);
      return nullptr;
    };
  };
  test::ScopedScreen backup("TfrmBackup", refusing("no backup here"));
  test::ScopedScreen ware("TfrmWare_Q", refusing("no list here"));
  unlockAll();
  frame->show();
  action("mnu003")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "no backup here");
  frame->openScreen("TfrmWare_Q");
  EXPECT_EQ(prompt.lastMessage(), "no list here");
  ui::ScreenIntent asked;
  asked.caller = frame.get();
  frame->context().openScreen("TfrmBackup", asked);
  // Each of the three routes (menu, openScreen and the context with an intent) produces exactly
  // its factory's one message, and the frame adds none of its own.
  EXPECT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(frame->openListScreen(), nullptr);
  processDeletes();
  EXPECT_EQ(subWindows(), 0);
}

TEST_F(Frame, NoToTheExitQuestionKeepsEverythingOpen) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  QWidget* list = frame->openListScreen();

  // Three ways to ask for the end: the menu, the toolbar, the close box.
  action("mnu008")->trigger();
  button("SpeedButton12")->click();
  frame->close();
  // No answer is queued, so each of the three exit requests asks once, is answered no, and changes
  // nothing.
  ASSERT_EQ(prompt.messages.size(), 3u);
  for (const auto& m : prompt.messages) {
    EXPECT_EQ(m.text, "确认要退出 榕溪物品管理软件 吗？ ^_^ ");
    EXPECT_EQ(m.caption, "确认退出");
  }
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->programEnded());
  EXPECT_EQ(frame->openListScreen(), list);

  int ended = 0;
  frame->terminate = [&] { ++ended; };
  // With one yes queued, the menu exit ends the program: terminate runs once and the frame is
  // hidden.
  prompt.answers.push_back(true);
  action("mnu008")->trigger();
  EXPECT_TRUE(frame->programEnded());
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(Frame, OverdueReminderOpensTheLoanListFiltered) {
  // Turns the overdue reminder on for the settings row with ID 1, before show reads the settings.
  t.db().exec("update SMRX set theTX=1 where ID=1");
  // The list is made for the overdue loans, so it fills itself before it is first seen.
  QList<bool> overdue;
  // Records each time the factory runs whether the intent asked for overdue loans, then builds an
  // ordinary fake list.
  test::ScopedScreen loans("TfrmYLB_JC", [&](const ui::ScreenContext& c, QWidget* parent) {
    overdue << c.intent.overdueLoans;
    return test::fakeList("loans")(c, parent);
  });
  frame->show();
  EXPECT_EQ(overdue, QList<bool>({true}));
  // From the menu the same list opens unfiltered.
  unlockAll();
  action("mnu203")->trigger();
  EXPECT_EQ(overdue, QList<bool>({true, false}));
  EXPECT_TRUE(frame->isOpen("TfrmYLB_JC"));
  // The menu-opened list replaced the reminder's list under the one-list rule, leaving a single
  // sub-window.
  EXPECT_EQ(subWindows(), 1);
}

// A dialog a screen asks for through the context keeps the list open behind it, unlike the toolbar
// path in ModalScreensOpenWithNoListBehindThem.
TEST_F(Frame, ADialogAskedForByAListScreenOpensAboveIt) {
  test::ScopedScreen ware("TfrmWare_Q", test::fakeList("ware"));
  test::ScopedScreen correction("TfrmXG", test::fakeDialog("correction"));
  unlockAll();
  frame->show();
  action("mnu200")->trigger();
  QWidget* list = frame->openListScreen();
  ASSERT_NE(list, nullptr);
  QWidget* behind = nullptr;
  prompt.dialogs.push_back([&](QDialog*) {
    behind = frame->openListScreen();
    return int(QDialog::Accepted);
  });
  frame->context().openScreen("TfrmXG");
  EXPECT_EQ(prompt.dialogs.size(), 0u);
  EXPECT_EQ(behind, list);  // still there, to be refreshed by the dialog
  EXPECT_EQ(frame->openListScreen(), list);
  EXPECT_TRUE(frame->isOpen("TfrmWare_Q"));
}

// The request register takes a request over: the entry screen of the menu opens above the register
// that asked (the menu would close it first), receives the request number, and refreshes its
// caller after the save.
TEST_F(Frame, AMenuDialogOpenedByAScreenOpensAboveItWithTheIntent) {
  // The factory copies the context it receives each time it runs, so the checks below see the
  // context of the latest opening.
  test::ScopedScreen requests("TfrmSQ_Q", test::fakeList("requests"));
  ui::ScreenContext received;
  test::ScopedScreen entry("TfrmIN_CG", [&](const ui::ScreenContext& c, QWidget* parent) {
    received = c;
    return test::fakeDialog("entry")(c, parent);
  });
  unlockAll();
  frame->show();
  action("mnu207")->trigger();
  auto* list = dynamic_cast<test::FakeListScreen*>(frame->openListScreen());
  ASSERT_NE(list, nullptr);
  QWidget* behind = nullptr;
  prompt.dialogs.push_back([&](QDialog*) {
    behind = frame->openListScreen();
    // With a caller in the intent, the dialog is told to refresh that caller. After the accept,
    // the list's refresh count rises to one.
    EXPECT_TRUE(received.refreshCaller());
    return int(QDialog::Accepted);
  });
  ui::ScreenIntent takeover;
  takeover.sourceRequest = "2403140001";
  takeover.caller = list;
  frame->context().openScreen("TfrmIN_CG", takeover);
  EXPECT_EQ(behind, list);
  EXPECT_EQ(received.intent.sourceRequest, "2403140001");
  EXPECT_EQ(list->refreshed, 1);
  EXPECT_TRUE(frame->isOpen("TfrmSQ_Q"));

  // From the menu the same screen closes the list first and has nothing to take over.
  prompt.dialogs.push_back([&](QDialog*) {
    // Opened from the menu, the list is already closed when the dialog runs, no caller is to be
    // refreshed, and the request number is empty.
    behind = frame->openListScreen();
    EXPECT_FALSE(received.refreshCaller());
    return int(QDialog::Rejected);
  });
  action("mnu102")->trigger();
  EXPECT_EQ(behind, nullptr);
  EXPECT_TRUE(received.intent.sourceRequest.isEmpty());
}

TEST_F(Frame, HelpWebsiteAndAbout) {
  frame->show();
  // The help opens in the program's own window (HelpTest); only the website needs the browser,
  // and a help page an installation configured.
  action("mnuHelpPage")->trigger();
  // The help page entry and the help button open the program's own window and record no link; only
  // the website entry goes to the browser, hence one opened link.
  button("SpeedButton11")->click();
  action("mnuWebsite")->trigger();
  ASSERT_EQ(prompt.opened.size(), 1);
  EXPECT_EQ(prompt.opened[0].scheme(), "https");
  // Once a help link is configured in the home folder's settings file, the help button sends that
  // link to the browser instead.
  QSettings(Home(t.session().myAppPath).settingsFile(), QSettings::IniFormat)
      .setValue("links/help", "https://example.org/rongxi/help.html");
  button("SpeedButton11")->click();
  ASSERT_EQ(prompt.opened.size(), 2);
  EXPECT_EQ(prompt.opened[1], QUrl("https://example.org/rongxi/help.html"));

  QStringList about;
  prompt.dialogs.push_back([&](QDialog* d) {
    auto* a = qobject_cast<TfrmAbout*>(d);
    EXPECT_NE(a, nullptr);
    // Labels 2 to 4 show the unit name, the edition and the version number.
    if (a) about << a->windowTitle() << a->Label2->text() << a->Label3->text() << a->Label4->text();
    return int(QDialog::Accepted);
  });
  action("mnuAbout")->trigger();
  EXPECT_EQ(about, QStringList({"关于", "我的单位", "单机版", "5.0.0.920"}));
}

TEST_F(Frame, WithoutABrowserTheClerkIsToldWhereThePageIs) {
  // A failing browser is simulated. Each link must still be attempted, and each attempt then gives
  // a message saying where the page is.
  prompt.browserWorks = false;
  QSettings(Home(t.session().myAppPath).settingsFile(), QSettings::IniFormat)
      .setValue("links/help", "/srv/rongxi/help.html");
  frame->show();
  button("SpeedButton11")->click();
  action("mnuWebsite")->trigger();
  ASSERT_EQ(prompt.opened.size(), 2);
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith("无法打开浏览器，请在浏览器中打开："));
  EXPECT_TRUE(prompt.opened[0].isLocalFile());
  // A configured plain path is opened as a local file, and the message ends with that path; the
  // website message ends with its full URL.
  EXPECT_TRUE(prompt.messages[0].text.endsWith(prompt.opened[0].toLocalFile()));
  EXPECT_TRUE(prompt.messages[1].text.endsWith(prompt.opened[1].toString()));
}

}  // namespace
}  // namespace rx
