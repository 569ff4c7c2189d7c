// The user screen, the rights dialog and the password dialog driven as an administrator drives
// them, down to the next login.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "data/Database.h"
#include "data/LoginCheck.h"
#include "data/MenuTable.h"
#include "master/ui/MaintenanceScreenTest.h"
#include "master/ui/TfrmChangePass.h"
#include "master/ui/TfrmLevel.h"
#include "support/ui/Keys.h"

namespace rx::test {
namespace {

using State = ui::MaintenanceScreen::State;

// Adds nothing to ScreenFixture; the tests use its open, click, type, rows, prompt and database
// handle t.
class UsersScreen : public ScreenFixture {};

// Walks the user screen from opening, through adding a user and granting rights, to what a fresh
// login check reads, and ends with a refused deletion.
TEST_F(UsersScreen, StatesMessagesAndRightsUpToTheNextLogin) {
  ASSERT_TRUE(open("TfrmUser"));
  EXPECT_EQ(screen->windowTitle(), "用户管理");
  // Only the administrator account exists at first: after one user is added there are two rows,
  // and the first is 管理员.
  EXPECT_EQ(rows(), 1);
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  // The pinyin, password and key columns are in the result but hidden in the grid. The column name
  // is printed if a check fails.
  for (const char* c : {"thePY", "UPass", "ID"})
    EXPECT_TRUE(grid->isColumnHidden(grid->resultModel()->result().column(c))) << c;
  QStringList notes;
  for (QLabel* l : screen->findChildren<QLabel*>()) notes << l->text();
  EXPECT_TRUE(notes.contains("保存后，请在用户列表处鼠标右键设置权限"));
  EXPECT_TRUE(notes.contains("新增或修改后用户密码为" + kAdminPassword))
      << notes.join('|').toStdString();
  expectState(State::Browsing);

  click("ButNew");
  expectState(State::Adding);
  click("ButSave");
  EXPECT_EQ(prompt.lastMessage(), "用户名 不能为空！请重新录入！");
  // A duplicate name is refused and the screen stays in Adding, so the next type edits the same
  // new record.
  type("DBEdit1", "管理员");
  click("ButSave");
  EXPECT_EQ(prompt.lastMessage(), "用户名 添加重复！");
  expectState(State::Adding);
  type("DBEdit1", "王五");
  type("DBEdit2", "库管");
  click("ButSave");
  expectState(State::Browsing);
  ASSERT_EQ(rows(), 2);
  // The new user's key is read straight from the table for the check on the dialog's Lab_UID.
  const qint64 w = fieldInt(t.db().scalar("select ID from SUser where UName='王五'"));

  // The rights dialog of the current row (王五): tick two entries and save.
  bool shown = false;
  // Queued for the next dialog the screen opens; the callback returns the dialog's result after
  // pressing its buttons.
  prompt.dialogs.push_back([&](QDialog* d) {
    auto* level = qobject_cast<TfrmLevel*>(d);
    EXPECT_TRUE(level);
    shown = true;
    EXPECT_EQ(level->windowTitle(), "王五 的权限设置");
    EXPECT_EQ(level->Lab_UID->text(), QString::number(w));
    QListWidget* list = level->CheckListBox1;
    EXPECT_EQ(list->item(0)->text(), "000&用户管理 ");
    // Every entry shows whole, and the dialog fits a 1280×800 screen.
    level->show();
    EXPECT_GT(list->count(), 60);
    for (int i = 0; i < list->count(); ++i) {
      const QModelIndex at = list->model()->index(i, 0);
      const QRect r = list->visualRect(at);
      // Each entry lies inside the viewport and is at least as wide as its size hint, so no text
      // is cut.
      EXPECT_TRUE(list->viewport()->rect().contains(r)) << list->item(i)->text().toStdString();
      EXPECT_GE(r.width(), list->sizeHintForIndex(at).width())
          << list->item(i)->text().toStdString();
    }
    EXPECT_LE(level->width(), 1280);
    EXPECT_LE(level->height(), 760);
    // A new user starts with every right unticked. The first three characters are the menu number,
    // so only 102 and 207 get ticked.
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
      const QString mnum = list->item(i)->text().left(3);
      if (mnum == "102" || mnum == "207") list->item(i)->setCheckState(Qt::Checked);
    }
    level->BitBtn1->click();
    return level->result();
  });
  // Action L1 opens the rights dialog for the current row, which after the save is 王五.
  screen->findChild<QAction*>("L1")->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(prompt.lastMessage(), "王五 的权限设置 保存成功！重新登录软件后生效。");
  // A separate LoginCheck on the same database shows the rights were stored. The new user's
  // password is kAdminPassword, as the screen's note says.
  LoginCheck login(t.db());
  const LoginResult r = login.check("王五", kAdminPassword);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(login.rights(r.userId), QStringList({"102", "207"}));

