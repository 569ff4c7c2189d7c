// The organisation's name, the settings and the background picture dialogs, driven as a clerk
// drives them: what they show when they open, what they refuse, and that saving the name or the
// settings ends the program after saying so.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "app/TfrmMain.h"
#include "data/MenuTable.h"
#include "documents/DocFixtures.h"
#include "master/SystemSettings.h"
#include "master/ui/TfrmBImage.h"
#include "master/ui/TfrmDept.h"
#include "master/ui/TfrmMRX.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/LookupCombo.h"
#include "ui/TextLimit.h"

namespace rx {
namespace {

// The context counts endProgram and backgroundChanged calls instead of ending the program or
// repainting, so a test can assert how often each was asked for.
class SettingsScreens : public ::testing::Test {
 protected:
  SettingsScreens() {
    t.session().readSettings();
    context.session = &t.session();
    context.endProgram = [this] { ++ended; };
    context.backgroundChanged = [this] { ++backgroundChanged; };
  }
  test::TestDb t;
  test::ScriptedPrompt prompt;
  ui::ScreenContext context;
  int ended = 0;
  int backgroundChanged = 0;
};

// From the menu, through the frame: the name is saved, the clerk is told, the program ends.
TEST_F(SettingsScreens, UnitNameSavedFromTheMenuEndsTheProgramAfterSayingSo) {
  TfrmMain frame(t.session());
  QStringList all;
  for (const menu::CatalogueRow& r : menu::catalogue()) all << r.mnum;
  frame.unlockMenus(all);
  // The flag proves the handler ran, since the checks inside it count only if the dialog opened.
  bool shown = false;
  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dept = qobject_cast<TfrmDept*>(d);
    EXPECT_TRUE(dept);
    // A wrong dialog is closed with 0 after the failed expectation.
    if (!dept) return 0;
    shown = true;
    dept->show();
    EXPECT_EQ(dept->windowTitle(), "单位设置");
    EXPECT_EQ(dept->Edit1->text(), "我的单位");
    EXPECT_EQ(ui::textLimit(dept->Edit1), 40);  // a paste past it is refused, not cut
    EXPECT_EQ(dept->focusWidget(), dept->Edit1);
    dept->Edit1->clear();
    test::enter(dept->Edit1);  // Enter in the name saves
    EXPECT_EQ(prompt.lastMessage(), "单位名称 不能为空！");
    // A refused save leaves the dialog Rejected and open, and the program is not ended.
    EXPECT_EQ(dept->result(), QDialog::Rejected);
    EXPECT_FALSE(frame.programEnded());
    test::type(dept->Edit1, "榕溪贸易有限公司");
    test::enter(dept->Edit1);
    return dept->result();
  });
  // Every menu was unlocked above, so this action exists and opens the dialog modally through the
  // prompt.
  frame.findChild<QAction*>("mnu400")->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(prompt.lastMessage(), "单位名称 保存成功，请重新登录！");
  EXPECT_TRUE(frame.programEnded());
  EXPECT_EQ(storedUnitName(t.db()), "榕溪贸易有限公司");
}

