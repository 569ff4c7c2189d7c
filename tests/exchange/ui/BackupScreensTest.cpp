// The backup and restore dialogs: their paths, questions and messages, and a restore under an
// open frame, which must not leave a list screen showing rows of the replaced file.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "data/FileDb.h"
#include "data/MenuTable.h"
#include "documents/DocFixtures.h"
#include "exchange/ui/PathDialog.h"
#include "exchange/ui/TfrmBackup.h"
#include "exchange/ui/TfrmRecover.h"
#include "support/TestDb.h"
#include "support/ui/ScopedScreen.h"
#include "support/ui/ScriptedPrompt.h"

namespace rx {
namespace {

class BackupScreens : public ::testing::Test {
 protected:
  BackupScreens() {
    t.session().readSettings();
    t.session().myLoginDate = "2024-03-15";
    context.session = &t.session();
  }
  test::TestDb t;
  test::ScriptedPrompt prompt;
  ui::ScreenContext context;
  QTemporaryDir out;
};

TEST_F(BackupScreens, BackupAsksForAFolderAndNamesTheFileByTheLoginDay) {
  TfrmBackup d(context, nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle(), "数据备份");
  EXPECT_TRUE(d.Edit1->isReadOnly());
  EXPECT_EQ(d.focusWidget(), d.Button1);
  // Cancelling the chooser empties the path, and 备份 then asks for one and stays open.
  prompt.folders.push_back(std::nullopt);
  d.Button1->click();
  EXPECT_EQ(prompt.folderTitles, QStringList({"选择备份路径："}));
  EXPECT_EQ(d.Edit1->text(), "");
  d.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "路径不能为空！");
  EXPECT_TRUE(d.isVisible());

  prompt.folders.push_back(out.path());
  d.Button1->click();
  const QString file = QDir::toNativeSeparators(out.path() + "/2024-03-15.edb");
  EXPECT_EQ(d.Edit1->text(), file);
  d.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "数据备份成功！");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(test::count(*Db::open(file, test::kKey), "SUser"), 1);
}

TEST_F(BackupScreens, AFailedBackupSaysSoAndCloses) {
  TfrmBackup d(context, nullptr);
  d.show();
  prompt.folders.push_back(out.filePath("removed"));
  d.Button1->click();
  d.BitBtn1->click();
  EXPECT_TRUE(prompt.lastMessage().startsWith("数据备份失败！\n"))
      << prompt.lastMessage().toStdString();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

// 取消 on the progress bar as soon as it is first drawn.
void cancelTheBarOf(QDialog& d) {
  QTimer::singleShot(0, &d, [&d] {
    auto* bar = d.findChild<QProgressDialog*>("BackupProgress");
    ASSERT_NE(bar, nullptr);
    bar->cancel();
  });
}

// A cancelled backup or restore says so and leaves the dialog open; nothing is written.
TEST_F(BackupScreens, BackupAndRestoreShowProgressAndCancelLeavesEverythingAsItWas) {
  ui::WorkProgress::showAfterMs = 0;
  TfrmBackup b(context, nullptr);
  b.show();
  prompt.folders.push_back(out.path());
  b.Button1->click();
  cancelTheBarOf(b);
  b.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "数据备份已取消，没有写入备份文件。");
  EXPECT_TRUE(b.isVisible());
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());

  const QString backup = out.filePath("2024-03-15.edb");
  t.db().file()->backupTo(backup, test::kKey);
  test::addStorage(t.db(), "甲仓库");
  TfrmRecover r(context, nullptr);
  r.show();
  prompt.files.push_back(backup);
  r.Button1->click();
  prompt.answers.push_back(true);
  cancelTheBarOf(r);
  r.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "数据恢复已取消，当前数据库没有改变。");
  EXPECT_TRUE(r.isVisible());
  EXPECT_EQ(test::count(t.db(), "SStorage"), 1);
  EXPECT_EQ(QDir(t.home() + "Data").entryList(QDir::Files), QStringList({"db.edb"}));
  ui::WorkProgress::showAfterMs = 300;
}

