#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "documents/DocFixtures.h"
#include "documents/ui/TfrmIN_CG.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/DatePicker.h"
#include "ui/FinderDialog.h"
#include "ui/LookupCombo.h"
#include "ui/TextLimit.h"

namespace rx::docs {
namespace {

using test::enter;
using test::type;

class TfrmIN_CGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = test::addStorage(db(), "主仓库");
    test::addStorage(db(), "备用仓库");
    test::useSettings(t.session(), QString::number(store), "李四", "王五");
    test::addPerson(db(), "001", "采购部", "张三", "ZS");
    test::addPerson(db(), "002", "办公室", "李四", "LS");
    test::addPerson(db(), "003", "采购部", "王五", "WW");
    paper = test::addArticle(db(), "0002", "打印纸", "DYZ", 25, "办公用品", "A4", "包");
    pen = test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5, "办公用品", "0.5mm", "支");
    refill = test::addArticle(db(), "0004", "中性笔芯", "ZXBX", 0.8, "办公用品", "0.5mm", "支");
    test::addSupplier(db(), "东方文具", "DFWJ", "0591-1234");
  }
  Db& db() { return t.db(); }

  std::unique_ptr<TfrmIN_CG> open() {
    ui::ScreenContext context;
    context.session = &t.session();
    auto factory = ui::findScreen("TfrmIN_CG");
    EXPECT_TRUE(factory);
    std::unique_ptr<TfrmIN_CG> screen(static_cast<TfrmIN_CG*>(factory(context, nullptr)));
    screen->show();
    QApplication::setActiveWindow(screen.get());
    return screen;
  }
  // Types into a grid cell as a clerk would: move there, type, release each key.
  void typeCell(TfrmIN_CG& s, int line, int column, const QString& text) {
    s.StringGrid1->setFocus();
    s.StringGrid1->setCurrentCell(line, column);
    type(s.StringGrid1, text);
  }
  // The next finder the screen opens: run the checks, then pick the row (or close it).
  void onNextDialog(std::function<void(ui::FinderDialog&)> act) {
    prompt.dialogs.push_back([act](QDialog* d) {
      auto* finder = qobject_cast<ui::FinderDialog*>(d);
      EXPECT_NE(finder, nullptr);
      if (finder) act(*finder);
      return d->result();
    });
  }

  test::TestDb t;
  test::ScriptedPrompt prompt;
  qint64 store = 0, paper = 0, pen = 0, refill = 0;
};