TEST_F(SettingsScreens, DefaultsShowWhatIsStoredRefuseWhatCannotBeSavedAndEndTheProgram) {
  const qint64 a = test::addStorage(t.db(), "甲仓库");
  const qint64 b = test::addStorage(t.db(), "乙仓库");
  test::addPerson(t.db(), "001", "行政部", "张三", "ZS");
  test::addPerson(t.db(), "002", "行政部", "李四", "LS");
  // theCK is set to the second storage's ID, so the list should show 乙仓库 and not the first one
  // added.
  t.db().exec(
      "update SMRX set theCK=?, theJBR='张三', theCGR='王五', theFKC=0, theTX=1, "
      "theYJ='是', YJMin=2, YJMid=5.5, YJMax=80, theGH=10 where ID=1",
      {QString::number(b)});
  TfrmMRX d(context, nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle(), "默认项设置");
  EXPECT_EQ(d.DBLookupComboBox1->text(), "乙仓库");
  EXPECT_EQ(d.DBLookupComboBox2->text(), "张三");
  EXPECT_EQ(d.DBLookupComboBox3->text(), "");  // 王五 is no person (any more): nobody is chosen
  EXPECT_FALSE(d.CheckBox1->isChecked());
  EXPECT_TRUE(d.CheckBox2->isChecked());
  EXPECT_TRUE(d.CheckBox3->isChecked());
  EXPECT_EQ(d.Edit1->text(), "2");
  EXPECT_EQ(d.Edit2->text(), "5.5");
  EXPECT_EQ(d.Edit3->text(), "80");
  EXPECT_EQ(d.Edit4->text(), "10");
  EXPECT_TRUE(d.CheckBox4->isChecked());  // scanning is on in a new database, at 50 ms
  EXPECT_EQ(d.Edit5->text(), "50");
  for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3}) EXPECT_TRUE(e->isEnabled());
  // CheckBox3 turns the three threshold boxes off and on again.
  d.CheckBox3->click();
  for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3}) EXPECT_FALSE(e->isEnabled());
  d.CheckBox3->click();
  for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3}) EXPECT_TRUE(e->isEnabled());

  // Enter walks every box in order to 保存 and saves nothing on the way.
  EXPECT_EQ(d.focusWidget(), d.DBLookupComboBox1);
  QList<QWidget*> visited;
  // Twelve presses reach every box in order and end on BitBtn1, with no message and no end of the
  // program on the way.
  for (int i = 0; i < 12; ++i) {
    test::enter(d.focusWidget());
    visited << d.focusWidget();
  }
  EXPECT_EQ(visited, (QList<QWidget*>{d.DBLookupComboBox2, d.DBLookupComboBox3, d.CheckBox1,
                                      d.CheckBox2, d.CheckBox3, d.Edit1, d.Edit2, d.Edit3, d.Edit4,
                                      d.CheckBox4, d.Edit5, d.BitBtn1}));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(ended, 0);

  // The return-days box takes whole days only; the thresholds take a point.
  d.Edit4->clear();
  d.Edit4->setFocus();
  test::type(d.Edit4, "7.5");
  // The point is refused as a key, so 7.5 types as 75.
  EXPECT_EQ(d.Edit4->text(), "75");
  d.Edit1->clear();
  d.Edit1->setFocus();
  test::type(d.Edit1, "1.5");
  EXPECT_EQ(d.Edit1->text(), "1.5");

  // Each change builds on the previous one and first repairs what that one broke: the second sets
  // Edit2 back to 6, the third chooses storage a again, so each save fails on exactly one box.
  struct Refusal {
    std::function<void()> change;
    const char* message;
    QWidget* focus;
  };
  const Refusal refusals[] = {
      {[&] { d.Edit2->clear(); }, "安全库存 不能为空！", d.Edit2},
      {[&] {
         d.Edit2->setText("6");
         d.DBLookupComboBox1->setCurrentIndex(-1);
       },
       "仓库名称 不能为空！请选择 仓库名称！", d.DBLookupComboBox1},
      {[&] {
         d.DBLookupComboBox1->setKeyValue(QString::number(a));
         d.Edit4->clear();
       },
       "归还天数 不能为空！", d.Edit4},
  };
  for (const Refusal& r : refusals) {
    r.change();
    d.BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), r.message);
    EXPECT_EQ(d.focusWidget(), r.focus) << r.message;
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // None of the three refused saves wrote anything, so theGH still holds 10.
  EXPECT_EQ(fieldText(t.db().scalar("select theGH from SMRX")), "10");

  d.Edit4->setText("21");
  d.DBLookupComboBox3->setCurrentIndex(d.DBLookupComboBox3->findText("李四"));
  d.CheckBox1->click();
  d.CheckBox4->click();
  d.Edit5->setText("30");
  d.BitBtn1->setFocus();
  test::enter(d.BitBtn1);
  EXPECT_EQ(prompt.lastMessage(), "默认项设置 保存成功！请重新打开软件！");
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The settings are read back from the database, so the checks below see what was stored: YJMin
  // 1.5 typed earlier and YJMid 6 set during the refusals.
  t.session().readSettings();
  const SettingsRecord& s = t.session().settings;
  EXPECT_EQ(s.theCK, a);
  EXPECT_EQ(s.theJBR, "张三");
  EXPECT_EQ(s.theCGR, "李四");
  EXPECT_TRUE(s.theFKC);
  EXPECT_EQ(s.YJMin, 1.5);
  EXPECT_EQ(s.YJMid, 6);
  EXPECT_EQ(s.theGH, 21);
  EXPECT_FALSE(s.theSM);
  EXPECT_EQ(s.SMJG, 30);
}

TEST_F(SettingsScreens, BackgroundIsReplacedOnlyByAReadablePictureAndClearedAfterAsking) {
  const QString target = t.home() + "bj.jpg";
  const QString notes = t.home() + "notes.jpg";
  {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A text file with a picture's extension, to be chosen as the background.
    f.write("not a picture");
  }
  const QString picture = t.home() + "sea.jpg";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(picture, "JPEG"));

  TfrmBImage d(context, nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle(), "更换背景");
  // A cancelled chooser leaves the box empty, and 保存 with an empty box does nothing.
  d.Button1->click();
  EXPECT_EQ(d.Edit1->text(), "");
  d.BitBtn1->click();
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(d.result(), QDialog::Rejected);

  // The queued path is what the chooser returns on the next click.
  prompt.files.push_back(notes);
  d.Button1->click();
  EXPECT_EQ(d.Edit1->text(), notes);
  d.BitBtn1->click();
  // The unreadable file is refused: no target is written and backgroundChanged is not called.
  EXPECT_TRUE(prompt.lastMessage().startsWith("背景图保存失败！"))
      << prompt.lastMessage().toStdString();
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(backgroundChanged, 0);
  EXPECT_EQ(d.result(), QDialog::Rejected);

  prompt.files.push_back(picture);
  d.Button1->click();
  // A real JPEG is saved as bj.jpg in the home directory and reported once through
  // backgroundChanged.
  d.BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "背景图保存成功！");
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(backgroundChanged, 1);
  EXPECT_EQ(d.result(), QDialog::Accepted);

  TfrmBImage again(context, nullptr);
  // No answer is queued, so the clear question is answered No and the picture stays.
  again.Button3->click();  // answered No
  EXPECT_EQ(prompt.messages.back().text, "确认要清除背景图吗？该清除将不可恢复！");
  EXPECT_EQ(prompt.messages.back().caption, "清除");
  EXPECT_TRUE(QFile::exists(target));
  prompt.answers.push_back(true);
  // The queued Yes clears the picture and counts a second background change.
  again.Button3->click();
  EXPECT_EQ(prompt.lastMessage(), "背景图清除成功！");
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(backgroundChanged, 2);
  EXPECT_EQ(ended, 0);  // the picture needs no restart of the program
}

}  // namespace
}  // namespace rx