TEST_F(BackupScreens, RestoreAsksFirstRefusesABadFileAndRefreshesTheFrame) {
  // The backup holds the settings as a new database has them (7 return days) and the account
  // 王五.
  t.db().exec("insert into SUser(UName, UPass) values('王五', '')");
  const qint64 wang = t.db().lastInsertId();
  const QString backup = out.filePath("2024-03-15.edb");
  t.db().file()->backupTo(backup, test::kKey);
  // Since then 王五 left and 赵六, who is logged in, took over his row number.
  t.db().exec("delete from SUser where ID=?", {wang});
  t.db().exec("insert into SUser(ID, UName, UPass) values(?, '赵六', '')", {wang});
  t.session().logIn("赵六");
  ASSERT_EQ(t.session().myUserID, wang);
  const QString text = out.filePath("text.edb");
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
  }
  t.db().exec("update SMRX set theGH=30");
  test::addStorage(t.db(), "甲仓库");
  t.session().readSettings();

  TfrmMain frame(t.session());
  TfrmLogin login(t.session(), frame);
  QStringList all;
  for (const menu::CatalogueRow& r : menu::catalogue()) all << r.mnum;
  frame.unlockMenus(all);
  frame.show();
  test::ScopedScreen storages("TfrmStorage", test::fakeList("TfrmStorage"));
  frame.openScreen("TfrmStorage");
  ASSERT_TRUE(frame.openListScreen());

  TfrmRecover d(frame.context(), &frame);
  d.show();
  EXPECT_EQ(d.windowTitle(), "数据恢复");
  d.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "请选择备份文件");

  prompt.files.push_back(text);
  d.Button1->click();
  EXPECT_EQ(d.Edit1->text(), text);
  d.BitBtn1->click();  // answered No
  EXPECT_EQ(prompt.messages.back().text, "确认要恢复数据吗?");
  EXPECT_EQ(prompt.messages.back().caption, "恢复数据");
  EXPECT_TRUE(d.isVisible());
  prompt.answers.push_back(true);
  d.BitBtn1->click();
  EXPECT_TRUE(prompt.lastMessage().startsWith("数据恢复失败！\n"))
      << prompt.lastMessage().toStdString();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(test::count(t.db(), "SStorage"), 1);
  EXPECT_TRUE(frame.openListScreen());

  prompt.files.push_back(backup);
  d.Button1->click();
  prompt.answers.push_back(true);
  d.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "数据恢复成功！");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(test::count(t.db(), "SStorage"), 0);
  // Nothing of the old file stays on screen or in the settings read at start.
  EXPECT_FALSE(frame.openListScreen());
  EXPECT_EQ(t.session().settings.theGH, 7);
  // 赵六 is no account of the restored file: nobody is logged in until the login dialog, back in
  // place of the frame, checks an account of the restored file; his rights are gone with him.
  EXPECT_EQ(t.session().myUserID, 0);
  EXPECT_EQ(t.session().myUserName, "");
  EXPECT_FALSE(frame.isVisible());
  EXPECT_TRUE(login.isVisible());
  QStringList accounts;
  for (int i = 0; i < login.DBLookupComboBox1->count(); ++i)
    accounts << login.DBLookupComboBox1->itemText(i);
  EXPECT_TRUE(accounts.contains("王五"));
  EXPECT_FALSE(accounts.contains("赵六"));
  EXPECT_EQ(login.Edit1->text(), "");
  for (const menu::CatalogueRow& r : menu::catalogue()) {
    const auto place = menu::placeOf(r.mnum);
    ASSERT_TRUE(place) << r.mnum.toStdString();
    const menu::Entry* e = menu::entryAt(place->menu, place->pos);
    if (const QAction* a = frame.entryAction(r.mnum); a && e && !e->alwaysVisible) {
      EXPECT_FALSE(a->isVisible()) << r.mnum.toStdString();
    }
  }
  EXPECT_FALSE(frame.programEnded());
  EXPECT_FALSE(login.programEnded());
}

}  // namespace
}  // namespace rx