TEST_F(TfrmIN_CGTest, ClerkFillsLinesPersonsAndSupplierAndSaves) {
  auto s = open();
  EXPECT_EQ(s->windowTitle(), "采购入库单");
  EXPECT_EQ(s->DBLookupComboBox1->text(), "主仓库");
  EXPECT_EQ(s->Edit7->text(), "王五");
  EXPECT_EQ(s->Edit8->text(), "李四");
  LineModel& l = s->lines();

  // One match: the line fills and the cursor goes on to 单价, then 数量.
  typeCell(*s, 1, ColCode, "dyz");
  EXPECT_EQ(l.cell(1, ColCode), "dyz");
  enter(s->StringGrid1);
  EXPECT_EQ(l.cell(1, ColName), "打印纸");
  EXPECT_EQ(l.cell(1, ColCount), "1");
  EXPECT_EQ(l.cell(1, ColAmount), "25");
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColPrice);
  enter(s->StringGrid1);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCount);
  type(s->StringGrid1, "3");  // typing replaces the 1
  EXPECT_EQ(l.cell(1, ColCount), "3");
  EXPECT_EQ(l.cell(1, ColAmount), "75");
  enter(s->StringGrid1);
  EXPECT_EQ(s->StringGrid1->currentLine(), 2);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCode);

  // Several matches: the finder lists them; the clerk picks the second with Enter.
  onNextDialog([](ui::FinderDialog& f) {
    EXPECT_EQ(f.windowTitle(), "物品 查找");
    ASSERT_EQ(f.DBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(f.DBGrid1->isColumnHidden(6));  // ID
    EXPECT_EQ(f.DBGrid1->columnWidth(2), 200);
    f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(1, 0));
    enter(f.DBGrid1);
  });
  type(s->StringGrid1, "zxb");
  enter(s->StringGrid1);
  EXPECT_TRUE(prompt.dialogs.empty());
  EXPECT_EQ(l.cell(2, ColCode), "0004");
  EXPECT_EQ(l.articleId(2), QString::number(refill));
  EXPECT_EQ(l.cell(2, ColPrice), "0.8");
  // The price is typed over (2.5 x 3 = 7.5 shows at once).
  typeCell(*s, 2, ColPrice, "2.5");
  typeCell(*s, 2, ColCount, "3");
  EXPECT_EQ(l.cell(2, ColAmount), "7.5");

  // Nothing matches: the message, the text stays, and the cursor moves on to 单价, so the clerk
  // can go on describing a new article.
  typeCell(*s, 4, ColCode, "X100");
  enter(s->StringGrid1);
  EXPECT_EQ(prompt.lastMessage(),
            "未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。");
  EXPECT_EQ(l.cell(4, ColCode), "X100");
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColPrice);
  type(s->StringGrid1, "12");
  enter(s->StringGrid1);
  type(s->StringGrid1, "2");
  typeCell(*s, 4, ColName, "订书机");
  EXPECT_EQ(l.cell(4, ColName), "订书机");
  EXPECT_EQ(l.cell(4, ColAmount), "24");

  // Persons: Enter in 采购人 opens the person finder with the typed text.
  onNextDialog([](ui::FinderDialog& f) {
    EXPECT_EQ(f.windowTitle(), "查找 人员");
    EXPECT_EQ(f.findChild<QLabel*>("Label1")->text(), "frmIN_CG.Edit7.Text");
    EXPECT_EQ(f.findChild<QLabel*>("Label2")->text(), "zs");
    ASSERT_EQ(f.DBGrid1->model()->rowCount(), 1);
    enter(f.DBGrid1);
  });
  s->Edit7->clear();
  s->Edit7->setFocus();
  type(s->Edit7, "zs");
  enter(s->Edit7);
  EXPECT_EQ(s->Edit7->text(), "张三");
  // A double-click on 经办人 lists everyone whose name contains its text.
  onNextDialog([](ui::FinderDialog& f) {
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
    f.myLoad();
  });
  s->Edit8->setText("李");
  test::doubleClick(s->Edit8, s->Edit8->rect().center());
  EXPECT_EQ(s->Edit8->text(), "李四");

  // Supplier: the finder is always shown; a pick fills the supplier boxes and its id.
  onNextDialog([](ui::FinderDialog& f) {
    EXPECT_EQ(f.windowTitle(), "供应商 查找");
    EXPECT_TRUE(f.DBGrid1->isColumnHidden(0));
    enter(f.DBGrid1);
  });
  s->Edit1->setFocus();
  type(s->Edit1, "dfwj");
  enter(s->Edit1);
  EXPECT_EQ(s->Edit1->text(), "东方文具");
  EXPECT_EQ(s->Edit2->text(), "0591-1234");
  EXPECT_FALSE(s->LabJSSID->text().isEmpty());
  // Emptying the name forgets the supplier; a new name typed by hand becomes a new supplier.
  s->Edit1->clear();
  EXPECT_EQ(s->Edit2->text(), "");
  EXPECT_EQ(s->LabJSSID->text(), "");
  s->Edit1->setText("南方五金");
  s->Edit3->setText("赵六");
  const QDate date = QDate(2024, 3, 12);
  s->DateTimePicker1->setDate(date);

  s->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "采购入库单 保存成功！");
  EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join("\n").toStdString();
  const ResultSet h = db().query("select * from UIn_CG");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "theCGPro"), "张三");
  EXPECT_EQ(h.text(0, "myDate"), "2024-03-12");
  EXPECT_EQ(db().scalar("select MName from UMerchant where ID=?", {h.integer(0, "MID")}).toString(),
            "南方五金");
  const ResultSet b = db().query("select AID, theCount, APrice from UIn_CG_Bill order by myID");
  ASSERT_EQ(b.size(), 3);
  EXPECT_EQ(b.integer(0, "AID"), paper);
  EXPECT_EQ(b.real(0, "theCount"), 3);
  EXPECT_EQ(b.integer(1, "AID"), refill);
  EXPECT_EQ(b.real(1, "APrice"), 2.5);
  EXPECT_EQ(db().scalar("select AName from UArticle where ID=?", {b.integer(2, "AID")}).toString(),
            "订书机");

  // The receipt was printed at once: the preview got the new document.
  ASSERT_EQ(prompt.reports.size(), 1u);
  const report::Report& printed = prompt.reports[0];
  EXPECT_EQ(printed.number, "2403150001");
  EXPECT_EQ(printed.name, "frxR_CG");
  const QStringList texts = printed.texts();
  EXPECT_TRUE(texts.contains("商家名称：南方五金")) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("订书机")) << texts.join("|").toStdString();
  EXPECT_LT(texts.indexOf("打印纸"), texts.indexOf("中性笔芯"));  // lines in myID order

  // The screen is ready for the next receipt: empty, defaults back, the date kept.
  EXPECT_TRUE(l.filledLines().empty());
  for (QLineEdit* e : {s->Edit1, s->Edit2, s->Edit3, s->Edit4, s->Edit5, s->Edit6})
    EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
  EXPECT_EQ(s->Edit7->text(), "王五");
  EXPECT_EQ(s->Edit8->text(), "李四");
  EXPECT_EQ(s->DBLookupComboBox1->text(), "主仓库");
  EXPECT_EQ(s->DateTimePicker1->date(), date);
  EXPECT_EQ(s->StringGrid1->currentLine(), 1);
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

