#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "data/Home.h"
#include "documents/RegisterFixture.h"
#include "documents/kinds/Count.h"
#include "documents/ui/TfrmMCount.h"
#include "documents/ui/TfrmRegisters.h"
#include "support/KindNames.h"
#include "support/ui/FrameOpener.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/DatePicker.h"
#include "ui/ResultGrid.h"

namespace rx::ui {
namespace {

using docs::Kind;

class RegisterScreenTest : public ::testing::Test, public test::RegisterBed {
 protected:
  std::unique_ptr<RegisterScreen> open(const QString& className) {
    ScreenContext context;
    context.session = &session();
    context.mayOpen = [this](const QString& c) { return allowed.contains(c); };
    context.opener = [this, context](const QString& c, const ScreenIntent& i) {
      opened.push_back({c, i.sourceRequest});
      test::openDialogAsTheFrameDoes(context, c, i, nullptr);
    };
    auto factory = findScreen(className);
    EXPECT_TRUE(factory) << className.toStdString();
    std::unique_ptr<RegisterScreen> s(static_cast<RegisterScreen*>(factory(context, nullptr)));
    s->resize(1000, 700);
    s->show();
    QApplication::setActiveWindow(s.get());
    return s;
  }
  template <class T>
  T* child(QWidget* s, const char* name) {
    T* w = s->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* action(QWidget* s, const char* name) { return s->findChild<QAction*>(name); }

  test::ScriptedPrompt prompt;
  QStringList allowed;
  std::vector<std::pair<QString, QString>> opened;
};

// A clerk with the keyboard: Enter through the dates and the number runs the query and lands in
// the document list; moving down shows that document's lines; Tab goes on to the lines; the line
// is deleted through its context menu with the question; the quantity of another line is
// corrected through the dialog.
TEST_F(RegisterScreenTest, APurchaseRegisterDrivenByKeyboard) {
  const QString older = save(Kind::Purchase, 4, QDate(2024, 3, 1));
  const QString newer = save(Kind::Purchase, 6, QDate(2024, 3, 8), 10);
  save(Kind::Purchase, 1, QDate(2024, 1, 1));  // outside the range the screen opens with
  auto s = open("TfrmIn_CG_Q");
  EXPECT_EQ(s->windowTitle(), "采购入库查询");
  auto* excel = child<QPushButton>(s.get(), "BitBtn2");
  EXPECT_FALSE(excel->isEnabled());
  EXPECT_EQ(action(s.get(), "P1"), nullptr);  // no menu before the first query
  auto* from = child<DatePicker>(s.get(), "DateTimePicker1");
  EXPECT_EQ(from->dateText(), "2024-02-10");
  from->setFocus();
  test::press(from, Qt::Key_Down);  // the year goes back: the January document is in the range
  EXPECT_EQ(from->dateText(), "2023-02-10");
  test::enter(from);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "DateTimePicker2");
  test::enter(QApplication::focusWidget());
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Edit1");
  test::enter(QApplication::focusWidget());
  auto* docs = child<ResultGrid>(s.get(), "DBGrid1");
  EXPECT_EQ(QApplication::focusWidget(), docs);
  ASSERT_EQ(docs->resultModel()->rowCount(), 3);
  EXPECT_TRUE(excel->isEnabled());
  EXPECT_NE(action(s.get(), "P1"), nullptr);
  EXPECT_EQ(child<QLabel>(s.get(), "Label3")->text(), "记录：3");
  EXPECT_EQ(child<QLabel>(s.get(), "Label4")->text(), "数量：11");
  EXPECT_EQ(child<QLabel>(s.get(), "Label5")->text(), "金额：72.5");
  // The highlighted row is the current document: its lines show before any key.
  EXPECT_EQ(s->currentNumber(), docs->resultModel()->text(docs->currentRowIndex(), "编号"));
  EXPECT_EQ(s->lineGrid()->resultModel()->rowCount(), 1);

