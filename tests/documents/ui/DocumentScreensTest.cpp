#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "documents/DocFixtures.h"
#include "documents/ui/TfrmDocuments.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/FinderDialog.h"
#include "ui/LookupCombo.h"

namespace rx::docs {
namespace {

using test::enter;
using test::type;

// The issue, loan, return and transfer screens driven the way a clerk does: persons picked in the
// person finder by their pinyin initials, articles searched by pinyin in 物品编码 and picked in
// the stock (or loan) finder, the quantity typed, Ctrl+S, and the printed document in the preview.
class DocumentScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = test::addStorage(db(), "主仓库");
    spare = test::addStorage(db(), "备用仓库");
    test::useSettings(t.session(), QString::number(main), "李四");
    t.session().settings.theGH = 7;
    t.session().settings.theFKC = false;  // the stock is checked
    t.session().myUserName = "管理员";
    t.session().myLoginDate = "2024-03-15";
    t.session().clock = [] { return QDate(2024, 3, 15); };
    test::addPerson(db(), "001", "行政部", "张三", "ZS");
    test::addPerson(db(), "002", "办公室", "李四", "LS");
    test::addPerson(db(), "003", "财务部", "王五", "WW");
    pen = test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5);
    refill = test::addArticle(db(), "0004", "中性笔芯", "ZXBX", 0.8);
    test::addStock(db(), pen, main, 10);
    test::addStock(db(), refill, main, 50);
  }
  Db& db() { return t.db(); }

  std::unique_ptr<ui::EntryScreen> open(const QString& className) {
    ui::ScreenContext context;
    context.session = &t.session();
    auto factory = ui::findScreen(className);
    EXPECT_TRUE(factory) << className.toStdString();
    std::unique_ptr<ui::EntryScreen> s(static_cast<ui::EntryScreen*>(factory(context, nullptr)));
    s->show();
    QApplication::setActiveWindow(s.get());
    return s;
  }
  // The next finder: check it, then pick its current row with Enter.
  void pickInNextFinder(const QString& title, int rows) {
    prompt.dialogs.push_back([=](QDialog* d) {
      auto* f = qobject_cast<ui::FinderDialog*>(d);
      EXPECT_NE(f, nullptr);
      if (!f) return 0;
      EXPECT_EQ(f->windowTitle(), title);
      EXPECT_EQ(f->DBGrid1->model()->rowCount(), rows);
      f->DBGrid1->setFocus();
      enter(f->DBGrid1);
      return d->result();
    });
  }
  void pickPerson(ui::EntryScreen& s, const QString& control, const QString& initials) {
    auto* box = s.findChild<QLineEdit*>(control);
    ASSERT_NE(box, nullptr) << control.toStdString();
    pickInNextFinder("查找 人员", 1);
    box->clear();
    box->setFocus();
    type(box, initials);
    enter(box);
  }
  // Searches "zxb" in the first line (中性笔 and 中性笔芯 match) and picks the first row.
  void pickArticle(ui::EntryScreen& s, const QString& finderTitle, int rows, int line = 1) {
    s.StringGrid1->setFocus();
    s.StringGrid1->setCurrentCell(line, ColCode);
    pickInNextFinder(finderTitle, rows);
    type(s.StringGrid1, "zxb");
    enter(s.StringGrid1);
  }
  void typeQuantity(ui::EntryScreen& s, int line, const QString& count) {
    s.StringGrid1->setFocus();
    s.StringGrid1->setCurrentCell(line, ColCount);
    type(s.StringGrid1, count);
    enter(s.StringGrid1);
  }
  void save(ui::EntryScreen& s) { test::press(s.StringGrid1, Qt::Key_S, "s", Qt::ControlModifier); }
  double stock(qint64 article, qint64 storage) {
    return db()
        .scalar("select WCount from UWare where AID=? and SID=?", {article, storage})
        .toDouble();
  }

  test::TestDb t;
  test::ScriptedPrompt prompt;
  qint64 main = 0, spare = 0, pen = 0, refill = 0;
};