// The screen as a clerk sees it mid-entry. Writes the picture when RONGXI_SCREENSHOTS names a
// folder (docs/purchase.png is made this way).
// Every text box and text cell of the receipt takes at most what its column takes, a paste
// included; a paste that does not fit is refused whole, never cut.
TEST_F(TfrmIN_CGTest, EveryTextBoxAndTextCellTakesAtMostItsColumnsWidth) {
  auto s = open();
  const std::pair<QLineEdit*, int> boxes[] = {{s->Edit1, 40},  {s->Edit2, 255}, {s->Edit3, 255},
                                              {s->Edit4, 255}, {s->Edit5, 255}, {s->Edit6, 100},
                                              {s->Edit7, 20},  {s->Edit8, 20}};
  for (const auto& [box, width] : boxes)
    EXPECT_EQ(ui::textLimit(box), width) << box->objectName().toStdString();

  s->Edit2->setFocus();
  QGuiApplication::clipboard()->setText(QString(10000, '1'));
  s->Edit2->paste();
  EXPECT_EQ(s->Edit2->text(), "");
  QGuiApplication::clipboard()->setText("0591-7654321");
  s->Edit2->paste();
  EXPECT_EQ(s->Edit2->text(), "0591-7654321");

  const std::pair<int, int> cells[] = {{ColCode, 255}, {ColName, 255},   {ColSpec, 255},
                                       {ColUnit, 255}, {ColRemark, 255}, {ColPrice, 0},
                                       {ColCount, 0}};
  for (const auto& [column, width] : cells) {
    const QModelIndex index = s->StringGrid1->model()->index(0, column);
    s->StringGrid1->setFocus();
    s->StringGrid1->setCurrentCell(1, column);
    s->StringGrid1->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(s->StringGrid1->indexWidget(index));
    ASSERT_NE(editor, nullptr) << column;
    EXPECT_EQ(ui::textLimit(editor), width) << column;
  }
  // A remark pasted too long into its cell leaves the cell as it was.
  const QModelIndex remark = s->StringGrid1->model()->index(0, ColRemark);
  s->StringGrid1->setCurrentCell(1, ColRemark);
  s->StringGrid1->edit(remark);
  auto* editor = qobject_cast<QLineEdit*>(s->StringGrid1->indexWidget(remark));
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  QGuiApplication::clipboard()->setText(QString(300, QChar(0x5907)));
  editor->paste();
  EXPECT_EQ(editor->text(), "");
}

