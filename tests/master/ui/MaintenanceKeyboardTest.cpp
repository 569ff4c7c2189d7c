// A maintenance screen driven from the keyboard only, inside the real frame with its menu bar: the
// keys arrive through the shortcut map, as they do from the window system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/TfrmMain.h"
#include "data/MenuTable.h"
#include "master/ui/MaintenanceScreen.h"
#include "support/TestDb.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ResultGrid.h"

namespace rx {
namespace {

using State = ui::MaintenanceScreen::State;

class MaintenanceKeyboard : public ::testing::Test {
 protected:
  MaintenanceKeyboard() {
    t.session().readSettings();
    frame = std::make_unique<TfrmMain>(t.session());
    // Every menu shown, so the menu bar claims its Alt letters (统计【&S】 among them).
    QStringList all;
    for (const menu::CatalogueRow& r : menu::catalogue()) all << r.mnum;
    frame->unlockMenus(all);
    frame->show();
    QApplication::setActiveWindow(frame.get());
  }

  ui::MaintenanceScreen* open(const char* className) {
    frame->openScreen(QString::fromLatin1(className));
    auto* s = qobject_cast<ui::MaintenanceScreen*>(frame->openListScreen());
    QApplication::processEvents();
    return s;
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  QString focusName() const { return focus() ? focus()->objectName() : QString(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    ASSERT_TRUE(focus());
    QTest::keyClick(focus(), k, m);
  }
  // Text as an input method commits it into the focused box.
  void typeText(const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(focus());
    ASSERT_TRUE(edit) << focusName().toStdString();
    edit->insert(text);
  }

  test::TestDb t;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(MaintenanceKeyboard, AltLettersRunTheScreensCommandsEvenWhereTheMenuBarHasTheSameLetter) {
  ui::MaintenanceScreen* screen = open("TfrmDepartment");
  ASSERT_TRUE(screen);
  EXPECT_EQ(focusName(), "ButNew");

  key(Qt::Key_N, Qt::AltModifier);
  ASSERT_EQ(screen->state(), State::Adding);
  EXPECT_EQ(focusName(), "DBEdit1");
  typeText("财务部");
  key(Qt::Key_S, Qt::AltModifier);  // 保存（&S）, not 统计【&S】
  EXPECT_EQ(screen->state(), State::Browsing);
  EXPECT_EQ(fieldInt(t.db().scalar("select count(*) from SDepartment")), 1);
  EXPECT_EQ(focusName(), "ButNew");

  key(Qt::Key_E, Qt::AltModifier);
  ASSERT_EQ(screen->state(), State::Modifying);
  typeText("一");
  key(Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(screen->state(), State::Browsing);
  EXPECT_EQ(focusName(), "ButNew");
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MaintenanceKeyboard, EnterGoesFromBoxToBoxToSaveAndRunsTheFocusedCommand) {
  ui::MaintenanceScreen* screen = open("TfrmDepartment");
  ASSERT_TRUE(screen);
  key(Qt::Key_Return);  // on 新增
  ASSERT_EQ(screen->state(), State::Adding);
  key(Qt::Key_Return);  // an empty name: on to 备注, nothing is checked yet
  EXPECT_EQ(focusName(), "DBEdit2");
  typeText("三楼");
  key(Qt::Key_Return);
  EXPECT_EQ(focusName(), "ButSave");
  key(Qt::Key_Return);
  EXPECT_EQ(prompt.lastMessage(), "部门名称 不能为空！请重新录入！");
  EXPECT_EQ(focusName(), "DBEdit1");  // the box at fault, the input kept
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit2")->text(), "三楼");
  typeText("财务部");
  key(Qt::Key_Enter, Qt::KeypadModifier);
  key(Qt::Key_Enter, Qt::KeypadModifier);
  key(Qt::Key_Return);
  EXPECT_EQ(screen->state(), State::Browsing);
  EXPECT_EQ(fieldText(t.db().scalar("select DName||Remark from SDepartment")), "财务部三楼");
}

// A new article starts at 物品名称; Enter still comes by the type list and the code above it
// before 保存, so the article saves at the first try.
TEST_F(MaintenanceKeyboard, EnterReachesEveryBoxOfANewArticleTheTypeListIncluded) {
  t.db().exec("insert into UAType(theName) values('办公用品')");
  ui::MaintenanceScreen* screen = open("TfrmArticle_M");
  ASSERT_TRUE(screen);
  key(Qt::Key_N, Qt::AltModifier);
  ASSERT_EQ(screen->state(), State::Adding);
  // Each box with what the clerk types there; the type is chosen with the arrow key.
  const std::vector<std::pair<const char*, const char*>> boxes{
      {"DBEdit2", "打印纸"}, {"DBEdit3", "A4"},         {"DBEdit4", "包"}, {"DBEdit5", "12"},
      {"DBEdit6", ""},       {"DBLookupComboBox1", ""}, {"DBEdit1", ""},   {"ButSave", ""}};
  for (const auto& [box, text] : boxes) {
    ASSERT_EQ(focusName(), box);
    if (*text) typeText(QString::fromUtf8(text));
    if (focusName() == "DBLookupComboBox1") key(Qt::Key_Down);
    key(Qt::Key_Return);
  }
  EXPECT_TRUE(prompt.messages.empty()) << prompt.lastMessage().toStdString();
  EXPECT_EQ(screen->state(), State::Browsing);
  EXPECT_EQ(fieldText(t.db().scalar("select AType||AName from UArticle")), "办公用品打印纸");
}

TEST_F(MaintenanceKeyboard, WhileBrowsingArrowAndPageKeysMoveTheCurrentRow) {
  for (const char* n : {"甲", "乙", "丙", "丁"})
    t.db().exec("insert into SDepartment(DName) values(?)", {QString::fromUtf8(n)});
  ui::MaintenanceScreen* screen = open("TfrmDepartment");
  ASSERT_TRUE(screen);
  auto* name = screen->findChild<QLineEdit*>("DBEdit1");
  const std::vector<std::pair<Qt::Key, const char*>> steps{
      {Qt::Key_Down, "乙"}, {Qt::Key_Down, "丙"},     {Qt::Key_Up, "乙"},
      {Qt::Key_End, "丁"},  {Qt::Key_Down, "丁"},     {Qt::Key_Home, "甲"},
      {Qt::Key_Up, "甲"},   {Qt::Key_PageDown, "丁"}, {Qt::Key_PageUp, "甲"}};
  for (const auto& [k, shown] : steps) {
    key(k);
    EXPECT_EQ(name->text(), QString::fromUtf8(shown)) << k;
  }
  EXPECT_EQ(focusName(), "ButNew");
  // The edit goes to the row the keys chose; the name is selected, so typing replaces it.
  key(Qt::Key_End);
  key(Qt::Key_E, Qt::AltModifier);
  typeText("新");
  key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(fieldText(t.db().scalar("select DName from SDepartment where ID=4")), "新");
}

TEST_F(MaintenanceKeyboard, MenuKeyOpensTheGridsContextMenuAndPriceTakesOnlyNumberKeys) {
  t.db().exec("insert into UAType(theName) values('办公用品')");
  t.db().exec("insert into UArticle(theNum,AType,AName) values('1','办公用品','纸')");
  ui::MaintenanceScreen* screen = open("TfrmArticle_M");
  ASSERT_TRUE(screen);
  auto* popup = screen->findChild<QMenu*>("PopupMenu1");
  ASSERT_TRUE(popup);
  key(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(popup->isVisible());
  popup->hide();

  key(Qt::Key_E, Qt::AltModifier);
  auto* price = screen->findChild<QLineEdit*>("DBEdit5");
  price->setFocus();
  price->clear();
  QTest::keyClicks(price, "1a.5x");
  EXPECT_EQ(price->text(), "1.5");
}

}  // namespace
}  // namespace rx