TEST_F(DocumentScreensTest, RequisitionFromPersonFinderStockFinderToPrintedForm) {
  auto s = open("TfrmOut_LY");
  EXPECT_EQ(s->windowTitle(), "领用出库单");
  EXPECT_EQ(s->DBLookupComboBox1->text(), "主仓库");             // the default storage
  EXPECT_EQ(s->findChild<QLineEdit*>("Edit3")->text(), "李四");  // the default handler
  pickPerson(*s, "Edit2", "zs");
  EXPECT_EQ(s->findChild<QLineEdit*>("Edit2")->text(), "张三");
  EXPECT_EQ(s->findChild<QLabel*>("Label3")->text(), "行政部");
  // The pick moves on to the next box.
  EXPECT_EQ(QApplication::focusWidget(), s->findChild<QLineEdit*>("Edit3"));
  pickArticle(*s, "主仓库 物品 查找", 2);
  EXPECT_EQ(s->lines().cell(1, ColName), "中性笔");
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCount);
  type(s->StringGrid1, "11");
  enter(s->StringGrid1);
  save(*s);
  // More than the storage holds is refused, with the stock there now.
  EXPECT_EQ(prompt.lastMessage(),
            "0001 中性笔 的库存不足，不能领用！\n主仓库 现有库存 10，本单数量 11。");
  EXPECT_EQ(test::count(db(), "UOut_LY"), 0);
  typeQuantity(*s, 1, "4");
  s->remarkBox->setText("领用");
  save(*s);
  EXPECT_EQ(prompt.lastMessage(), "领用出库单 保存成功！");
  EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join("\n").toStdString();
  EXPECT_EQ(stock(pen, main), 6);
  const ResultSet h = db().query("select * from UOut_LY");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "theLYPro"), "张三");
  EXPECT_EQ(h.text(0, "DName"), "行政部");
  EXPECT_EQ(h.text(0, "SName"), "主仓库");
  ASSERT_EQ(prompt.reports.size(), 1u);
  EXPECT_EQ(prompt.reports[0].name, "frxR_LY");
  EXPECT_EQ(prompt.reports[0].number, "2403150001");
  EXPECT_TRUE(prompt.reports[0].texts().contains("中性笔"));
  // Ready for the next document: empty lines, defaults back, focus on 领用人.
  EXPECT_TRUE(s->lines().filledLines().empty());
  EXPECT_EQ(s->findChild<QLineEdit*>("Edit2")->text(), "");
  EXPECT_EQ(s->findChild<QLabel*>("Label3")->text(), "");  // no department without a person
  EXPECT_EQ(s->findChild<QLineEdit*>("Edit3")->text(), "李四");
  EXPECT_EQ(s->remarkBox->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), s->findChild<QLineEdit*>("Edit2"));
}

TEST_F(DocumentScreensTest, LoanThenItsReturnRaisesTheLoanLineAndRestoresTheStock) {
  {
    auto s = open("TfrmOut_JC");
    pickPerson(*s, "Edit2", "zs");
    pickPerson(*s, "Edit3", "ww");
    pickArticle(*s, "主仓库 物品 查找", 2);
    EXPECT_EQ(s->lines().cell(1, ColReturnDays), "7");  // the settings' return days
    type(s->StringGrid1, "5");
    enter(s->StringGrid1);
    save(*s);
    EXPECT_EQ(prompt.lastMessage(), "借用出库单 保存成功！");
    EXPECT_EQ(prompt.reports.back().name, "frxR_JC");
  }
  EXPECT_EQ(stock(pen, main), 5);
  EXPECT_EQ(db().scalar("select theGH from UOut_JC_Bill").toInt(), 7);

  auto r = open("TfrmIn_GH");
  // Without the returner the search is refused and the focus goes to him.
  r->StringGrid1->setFocus();
  type(r->StringGrid1, "zxb");
  enter(r->StringGrid1);
  EXPECT_EQ(prompt.lastMessage(), "归还人 不能为空！请选择 归还人！");
  EXPECT_EQ(QApplication::focusWidget(), r->findChild<QLineEdit*>("Edit2"));
  pickPerson(*r, "Edit2", "zs");
  r->lines().clearLine(1);
  pickArticle(*r, "张三 借用 物品 查找", 1);
  EXPECT_EQ(r->lines().cell(1, ColCount), "5");  // what is still out
  typeQuantity(*r, 1, "3");
  save(*r);
  EXPECT_EQ(prompt.lastMessage(), "归还入库单 保存成功！");
  EXPECT_EQ(prompt.reports.back().name, "frxR_GH");
  EXPECT_EQ(db().scalar("select GHCount from UOut_JC_Bill").toDouble(), 3);
  EXPECT_EQ(stock(pen, main), 8);
  EXPECT_EQ(db().scalar("select SID from UIn_GH_Bill").toLongLong(), main);
}