  test::press(docs, Qt::Key_Down);  // numbers count by entry: the January one was entered last
  test::press(docs, Qt::Key_Down);
  EXPECT_EQ(s->currentNumber(), older);
  test::press(docs, Qt::Key_Up);
  EXPECT_EQ(s->currentNumber(), newer);
  auto* lines = s->lineGrid();
  ASSERT_EQ(lines->resultModel()->rowCount(), 1);
  EXPECT_EQ(lines->resultModel()->text(0, "数量"), "6");
  EXPECT_TRUE(lines->isColumnHidden(lines->resultModel()->result().column("AID")));
  EXPECT_EQ(lines->columnWidth(lines->resultModel()->result().column("物品名称")), 180);
  test::press(docs, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), lines);
  test::press(lines, Qt::Key_Tab);  // out of the last grid, back to the first criterion
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "DateTimePicker1");
  test::press(QApplication::focusWidget(), Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), lines);
  test::press(lines, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), docs);
  test::press(docs, Qt::Key_Tab);

  // Correct the line from 6 to 2 through the dialog.
  prompt.dialogs.push_back([](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMCount*>(d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    EXPECT_EQ(dialog->windowTitle(), "中性笔 修改数量");
    EXPECT_EQ(dialog->Edit1->text(), "6");
    dialog->Edit1->setFocus();
    test::backspace(dialog->Edit1);
    test::type(dialog->Edit1, "2x");  // the box takes digits only
    EXPECT_EQ(dialog->Edit1->text(), "2");
    test::enter(dialog->Edit1);
    return dialog->result();
  });
  ASSERT_NE(action(s.get(), "N3"), nullptr);
  EXPECT_EQ(action(s.get(), "N3")->text(), "修改数量 &M");
  action(s.get(), "N3")->trigger();
  EXPECT_EQ(stock(a), 20 + 4 + 2 + 1);
  EXPECT_EQ(lines->resultModel()->text(0, "数量"), "2");  // the dialog refreshed the lines
  EXPECT_EQ(child<QLabel>(s.get(), "Label4")->text(), "数量：7");

  // "No" changes nothing but still reads the lines again; "Yes" deletes the line.
  action(s.get(), "D2")->trigger();
  EXPECT_EQ(prompt.messages.at(prompt.messages.size() - 2).text, "当前选中物品名称为 中性笔");
  EXPECT_EQ(prompt.lastMessage(), "确认要删除吗？该删除将不可恢复！");
  EXPECT_EQ(lines->resultModel()->rowCount(), 1);
  prompt.answers = {true};
  action(s.get(), "D2")->trigger();
  EXPECT_EQ(lines->resultModel()->rowCount(), 0);
  EXPECT_EQ(stock(a), 20 + 4 + 1);
  EXPECT_EQ(child<QLabel>(s.get(), "Label4")->text(), "数量：5");
  expectLedgerHolds();

  // The document without lines can now go; the list is read again.
  prompt.answers = {true};
  action(s.get(), "D1")->trigger();
  EXPECT_EQ(prompt.messages.at(prompt.messages.size() - 2).text,
            "当前选中采购入库单编号为 " + newer);
  EXPECT_EQ(docs->resultModel()->rowCount(), 2);
  // The deleted document is gone: the row the list now stands on is the current one.
  EXPECT_EQ(s->currentNumber(), docs->resultModel()->text(docs->currentRowIndex(), "编号"));
}

// One listed document is reachable from the keyboard: after the query it is current and its line
// shows; Enter goes down into the lines. After 删除明细 reads the list again, the highlight stays
// on the document the commands act on.
TEST_F(RegisterScreenTest, TheHighlightedDocumentIsCurrentAndEnterGoesIntoItsLines) {
  const QString first = save(Kind::Request, 2);
  auto s = open("TfrmSQ_Q");
  auto* docs = child<ResultGrid>(s.get(), "DBGrid1");
  auto* lines = s->lineGrid();
  QWidget* box = child<DatePicker>(s.get(), "DateTimePicker1");
  box->setFocus();
  for (int i = 0; i < 10 && QApplication::focusWidget() != docs; ++i)
    test::enter(QApplication::focusWidget());
  ASSERT_EQ(QApplication::focusWidget(), docs);
  ASSERT_EQ(docs->resultModel()->rowCount(), 1);
  EXPECT_EQ(s->currentNumber(), first);
  ASSERT_EQ(lines->resultModel()->rowCount(), 1);
  test::enter(docs);
  EXPECT_EQ(QApplication::focusWidget(), lines);
  EXPECT_EQ(lines->currentRowIndex(), 0);

  save(Kind::Request, 3);
  child<QPushButton>(s.get(), "BitBtn1")->click();
  ASSERT_EQ(docs->resultModel()->rowCount(), 2);
  // The other document: the one the list does not stand on.
  const int other = 1 - docs->currentRowIndex();
  docs->setFocus();
  test::press(docs, other == 1 ? Qt::Key_Down : Qt::Key_Up);
  const QString chosen = docs->resultModel()->text(other, "编号");
  ASSERT_EQ(s->currentNumber(), chosen);
  test::enter(docs);
  action(s.get(), "D2")->trigger();  // answered "No": the lines and the list are read again
  EXPECT_EQ(docs->resultModel()->text(docs->currentRowIndex(), "编号"), chosen);
  EXPECT_EQ(s->currentNumber(), chosen);
  EXPECT_EQ(lines->resultModel()->text(0, "编号"), chosen);
}