TEST_F(TfrmIN_CGTest, LooksLikeAFormWithItsGroupsGridAndHints) {
  auto s = open();
  s->Edit1->setText("东方文具");
  s->Edit2->setText("0591-1234");
  s->Edit3->setText("王经理");
  s->Edit4->setText("榕城路1号");
  s->Edit7->setText("张三");
  s->Edit6->setText("三月办公用品");
  typeCell(*s, 1, ColCode, "dyz");
  enter(s->StringGrid1);
  enter(s->StringGrid1);
  type(s->StringGrid1, "3");
  enter(s->StringGrid1);
  type(s->StringGrid1, "zxb");
  s->StringGrid1->setCurrentCell(2, ColCode);
  onNextDialog([](ui::FinderDialog& f) { f.myLoad(); });
  enter(s->StringGrid1);
  typeCell(*s, 2, ColCount, "12");
  s->StringGrid1->setCurrentCell(3, ColCode);
  const QImage image = s->grab().toImage();
  EXPECT_GT(image.width(), 700);
  const QString dir = qEnvironmentVariable("RONGXI_SCREENSHOTS");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(image.save(dir + "/purchase.png"));
  }
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

TEST_F(TfrmIN_CGTest, AFailedCheckShowsItsMessageFocusesTheFieldAndWritesNothing) {
  auto s = open();
  typeCell(*s, 3, ColCode, "dyz");
  enter(s->StringGrid1);
  s->Edit1->setText("新商家");
  s->Edit7->clear();
  s->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "采购人 不能为空！请选择 采购人！");
  EXPECT_EQ(QApplication::focusWidget(), s->Edit7);
  EXPECT_EQ(test::count(db(), "UMerchant"), 1);  // the new supplier waits for a real save

  // A quantity the grid let through that is no number: named, and the cursor is put on it.
  s->Edit7->setText("张三");
  s->lines().setCell(3, ColCount, "1..2");
  s->StringGrid1->setCurrentCell(1, ColCode);
  s->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "第 3 行 0002 数量“1..2”不是有效的数字！请重新录入！");
  EXPECT_EQ(QApplication::focusWidget(), s->StringGrid1);
  EXPECT_EQ(s->StringGrid1->currentLine(), 3);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCount);
  EXPECT_EQ(test::count(db(), "UIn_CG"), 0);
  EXPECT_EQ(test::count(db(), "UMerchant"), 1);
  EXPECT_EQ(s->lines().cell(3, ColName), "打印纸");  // the lines stay for the correction
}

TEST_F(TfrmIN_CGTest, GridKeysFilterShortenAndEmptyLines) {
  auto s = open();
  LineModel& l = s->lines();
  typeCell(*s, 1, ColCode, "dyz");
  enter(s->StringGrid1);
  // 单价 and 数量 take digits and the point only.
  typeCell(*s, 1, ColPrice, "2a.5");
  EXPECT_EQ(l.cell(1, ColPrice), "2.5");
  typeCell(*s, 1, ColCount, "-4");
  EXPECT_EQ(l.cell(1, ColCount), "4");
  EXPECT_EQ(l.cell(1, ColAmount), "10");
  // 金额 is computed, never typed.
  typeCell(*s, 1, ColAmount, "99");
  EXPECT_EQ(l.cell(1, ColAmount), "10");
  // Backspace on a cell shortens it by one character.
  s->StringGrid1->setCurrentCell(1, ColName);
  test::backspace(s->StringGrid1);
  EXPECT_EQ(l.cell(1, ColName), "打印");
  // Emptying 物品编码 empties the line, the hidden article id included.
  s->StringGrid1->setCurrentCell(1, ColCode);
  for (int i = 0; i < 4; ++i) test::backspace(s->StringGrid1);
  EXPECT_EQ(l.cell(1, ColCode), "");
  EXPECT_EQ(l.cell(1, ColName), "");
  EXPECT_FALSE(l.hasArticle(1));
  // A double-click on a line searches it like Enter does (an empty code lists everything).
  onNextDialog([](ui::FinderDialog& f) {
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
    f.reject();
  });
  const QRect cell = s->StringGrid1->visualRect(s->StringGrid1->model()->index(1, ColCode));
  test::doubleClick(s->StringGrid1->viewport(), cell.center());
  EXPECT_TRUE(prompt.dialogs.empty());
  EXPECT_EQ(s->StringGrid1->currentLine(), 2);
  EXPECT_FALSE(l.hasArticle(2));
}