TEST_F(DocumentScreensTest, TransferBooksBothSidesAndStartsAgainWithoutStorages) {
  auto s = open("TfrmDB_In");
  EXPECT_EQ(s->DBLookupComboBox1->text(), "");  // no default on either side
  EXPECT_EQ(s->DBLookupComboBox2->text(), "");
  s->StringGrid1->setFocus();
  type(s->StringGrid1, "zxb");
  enter(s->StringGrid1);
  EXPECT_EQ(prompt.lastMessage(), "调拨仓库 不能为空！请选择 调拨仓库！");
  EXPECT_EQ(QApplication::focusWidget(), s->DBLookupComboBox1);
  s->DBLookupComboBox1->setKeyValue(QString::number(main));
  s->DBLookupComboBox2->setKeyValue(QString::number(main));
  s->lines().clearLine(1);
  pickArticle(*s, "主仓库 物品 查找", 2);
  typeQuantity(*s, 1, "10");
  save(*s);
  EXPECT_EQ(prompt.lastMessage(), "调拨仓库 不能和 入库仓库 相同，请重新选择 调拨仓库！");
  s->DBLookupComboBox2->setKeyValue(QString::number(spare));
  save(*s);
  EXPECT_EQ(prompt.lastMessage(), "物品调拨单 保存成功！");
  EXPECT_EQ(stock(pen, main), 0);
  EXPECT_EQ(stock(pen, spare), 10);  // the row is created in the destination
  const ResultSet ledger = db().query("select theType, SID, KCCount from UWList order by ID");
  ASSERT_EQ(ledger.size(), 2);
  EXPECT_EQ(ledger.text(0, "theType"), "调拨出库");
  EXPECT_EQ(ledger.real(0, "KCCount"), 0);
  EXPECT_EQ(ledger.text(1, "theType"), "调拨入库");
  EXPECT_EQ(ledger.integer(1, "SID"), spare);
  EXPECT_EQ(ledger.real(1, "KCCount"), 10);
  EXPECT_EQ(s->DBLookupComboBox1->text(), "");
  EXPECT_EQ(s->DBLookupComboBox2->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), s->DBLookupComboBox1);
}

TEST_F(DocumentScreensTest, RequestWriteOffAndSurplusSaveThroughTheirScreens) {
  struct Case {
    QString screen, persons, success, report;
    double stockAfter;
  };
  const Case cases[] = {
      {"TfrmSQ_In", "Edit2", "物品申请单 保存成功！", "frxR_SQ", 10},
      {"TfrmOut_BS", "Edit2", "报损单 保存成功！", "frxR_BS", 8},
      {"TfrmIn_BY", "Edit2", "报溢单 保存成功！", "frxR_BY", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.toStdString());
    auto s = open(c.screen);
    pickPerson(*s, c.persons, "zs");
    pickArticle(*s, kindOf(s->kind()) == Kind::Request ? "物品 查找" : "主仓库 物品 查找", 2);
    typeQuantity(*s, 1, "2");
    save(*s);
    EXPECT_EQ(prompt.lastMessage(), c.success);
    EXPECT_EQ(prompt.reports.back().name, c.report);
    EXPECT_EQ(stock(pen, main), c.stockAfter);
  }
  EXPECT_EQ(db().scalar("select DName from USQ").toString(), "行政部");
  EXPECT_EQ(db().scalar("select count(*) from UWList").toInt(), 2);
}

// A request saved on its screen is taken over by the loan issue: header values, department and
// lines with the default return days; the loan then saves against the stock there now.
TEST_F(DocumentScreensTest, ASavedRequestIsTakenOverIntoALoan) {
  {
    auto s = open("TfrmSQ_In");
    pickPerson(*s, "Edit2", "zs");
    pickArticle(*s, "物品 查找", 2);
    typeQuantity(*s, 1, "3");
    s->remarkBox->setText("会议用");
    save(*s);
    ASSERT_EQ(prompt.lastMessage(), "物品申请单 保存成功！");
  }
  const QString request = db().scalar("select theNum from USQ").toString();
  ui::ScreenContext context;
  context.session = &t.session();
  context.intent.sourceRequest = request;  // as the request register opens it
  std::unique_ptr<ui::EntryScreen> s(
      static_cast<ui::EntryScreen*>(ui::findScreen("TfrmOut_JC")(context, nullptr)));
  s->show();
  QApplication::setActiveWindow(s.get());
  EXPECT_EQ(s->findChild<QLineEdit*>("Edit2")->text(), "张三");
  EXPECT_EQ(s->findChild<QLabel*>("Label4")->text(), "行政部");
  EXPECT_EQ(s->remarkBox->text(), "会议用");
  EXPECT_EQ(s->lines().cell(1, ColName), "中性笔");
  EXPECT_EQ(s->lines().cell(1, ColCount), "3");
  EXPECT_EQ(s->lines().cell(1, ColReturnDays), "7");
  pickPerson(*s, "Edit3", "ww");
  save(*s);
  EXPECT_EQ(prompt.lastMessage(), "借用出库单 保存成功！");
  EXPECT_EQ(stock(pen, main), 7);
  // The request itself is unchanged.
  EXPECT_EQ(db().scalar("select count(*) from USQ_Bill where theDel=0").toInt(), 1);
}

}  // namespace
}  // namespace rx::docs