TEST_F(RegisterScreenTest, DeletingADocumentWithLinesIsRefusedWithTheGuard) {
  save(Kind::Transfer, 2);
  auto s = open("TfrmDB_Q");
  s->BitBtn1Click();
  s->DBGrid1CellClick(0);
  action(s.get(), "D1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "当前选中物品调拨单 有明细信息，不能删除！");
  EXPECT_EQ(s->findChild<QAction*>("M1"), nullptr);  // no correction on transfers
}

TEST_F(RegisterScreenTest, PrintAndExportTheDocumentList) {
  const QString n = save(Kind::Requisition, 2);
  auto s = open("TfrmOut_LY_Q");
  s->BitBtn1Click();
  action(s.get(), "P1")->trigger();
  ASSERT_EQ(prompt.reports.size(), 1u);
  EXPECT_EQ(s->currentNumber(), n);

  // The export asks where to save it: in the person's documents folder at first, under a name
  // made of the list's caption and the moment. Cancelled, nothing is written.
  QFile::remove(Home::personal().settingsFile());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  child<QPushButton>(s.get(), "BitBtn2")->click();
  ASSERT_EQ(prompt.proposed.size(), 1);
  const QRegularExpression name("^" + QRegularExpression::escape(documents) +
                                "/领用表_\\d{8}_\\d{6}\\.xlsx$");
  EXPECT_TRUE(name.match(prompt.proposed[0]).hasMatch()) << prompt.proposed[0].toStdString();
  EXPECT_TRUE(prompt.opened.isEmpty());
  EXPECT_FALSE(QFile::exists(prompt.proposed[0]));
  EXPECT_TRUE(s->lastExport().isEmpty());

  // Saved where the clerk chose (a name typed without its extension gets it), then opened.
  QTemporaryDir chosen;
  prompt.files.push_back(chosen.path() + "/三月领用");
  child<QPushButton>(s.get(), "BitBtn2")->click();
  ASSERT_EQ(prompt.opened.size(), 1);
  EXPECT_EQ(prompt.opened[0].toLocalFile(), chosen.path() + "/三月领用.xlsx");
  EXPECT_TRUE(QFile::exists(prompt.opened[0].toLocalFile()));

  // The next export starts in the folder chosen last, also on a screen opened afterwards. No
  // application to open it: the clerk is told where the file is.
  auto other = open("TfrmOut_LY_Q");
  other->BitBtn1Click();
  prompt.files.push_back(chosen.path() + "/again.xlsx");
  prompt.browserWorks = false;
  child<QPushButton>(other.get(), "BitBtn2")->click();
  ASSERT_EQ(prompt.proposed.size(), 3);
  EXPECT_TRUE(prompt.proposed[2].startsWith(chosen.path() + "/领用表_"))
      << prompt.proposed[2].toStdString();
  EXPECT_TRUE(QFile::exists(chosen.path() + "/again.xlsx"));
  EXPECT_TRUE(prompt.lastMessage().startsWith("已导出到 "));
}

TEST_F(RegisterScreenTest, ConversionsNeedARequestAndTheRight) {
  const QString n = save(Kind::Request, 2);
  auto s = open("TfrmSQ_Q");
  s->BitBtn1Click();                 // the one listed request is current without a click
  action(s.get(), "C1")->trigger();  // no right to the purchase receipt
  EXPECT_TRUE(opened.empty());
  allowed << "TfrmIN_CG"
          << "TfrmOut_JC";
  action(s.get(), "C1")->trigger();
  action(s.get(), "N3")->trigger();  // requisition: still no right
  action(s.get(), "J1")->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::make_pair(QString("TfrmIN_CG"), n));
  EXPECT_EQ(opened[1].first, "TfrmOut_JC");
}

}  // namespace
}  // namespace rx::ui

namespace rx::ui {
namespace {

// The count register lists counts with their gains and losses, posts an open one after its
// question and deletes a posted one with what it booked reversed.
TEST_F(RegisterScreenTest, TheCountRegisterPostsAndDeletesACountAsAWhole) {
  docs::count::CountSheet sheet;
  sheet.date = "2024-03-10";
  sheet.storage = a;
  sheet.storageName = "甲仓库";
  sheet.counter = "张三";
  sheet.lines = docs::count::makeSheet(db(), a, {}, false);
  ASSERT_EQ(sheet.lines.size(), 1u);
  sheet.lines[0].counted = 17;
  ASSERT_FALSE(docs::count::saveSheet(session(), sheet).failed());
  auto s = open("TfrmPD_Q");
  EXPECT_EQ(s->windowTitle(), "盘点查询");
  s->myRef();
  auto* docs = child<ResultGrid>(s.get(), "DBGrid1");
  ASSERT_EQ(docs->resultModel()->rowCount(), 1);
  EXPECT_EQ(docs->resultModel()->text(0, "状态"), "未过账");
  EXPECT_EQ(s->lineGrid()->resultModel()->text(0, "实盘数量"), "17");
  EXPECT_EQ(action(s.get(), "D2"), nullptr);  // a count is not deleted line by line

  prompt.answers = {true};
  action(s.get(), "G1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), docs::count::kPostedMessage);
  EXPECT_EQ(stock(a), 17);
  ASSERT_EQ(docs->resultModel()->rowCount(), 1);
  EXPECT_EQ(docs->resultModel()->text(0, "状态"), "已过账");
  EXPECT_EQ(docs->resultModel()->text(0, "盘亏金额"), "7.5");
  EXPECT_EQ(s->lineGrid()->resultModel()->text(0, "差异"), "-3");

  prompt.answers = {true};
  action(s.get(), "D1")->trigger();
  EXPECT_EQ(stock(a), 20);
  EXPECT_EQ(docs->resultModel()->rowCount(), 0);
  expectLedgerHolds();
}

}  // namespace
}  // namespace rx::ui