TEST_F(TfrmIN_CGTest, ShownWithARequestTakesItOver) {
  db().exec(
      "insert into USQ(theNum,myDate,theSQPro,theBGPro,DName,Remark,theDel,theDate) "
      "values('2403140001','2024-03-14','张三','李四','采购部','急用',0,'2024-03-14')");
  db().exec(
      "insert into USQ_Bill(theNum,AID,APrice,theCount,Remark,myID,theDel) values "
      "('2403140001',?,2.5,3,'蓝色',1,0),('2403140001',?,25,2,'',2,0)",
      {pen, paper});
  ui::ScreenContext context;
  context.session = &t.session();
  context.intent.sourceRequest = "2403140001";  // as the request register opens it
  std::unique_ptr<QWidget> w(ui::findScreen("TfrmIN_CG")(context, nullptr));
  auto* s = static_cast<TfrmIN_CG*>(w.get());
  w->show();
  EXPECT_EQ(s->DateTimePicker1->date(), QDate(2024, 3, 14));
  EXPECT_EQ(s->Edit7->text(), "张三");
  EXPECT_EQ(s->Edit8->text(), "李四");
  EXPECT_EQ(s->Edit6->text(), "急用");
  EXPECT_EQ(s->lines().cell(1, ColCode), "0001");
  EXPECT_EQ(s->lines().cell(1, ColAmount), "7.5");
  EXPECT_EQ(s->lines().cell(2, ColName), "打印纸");
  EXPECT_EQ(s->lines().articleId(2), QString::number(paper));

  s->Edit1->setText("东方文具");
  s->BitBtn1->click();
  EXPECT_EQ(prompt.lastMessage(), "采购入库单 保存成功！");
  EXPECT_EQ(db().scalar("select count(*) from UIn_CG_Bill").toInt(), 2);
  EXPECT_EQ(test::count(db(), "UMerchant"), 1);  // the supplier was known by that name
  // Shown again later, the screen does not take the request over a second time.
  w->hide();
  w->show();
  EXPECT_TRUE(s->lines().filledLines().empty());
}

}  // namespace
}  // namespace rx::docs

#include "app/TfrmMain.h"

