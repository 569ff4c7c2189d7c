// The three import dialogs as a clerk uses them: open a file through the chooser, see its rows and
// their count, import, and find the rows in the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/TfrmMain.h"
#include "exchange/ui/TfrmImport.h"
#include "support/TestDb.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/LookupCombo.h"
#include "ui/ResultGrid.h"

namespace rx {
namespace {

// The macro is a string literal, so it joins the fixtures folder at compile time, and the name is
// appended as given.
QString fixture(const QString& name) {
  return QStringLiteral(RONGXI_SOURCE_DIR "/tests/exchange/fixtures/") + name;
}

// Each test starts with the settings read and two storages, 总库 and 分库, already in the database.
// The article test relies on them: one Down key in the storage box gives 总库.
class ImportScreen : public ::testing::Test {
 protected:
  ImportScreen() {
    t.session().readSettings();
    t.db().exec("insert into SStorage(SName) values('总库')");
    t.db().exec("insert into SStorage(SName) values('分库')");
  }
  // Looks the screen's factory up by class name and gives it a context pointing at the fixture's
  // session and no parent, so the returned pointer is the only owner. The screen is shown, made
  // the active window and events are processed, so that focus() and QTest key clicks reach it as
  // they would for a clerk.
  template <class T>
  std::unique_ptr<T> make(const char* className) {
    ui::ScreenContext context;
    context.session = &t.session();
    auto screen = std::unique_ptr<T>(qobject_cast<T*>(ui::findScreen(className)(context, nullptr)));
    screen->show();
    QApplication::setActiveWindow(screen.get());
    QApplication::processEvents();
    return screen;
  }
  qint64 count(const QString& table) {
    return t.db().scalar("select count(*) from " + table).toLongLong();
  }
  // QApplication::focusWidget only names a widget inside the active window, which is why make()
  // activates each screen. focusName() gives an empty string when nothing has focus, so a lost
  // focus fails the comparison instead of crashing.
  QWidget* focus() const { return QApplication::focusWidget(); }
  QString focusName() const { return focus() ? focus()->objectName() : QString(); }

  test::TestDb t;
  test::ScriptedPrompt prompt;
};

// Here the screen is opened from the frame, not through make(). The prompt runs the dialog by
// calling the pushed handler, and the handler's return value stands in for the dialog's result.
// `ran` shows the handler was reached at all. The grid shows 7 rows, yet UArticle ends with 5
// articles, and UWare's opening stock sums to 142.5 (100 + 7 + 20 + 3 + 12.5).
TEST_F(ImportScreen, ArticlesFromTheMenuWithOpeningStock) {
  auto frame = std::make_unique<TfrmMain>(t.session());
  bool ran = false;
  prompt.files = {fixture("articles.xls")};
  prompt.dialogs.push_back([&](QDialog* d) {
    ran = true;
    auto* dialog = qobject_cast<TfrmIn_A*>(d);
    EXPECT_TRUE(dialog);
    // Returning 0 equals QDialog::Rejected, so a dialog of the wrong type ends as a cancel rather
    // than a crash.
    if (!dialog) return 0;
    EXPECT_EQ(dialog->windowTitle(), "物品导入");
    EXPECT_EQ(dialog->GroupBox2->title(), "EXCEL数据");
    EXPECT_FALSE(dialog->BitBtn1->isEnabled());
    dialog->Button1->click();
    EXPECT_EQ(dialog->GroupBox2->title(), "EXCEL数据  共有 7 条数据");
    EXPECT_EQ(dialog->DBGrid1->resultModel()->rowCount(), 7);
    EXPECT_EQ(dialog->DBGrid1->resultModel()->text(0, "物品编码"), "0001");
    EXPECT_EQ(dialog->DBGrid1->columnWidth(2), 200);  // 物品名称
    EXPECT_TRUE(dialog->BitBtn1->isEnabled());
    // Choosing a storage ticks 保存库存.
    EXPECT_FALSE(dialog->CheckBox1->isChecked());
    dialog->DBLookupComboBox2->setFocus();
    // Picking a storage with the keyboard is enough to tick 保存库存; the test never clicks the check
    // box itself.
    QTest::keyClick(dialog->DBLookupComboBox2, Qt::Key_Down);
    EXPECT_EQ(dialog->DBLookupComboBox2->text(), "总库");
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    dialog->BitBtn1->click();
    return dialog->result();
  });
  frame->openScreen("TfrmIn_A");
  ASSERT_TRUE(ran);
  EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('\n').toStdString();
  EXPECT_EQ(prompt.lastMessage(), "数据导入 保存成功！");
  EXPECT_EQ(count("UArticle"), 5);
  EXPECT_EQ(t.db().scalar("select sum(WCount) from UWare").toDouble(), 100 + 7 + 20 + 3 + 12.5);
}

TEST_F(ImportScreen, FaultsAreListedAndTheDialogStaysOpenWithNothingWritten) {
  auto dialog = make<TfrmIn_A>("TfrmIn_A");
  prompt.files = {fixture("articles_bad.xls")};
  dialog->Button1->click();
  dialog->BitBtn1->click();
  // Exactly one message is shown, so the faults of a sheet are gathered into one box rather than
  // one box per row, and UArticle stays empty.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.lastMessage().contains("第 2 行：单价“abc”不是有效的数字。"))
      << prompt.lastMessage().toStdString();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(count("UArticle"), 0);
  // Stock without a storage: the storage box takes the focus.
  prompt.files = {fixture("articles.xls")};
  dialog->Button1->click();
  dialog->CheckBox1->setChecked(true);
  dialog->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "请选择 仓库名称！");
  EXPECT_EQ(focusName(), "DBLookupComboBox2");
  EXPECT_EQ(count("UArticle"), 0);
}

TEST_F(ImportScreen, AFileThatIsNoWorkbookLeavesTheShownSheet) {
  auto dialog = make<TfrmIn_G>("TfrmIn_G");
  QTemporaryDir dir;
  const QString junk = dir.filePath("junk.xls");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
  }
  // The chooser answers three times in turn: a good workbook, a file that is not one, and an empty
  // string for a cancelled chooser. The bad file's error goes to prompt.errors. The 4 rows from
  // suppliers.xls stay on screen with 导入 enabled, and importing them then writes 2 merchants.
  prompt.files = {fixture("suppliers.xls"), junk, QString()};
  dialog->Button1->click();
  dialog->Button1->click();
  ASSERT_EQ(prompt.errors.size(), 1);
  EXPECT_TRUE(prompt.errors[0].contains("不是 Excel 工作簿")) << prompt.errors[0].toStdString();
  dialog->Button1->click();  // cancelled chooser: nothing changes
  EXPECT_EQ(dialog->GroupBox2->title(), "EXCEL数据  共有 4 条数据");
  EXPECT_TRUE(dialog->BitBtn1->isEnabled());
  dialog->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "数据导入 保存成功！");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(count("UMerchant"), 2);
}

