// The login dialog driven as a clerk drives it: pick a name, type the password, press Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "data/Passwords.h"
#include "data/SchemaUpgrade.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScopedScreen.h"
#include "support/ui/ScriptedPrompt.h"

namespace rx {
namespace {

// Each test gets a fresh test database with two extra clerks, a main frame that stays hidden until
// a login succeeds, and a login dialog shown over it. The scripted prompt records messages and
// answers dialogs instead of showing them.
class Login : public ::testing::Test {
 protected:
  test::TestDb t;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> frame;
  std::unique_ptr<TfrmLogin> login;

  // Users are added before the frame and dialog are built, so the name list the dialog fills from
  // the database already holds them. 张三 has no rights; 李四 holds only entry 102.
  void SetUp() override {
    addUser("张三", "zs-123", {});
    addUser("李四", "ls", {"102"});
    frame = std::make_unique<TfrmMain>(t.session());
    login = std::make_unique<TfrmLogin>(t.session(), *frame);
    login->show();
  }
  // The dialog is destroyed before the frame it was given by reference. Flushing the deferred
  // deletions then destroys widgets queued with deleteLater before the fixture's members go.
  void TearDown() override {
    login.reset();
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Stores the hash from hashPassword, not the password itself, then one SLevel row per right
  // code. The row is keyed by lastInsertId, so it must run right after the SUser insert on the
  // same connection.
  void addUser(const QString& name, const QString& password, const QStringList& rights) {
    t.db().exec("insert into SUser(UName, UPass) values(?, ?)", {name, hashPassword(password)});
    const qint64 id = t.db().lastInsertId();
    for (const QString& r : rights)
      t.db().exec("insert into SLevel(UID, MNum) values(?, ?)", {id, r});
  }
  // Selects by displayed text. A name that is not in the list gives findText -1, which leaves the
  // box with no selection.
  void choose(const QString& name) {
    QComboBox* box = login->DBLookupComboBox1;
    box->setCurrentIndex(box->findText(name));
  }
  // Clearing first makes each try replace the earlier text. insert still obeys the 12-character
  // limit checked in DialogAsTheClerkSeesIt.
  void type(const QString& password) {
    login->Edit1->clear();
    login->Edit1->insert(password);
  }
  // Enter as the window system delivers it: offered to the shortcuts first, then to the box.
  void pressEnter() {
    // Activating the dialog and focusing the box send the key through Qt's shortcut handling
    // first, as in real use.
    QApplication::setActiveWindow(login.get());
    login->Edit1->setFocus();
    QTest::keyClick(login->Edit1, Qt::Key_Return);
  }
  // Walks topMenu(i) until it returns null. A menu's title is collected only while its menu action
  // is visible.
  QStringList visibleTopMenus() {
    QStringList v;
    for (int i = 0; frame->topMenu(i); ++i)
      if (frame->topMenu(i)->menuAction()->isVisible()) v << frame->topMenu(i)->title();
    return v;
  }
  QStringList visibleEntries(int menu) {
    QStringList v;
    // Separators appear as "-", so their visibility is checked along with the entries.
    for (QAction* a : frame->topMenu(menu)->actions())
      if (a->isVisible()) v << (a->isSeparator() ? "-" : a->text());
    return v;
  }
};

TEST_F(Login, DialogAsTheClerkSeesIt) {
  EXPECT_EQ(login->objectName(), "frmLogin");
  EXPECT_EQ(login->windowTitle(), "系统登录");
  EXPECT_EQ(login->GroupBox1->title(), "软件登录");
  EXPECT_EQ(login->Label1->text(), "用  户  名：");
  EXPECT_EQ(login->Label2->text(), "密        码：");
  EXPECT_EQ(login->BitBtn1->text(), "登录");
  EXPECT_EQ(login->BitBtn2->text(), "退出");
  EXPECT_TRUE(login->BitBtn1->isDefault());
  QStringList names;
  for (int i = 0; i < login->DBLookupComboBox1->count(); ++i)
    names << login->DBLookupComboBox1->itemText(i);
  names.sort();
  EXPECT_EQ(names, QStringList({"张三", "李四", "管理员"}));
  EXPECT_EQ(login->DBLookupComboBox1->currentText(), "");
  EXPECT_TRUE(login->DBLookupComboBox1->font().bold());
  EXPECT_TRUE(login->Edit1->font().bold());

  // The password shows as at signs and takes at most 12 characters.
  EXPECT_EQ(login->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(login->Edit1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                             login->Edit1),
            '@');
  login->Edit1->insert("1234567890abcdef");
  EXPECT_EQ(login->Edit1->text(), "1234567890ab");
  EXPECT_FALSE(login->findChild<QWidget*>("Banner1") == nullptr);
}

TEST_F(Login, EnterLogsInAndTheFrameShowsWithTheRights) {
  choose("李四");
  type("ls");
  pressEnter();
  EXPECT_TRUE(prompt.messages.empty()) << prompt.lastMessage().toStdString();
  EXPECT_FALSE(login->isVisible());
  EXPECT_FALSE(login->programEnded());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(t.session().myUserName, "李四");
  EXPECT_EQ(t.session().myLoginDate, "2024-03-15");
  EXPECT_EQ(login->Edit1->text(), "");  // the typed password is not kept
  EXPECT_EQ(visibleTopMenus(), QStringList({"文件【&F】", "物品【&A】", "帮助【&H】"}));
  EXPECT_EQ(visibleEntries(0), QStringList({"退出 &X"}));
  EXPECT_EQ(visibleEntries(1), QStringList({"采购入库单 &2"}));
  EXPECT_EQ(visibleEntries(5), QStringList({"帮助 &H", "-", "榕溪网站 &W", "-", "关于 &A"}));

  // The other document kinds' toolbar buttons do nothing for this user.
  test::ScopedScreen issue("TfrmOut_LY", test::fakeDialog("issue"));
  test::ScopedScreen receipt("TfrmIN_CG", test::fakeDialog("receipt"));
  QStringList opened;
  // Three answers are queued although one dialog is expected, so an extra dialog would be recorded
  // in opened rather than go unanswered.
  for (int i = 0; i < 3; ++i)
    prompt.dialogs.push_back([&](QDialog* d) {
      opened << d->objectName();
      return int(QDialog::Rejected);
    });
  frame->findChild<QToolButton*>("SpeedButton5")->click();
  frame->findChild<QToolButton*>("SpeedButton6")->click();
  // Only the receipt dialog opens, the kind that 李四's single right 102 covers.
  EXPECT_EQ(opened, QStringList({"receipt"}));
}

TEST_F(Login, UserWithoutRightsSeesOnlyExitAndHelp) {
  choose("张三");
  type("zs-123");
  login->BitBtn1->click();
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(visibleTopMenus(), QStringList({"文件【&F】", "帮助【&H】"}));
  EXPECT_EQ(visibleEntries(0), QStringList({"退出 &X"}));
  // With no rights, the help menu still keeps all five items, separators included.
  EXPECT_EQ(visibleEntries(5).size(), 5);
}

TEST_F(Login, AdministratorGetsEveryMenu) {
  choose("管理员");
  type(test::kAdminPassword);
  pressEnter();
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(visibleTopMenus().size(), 6);
  EXPECT_EQ(visibleEntries(4).size(), 19);
}

// Rights as an older program saved them, separators included, in a database whose catalogue
// came from an older menu. After the upgrade and the catalogue's rebuild each account opens
// exactly the screens its rights named when they were given.
TEST_F(Login, RightsSavedByAnOlderProgramOpenTheSameScreensAfterTheUpgrade) {
  Db& db = t.db();
  // Deleting the entries from 300 up and renaming 102 makes the catalogue look like one from an
  // older menu before the upgrade runs.
  db.exec("delete from SMenu where MNum >= '300'");
  db.exec("update SMenu set MName = '采购单 ' where MNum = '102'");
  addUser("王五", "ww", {"000", "002", "102", "104", "105", "203", "207", "301", "410", "418"});
  addUser("赵六", "zl", {"100", "101", "112", "200", "214", "304", "400", "417"});
  ASSERT_NO_THROW(SchemaUpgrade(db).myUpdate());
  ASSERT_EQ(SchemaUpgrade(db).UpMenu().size(), 1);

  const struct {
    QString name, password;
    QStringList screens;  // the unlocked entries: the screen each opens, or its caption
  } accounts[] = {
      {"王五",
       "ww",
       {"TfrmUser", "退出 &X", "TfrmIN_CG", "TfrmOut_LY", "TfrmOut_JC", "TfrmYLB_JC", "TfrmSQ_Q",
        "TfrmTJ_LY", "TfrmArticle_M", "TfrmMRX"}},
      {"赵六",
       "zl",
       {"退出 &X", "TfrmSQ_In", "TfrmIn_BY", "TfrmWare_Q", "TfrmIn_BY_Q", "TfrmTJ_BY", "TfrmDept"}},
      {"李四", "ls", {"退出 &X", "TfrmIN_CG"}},
  };
  for (const auto& a : accounts) {
    // Each account logs in through a fresh frame and dialog, because a successful login hides the
    // dialog. login is reset before frame is replaced so it never refers to a destroyed frame.
    login.reset();
    frame = std::make_unique<TfrmMain>(t.session());
    login = std::make_unique<TfrmLogin>(t.session(), *frame);
    login->show();
    choose(a.name);
    type(a.password);
    pressEnter();
    ASSERT_TRUE(frame->isVisible()) << a.name.toStdString();
    QStringList screens;
    // Only the first five top menus are read, which leaves out the help menu at index 5. Each
    // visible entry is named by its screenClass property, or by its caption when it has none, as
    // with 退出 &X.
    for (int i = 0; i < 5; ++i)
      for (QAction* e : frame->topMenu(i)->actions())
        if (e->isVisible() && !e->isSeparator())
          screens << (e->property("screenClass").isValid() ? e->property("screenClass").toString()
                                                           : e->text());
    // Joining into one string makes a failure print the whole list at once.
    EXPECT_EQ(screens.join(' ').toStdString(), a.screens.join(' ').toStdString())
        << a.name.toStdString();
  }
}

TEST_F(Login, WrongPasswordAndMissingNameKeepTheDialogOpen) {
  struct Case {
    QString name, password, message;
  };
  const Case cases[] = {
      {"张三", "wrong", "密码错误，请重新录入密码！"},
      {"张三", "", "密码错误，请重新录入密码！"},
      {"", "zs-123", "用户名 不能为空！请选择 用户名！"},
  };
  // The cases run in turn on one dialog, so each also shows that the previous failure left the
  // dialog usable.
  for (const Case& c : cases) {
    // Index -1 clears the selection, which stands for a name never chosen.
    if (c.name.isEmpty())
      login->DBLookupComboBox1->setCurrentIndex(-1);
    else
      choose(c.name);
    type(c.password);
    pressEnter();
    EXPECT_EQ(prompt.lastMessage(), c.message);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(login->Edit1->text(), c.password);  // a failed try leaves the typed text
  }
  // Tries are unlimited: the right password still works after the failures.
  choose("张三");
  type("zs-123");
  pressEnter();
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(Login, AfterAWrongPasswordTheNextTryTypesOverIt) {
  login->activateWindow();
  choose("张三");
  login->Edit1->setFocus();
  // Real key events are used here instead of insert, so the selection left after the failure
  // counts. Typing "zs-123" replaces "zs-124" instead of appending to give "zs-124zs-123".
  test::type(login->Edit1, "zs-124");
  test::enter(login->Edit1);
  ASSERT_EQ(prompt.lastMessage(), "密码错误，请重新录入密码！");
  EXPECT_EQ(login->Edit1->text(), "zs-124");  // still there, but selected
  test::type(login->Edit1, "zs-123");
  EXPECT_EQ(login->Edit1->text(), "zs-123");
  test::enter(login->Edit1);
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(Login, ChoosingANameMovesOnToThePassword) {
  login->activateWindow();
  QComboBox* box = login->DBLookupComboBox1;
  box->setFocus();
  // Emitting activated directly acts like picking a name from the open popup.
  emit box->activated(box->findText("张三"));
  // Falls back to the dialog's own focus widget when the application reports no focus widget,
  // which happens when no window is active.
  EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : login->focusWidget(),
            login->Edit1);
  // Picked with the arrow keys, Enter goes on to the password without trying to log in.
  box->setFocus();
  choose("张三");
  test::enter(box);
  EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : login->focusWidget(),
            login->Edit1);
  EXPECT_TRUE(prompt.lastMessage().isEmpty());
  EXPECT_TRUE(login->isVisible());
}

// Down on the closed user list steps to the next name and stays there: the second account is
// two presses away. Enter then goes on to the password.
TEST_F(Login, DownStepsThroughTheNamesAndStaysInTheList) {
  QApplication::setActiveWindow(login.get());
  QComboBox* box = login->DBLookupComboBox1;
  box->setFocus();
  test::press(box, Qt::Key_Down);
  // The first Down selects index 0, starting from the empty selection the dialog opens with.
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), box);
  test::press(box, Qt::Key_Down);
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), box);
  test::press(box, Qt::Key_Up);
  test::press(box, Qt::Key_Down);
  // Up then Down lands back on index 1, so the steps move one name at a time in both directions.
  EXPECT_EQ(box->currentIndex(), 1);
  test::enter(box);
  EXPECT_EQ(QApplication::focusWidget(), login->Edit1);
  EXPECT_TRUE(prompt.lastMessage().isEmpty());
}

TEST_F(Login, ClosingTheDialogEndsTheProgram) {
  int ended = 0;
  // terminate is replaced by a counter so the test process keeps running. The count of 1 shows
  // Exit ends the program exactly once.
  login->terminate = [&] { ++ended; };
  login->BitBtn2->click();
  EXPECT_TRUE(login->programEnded());
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace rx