namespace rx::docs {
namespace {

TEST_F(TfrmIN_CGTest, TheMenuOpensAFreshModalReceiptOverTheFrame) {
  auto frame = std::make_unique<TfrmMain>(t.session());
  QStringList opened;
  for (int i = 0; i < 2; ++i)
    prompt.dialogs.push_back([&](QDialog* d) {
      auto* s = qobject_cast<TfrmIN_CG*>(d);
      EXPECT_NE(s, nullptr);
      if (s) {
        EXPECT_EQ(s->parentWidget(), frame.get());
        EXPECT_TRUE(s->lines().filledLines().empty());
        s->lines().setCell(1, ColCode, "typed");  // gone at the next opening
        opened << s->windowTitle();
      }
      return 0;
    });
  frame->openScreen("TfrmIN_CG");
  frame->openScreen("TfrmIN_CG");
  EXPECT_EQ(opened, (QStringList{"采购入库单", "采购入库单"}));
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

// The clerk starts at 商家名称 (as after every save) and Tab walks the header from the top, then
// into the lines, then to 保存 and 退出.
TEST_F(TfrmIN_CGTest, OpensOnTheSupplierAndTabWalksTheHeaderIntoTheLines) {
  auto s = open();
  EXPECT_EQ(QApplication::focusWidget(), s->Edit1);
  const QList<QWidget*> expected{s->Edit1,
                                 s->Edit2,
                                 s->Edit3,
                                 s->Edit4,
                                 s->Edit5,
                                 s->DateTimePicker1,
                                 s->DBLookupComboBox1,
                                 s->Edit7,
                                 s->Edit8,
                                 s->Edit6,
                                 s->StringGrid1,
                                 s->BitBtn1,
                                 s->BitBtn2};
  QList<QWidget*> chain;
  QWidget* w = s->Edit1;
  do {
    if (expected.contains(w) && !chain.contains(w)) chain << w;
    w = w->nextInFocusChain();
  } while (w != s->Edit1);
  EXPECT_EQ(chain, expected);

  // Tab leaves the remark for the first line, and leaves the date box at once.
  s->Edit6->setFocus();
  test::press(s->Edit6, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s->StringGrid1);
  EXPECT_EQ(s->StringGrid1->currentLine(), 1);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCode);
  const QDate date = s->DateTimePicker1->date();
  s->DateTimePicker1->setFocus();
  test::press(s->DateTimePicker1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s->DBLookupComboBox1);
  EXPECT_EQ(s->DateTimePicker1->date(), date);
}

// In the lines Tab walks the cells a clerk types into, skips the computed 金额, goes on to the next
// filled line and leaves after the last one for 保存; Shift+Tab from the first cell goes back to
// the header instead of wrapping round to line 99.
TEST_F(TfrmIN_CGTest, TabWalksTheLinesAndLeavesTheGridAtBothEnds) {
  auto s = open();
  s->lines().setCell(1, ColCode, "0001");
  s->lines().setCell(2, ColCode, "0002");
  s->StringGrid1->setFocus();
  s->StringGrid1->setCurrentCell(1, ColCount);
  test::press(s->StringGrid1, Qt::Key_Tab);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColRemark);  // not 金额
  test::press(s->StringGrid1, Qt::Key_Tab);
  EXPECT_EQ(s->StringGrid1->currentLine(), 2);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCode);
  s->StringGrid1->setCurrentCell(2, ColRemark);
  test::press(s->StringGrid1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s->BitBtn1);

  // An open cell hands over its text and Tab goes on from it.
  s->StringGrid1->setFocus();
  s->StringGrid1->setCurrentCell(2, ColRemark);
  test::type(s->StringGrid1, "x");
  test::press(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(s->lines().cell(2, ColRemark), "x");
  EXPECT_EQ(QApplication::focusWidget(), s->BitBtn1);

  s->StringGrid1->setFocus();
  s->StringGrid1->setCurrentCell(2, ColCode);
  test::press(s->StringGrid1, Qt::Key_Backtab);
  EXPECT_EQ(s->StringGrid1->currentLine(), 1);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColRemark);
  s->StringGrid1->setCurrentCell(1, ColCode);
  test::press(s->StringGrid1, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), s->Edit6);
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

// A code that matched nothing becomes a new article: the clerk is told once and then walks on to
// 单价 and 数量 with Enter, without the same message at every step.
TEST_F(TfrmIN_CGTest, ANewArticleLineSaysNotFoundOnceWhileTheClerkWalksAlongIt) {
  auto s = open();
  LineModel& l = s->lines();
  const auto notFound = [&] {
    return std::count_if(prompt.messages.begin(), prompt.messages.end(), [](const auto& m) {
      return m.text ==
             "未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。";
    });
  };
  typeCell(*s, 1, ColCode, "X100");
  enter(s->StringGrid1);
  EXPECT_EQ(notFound(), 1);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColPrice);
  type(s->StringGrid1, "12");
  enter(s->StringGrid1);
  EXPECT_EQ(s->StringGrid1->currentColumn(), ColCount);
  type(s->StringGrid1, "2");
  enter(s->StringGrid1);
  EXPECT_EQ(notFound(), 1);
  EXPECT_EQ(s->StringGrid1->currentLine(), 2);
  EXPECT_EQ(l.cell(1, ColAmount), "24");

  // Asked again (Enter in 物品编码, or a double-click), it searches again.
  s->StringGrid1->setCurrentCell(1, ColCode);
  enter(s->StringGrid1);
  EXPECT_EQ(notFound(), 2);
  // A changed code is searched again from any cell of its line: "dyz" finds 打印纸.
  typeCell(*s, 1, ColCode, "dyz");
  s->StringGrid1->setCurrentCell(1, ColCount);
  enter(s->StringGrid1);
  EXPECT_EQ(notFound(), 2);
  EXPECT_EQ(l.articleId(1), QString::number(paper));
  // After the line was emptied, the same text on it is a fresh search too.
  l.clearAll();
  typeCell(*s, 1, ColCode, "X100");
  s->StringGrid1->setCurrentCell(1, ColPrice);
  enter(s->StringGrid1);
  EXPECT_EQ(notFound(), 3);
}

}  // namespace
}  // namespace rx::docs