// The hint labels spell out the column order the sheet must have. Importing the 6 rows of
// persons.xls yields 4 persons and 2 departments.
TEST_F(ImportScreen, PersonsAndSuppliersShowTheirHints) {
  auto persons = make<TfrmIn_P>("TfrmIn_P");
  EXPECT_EQ(persons->windowTitle(), "人员导入");
  EXPECT_EQ(persons->Label1->text(),
            "打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为工号、部门名称、人员姓名、职务、"
            "联系方式、身份证号、住址、备注");
  prompt.files = {fixture("persons.xls")};
  persons->Button1->click();
  EXPECT_EQ(persons->GroupBox2->title(), "EXCEL数据  共有 6 条数据");
  persons->BitBtn1->click();
  EXPECT_EQ(count("SPerson"), 4);
  EXPECT_EQ(count("SDepartment"), 2);
  auto suppliers = make<TfrmIn_G>("TfrmIn_G");
  EXPECT_EQ(suppliers->windowTitle(), "供应商导入");
  EXPECT_EQ(
      suppliers->Label1->text(),
      "打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为商家名称、电话号码、联系人、地址、备注");
}

TEST_F(ImportScreen, TabAndEnterReachEveryBoxInOrder) {
  auto dialog = make<TfrmIn_A>("TfrmIn_A");
  prompt.files = {fixture("articles.xls")};
  dialog->Button1->setFocus();
  QStringList order{focusName()};
  // Five Tab presses from Button1 come back round to it. BitBtn1 is missing from the cycle because
  // a disabled widget takes no focus.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(focus(), Qt::Key_Tab);
    order << focusName();
  }
  EXPECT_EQ(order, QStringList({"Button1", "DBGrid1", "CheckBox1", "DBLookupComboBox2", "BitBtn2",
                                "Button1"}));  // 导入 is skipped until a sheet is open
  // Enter on 打开 opens; Enter in the grid, the check box and the storage box moves on to 导入.
  QTest::keyClick(focus(), Qt::Key_Return);
  EXPECT_EQ(dialog->DBGrid1->resultModel()->rowCount(), 7);
  EXPECT_EQ(focusName(), "BitBtn1");  // the file is chosen: 导入 is next, not the chooser again
  dialog->DBGrid1->setFocus();
  QTest::keyClick(focus(), Qt::Key_Return);
  EXPECT_EQ(focusName(), "CheckBox1");
  QTest::keyClick(focus(), Qt::Key_Return);
  EXPECT_EQ(focusName(), "DBLookupComboBox2");
  QTest::keyClick(focus(), Qt::Key_Return);
  EXPECT_EQ(focusName(), "BitBtn1");
  // None of the Return presses above triggers 导入: the last one only moves focus onto it, so
  // nothing is imported.
  EXPECT_EQ(count("UArticle"), 0);
}

}  // namespace
}  // namespace rx