  // The administrator alone manages users: his account stays.
  click("nbFirst");  // the list is in pinyin order of the names: 管理员 (guan) before 王五
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit1")->text(), "管理员");
  // The only holder of right 000 cannot be deleted, so the row count stays at 2.
  click("ButDel");
  EXPECT_EQ(prompt.lastMessage(), "管理员 是唯一有 用户管理 权限的用户，不能删除！");
  EXPECT_EQ(rows(), 2);
}

// The administrator changes his password on the screen, leaves, and logs in with the new one.
TEST(ChangePassword, ThroughTheScreenThenTheNextLoginTakesTheNewPassword) {
  TestDb t;
  ScriptedPrompt prompt;
  // Settings are read before the main frame is built from the session.
  t.session().readSettings();
  auto frame = std::make_unique<TfrmMain>(t.session());
  QStringList all;
  for (const menu::CatalogueRow& r : menu::catalogue()) all << r.mnum;
  // All catalogue menu numbers are unlocked, so action mnu001 is enabled.
  frame->unlockMenus(all);
  frame->show();
  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmChangePass*>(d);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "修改密码");
    EXPECT_EQ(dialog->Edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->Edit1->maxLength(), 12);
    // BitBtn1 is the default button, so Enter in the last box saves.
    EXPECT_TRUE(dialog->BitBtn1->isDefault());
    // From the first box, Enter goes on to the next; in 确认密码 it saves.
    dialog->show();
    // Makes the dialog the active window, so that focusWidget reports focus inside it and key
    // events reach it.
    QApplication::setActiveWindow(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog->Edit1);
    test::type(dialog->Edit1, "wrong");
    test::enter(dialog->Edit1);
    // Enter in the first box only moves focus; the old password is not checked yet.
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(QApplication::focusWidget(), dialog->Edit2);
    test::type(dialog->Edit2, "abc123");
    test::enter(dialog->Edit2);
    EXPECT_EQ(QApplication::focusWidget(), dialog->Edit3);
    test::type(dialog->Edit3, "abc123");
    test::enter(dialog->Edit3);
    // The wrong old password is caught on save, and the dialog stays open with its result still
    // Rejected.
    EXPECT_EQ(prompt.lastMessage(), "原密码 错误，请重新录入！");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    dialog->Edit1->setText(kAdminPassword);
    dialog->BitBtn1->click();
    return dialog->result();
  });
  frame->findChild<QAction*>("mnu001")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "密码修改 保存成功！请重新登录软件！");
  // Destroying the frame ends this session, so the next frame stands for a new run.
  frame.reset();

  // The next run.
  frame = std::make_unique<TfrmMain>(t.session());
  // The login screen is tied to the new frame and shows that frame once a password is accepted.
  TfrmLogin login(t.session(), *frame);
  login.show();
  login.DBLookupComboBox1->setCurrentIndex(
      login.DBLookupComboBox1->findText(QString::fromUtf8(kAdministratorName)));
  login.Edit1->setText(kAdminPassword);
  // The old password is refused now and the frame stays hidden.
  login.BitBtn1Click();
  EXPECT_EQ(prompt.lastMessage(), "密码错误，请重新录入密码！");
  EXPECT_FALSE(frame->isVisible());
  login.Edit1->setText("abc123");
  login.BitBtn1Click();
  // The new password shows the frame and closes the login screen.
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(login.isVisible());
}

}  // namespace
}  // namespace rx::test