namespace rx::docs {
namespace {

// The whole header can be gone through with Enter: plain boxes move on, person boxes pick and
// move on, and Enter on a button presses it.
TEST_F(TfrmIN_CGTest, EnterWalksTheHeaderPicksPersonsAndPressesTheButtons) {
  auto s = open();
  const auto focusIn = [](QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f == w || (f && w->isAncestorOf(f));
  };
  s->Edit2->setFocus();
  enter(s->Edit2);
  EXPECT_TRUE(focusIn(s->Edit3));
  s->Edit5->setFocus();
  enter(s->Edit5);
  EXPECT_TRUE(focusIn(s->DateTimePicker1));
  enter(s->DateTimePicker1);
  EXPECT_TRUE(focusIn(s->DBLookupComboBox1));
  EXPECT_EQ(s->DBLookupComboBox1->text(), "主仓库");
  enter(s->DBLookupComboBox1);
  EXPECT_TRUE(focusIn(s->Edit7));

  onNextDialog([](ui::FinderDialog& f) { enter(f.DBGrid1); });
  s->Edit7->clear();
  type(s->Edit7, "zs");
  enter(s->Edit7);
  EXPECT_EQ(s->Edit7->text(), "张三");
  EXPECT_TRUE(focusIn(s->Edit8));
  // Closed without a pick, the finder leaves the focus where it was.
  onNextDialog([](ui::FinderDialog& f) { test::escape(f.DBGrid1); });
  enter(s->Edit8);
  EXPECT_TRUE(prompt.dialogs.empty());
  EXPECT_TRUE(focusIn(s->Edit8));

  s->Edit6->setFocus();
  enter(s->Edit6);
  EXPECT_TRUE(focusIn(s->StringGrid1));
  EXPECT_TRUE(prompt.messages.empty());  // nothing was searched or saved on the way

  s->BitBtn2->setFocus();
  enter(s->BitBtn2);
  EXPECT_FALSE(s->isVisible());
}

}  // namespace
}  // namespace rx::docs

#include <QShortcut>

namespace rx::docs {
namespace {

// Ctrl+S saves from anywhere, also while a quantity is still being typed in its cell.
TEST_F(TfrmIN_CGTest, CtrlSSavesWhileACellIsBeingTyped) {
  auto s = open();
  s->Edit1->setText("东方文具");
  typeCell(*s, 1, ColCode, "dyz");
  enter(s->StringGrid1);
  enter(s->StringGrid1);
  type(s->StringGrid1, "4");
  const auto editing = [&] {
    for (QLineEdit* e : s->StringGrid1->findChildren<QLineEdit*>())
      if (e->isVisible()) return true;
    return false;
  };
  ASSERT_TRUE(editing());
  auto* save = s->findChild<QShortcut*>("saveShortcut");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->key(), QKeySequence(QKeySequence::Save));
  emit save->activated();
  EXPECT_EQ(prompt.lastMessage(), "采购入库单 保存成功！");
  EXPECT_EQ(db().scalar("select theCount from UIn_CG_Bill").toDouble(), 4);
  EXPECT_FALSE(editing());
  EXPECT_TRUE(s->lines().filledLines().empty());
}

}  // namespace
}  // namespace rx::docs
