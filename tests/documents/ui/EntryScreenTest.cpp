#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "data/Lookups.h"
#include "documents/DocFixtures.h"
#include "documents/ui/EntryScreen.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/BusyNotice.h"
#include "ui/FinderDialog.h"
#include "ui/LookupCombo.h"

namespace rx::ui {
namespace {

// A stock screen (write-off issue, return receipt …) as the kinds table builds it.
class StockScreen : public EntryScreen {
 public:
  StockScreen(const ScreenContext& c, docs::Kind kind)
      : EntryScreen(c, docs::documentKind(kind), nullptr) {
    storage = DBLookupComboBox1;
    Edit2 = findChild<QLineEdit*>("Edit2");
    Edit3 = findChild<QLineEdit*>("Edit3");
  }
  LookupCombo* storage;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
};

class EntryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session(), "0", "李四");
    main = test::addStorage(t.db(), "主仓库");
    spare = test::addStorage(t.db(), "备用仓库");
    const qint64 pen = test::addArticle(t.db(), "0001", "中性笔", "ZXB", 2.5);
    test::addStock(t.db(), pen, main, 12);
    test::addPerson(t.db(), "001", "办公室", "张三", "ZS");
    context.session = &t.session();
  }
  test::TestDb t;
  test::ScriptedPrompt prompt;
  ScreenContext context;
  qint64 main = 0, spare = 0;
};

// A screen deleted while it is visible, with lines typed and a cell being edited: the grid goes
// while the line model it shows is still there (it asks the model for titles and data as it
// goes), and the model goes with the screen.
TEST_F(EntryScreenTest, AScreenDeletedWhileVisibleDestroysItsGridBeforeItsLineModel) {
  for (docs::Kind kind : {docs::Kind::Purchase, docs::Kind::Requisition, docs::Kind::Transfer,
                          docs::Kind::Return, docs::Kind::Request}) {
    SCOPED_TRACE(kind.headerTable);
    auto* s = new StockScreen(context, kind);
    s->show();
    QApplication::setActiveWindow(s);
    s->StringGrid1->setFocus();
    s->StringGrid1->setCurrentCell(1, docs::ColCode);
    test::type(s->StringGrid1, "zx");  // an open editor with uncommitted text
    QPointer<QAbstractItemModel> model = s->StringGrid1->model();
    ASSERT_TRUE(model);
    bool modelAliveWhenGridWent = false;
    QObject::connect(s->StringGrid1, &QObject::destroyed,
                     [&] { modelAliveWhenGridWent = !model.isNull(); });
    delete s;
    EXPECT_TRUE(modelAliveWhenGridWent);
    EXPECT_TRUE(model.isNull());
  }
}

// A save behind another program's long write: a busy cursor and, after a moment, the notice that
// another program is writing; when the wait gives up, the clerk reads that nothing was saved and
// the document is still there to be saved again, which then works.
TEST_F(EntryScreenTest, ASaveBehindAnotherProgramsWriteSaysSoAndCanBeSavedAgain) {
  ui::BusyNotice notice(100);
  t.db().setBusyWatcher(notice.watcher());
  t.db().setBusyTimeout(700);
  StockScreen s(context, docs::Kind::WriteOff);
  s.show();
  QApplication::setActiveWindow(&s);
  s.storage->setKeyValue(QString::number(main));
  s.StringGrid1->setFocus();
  test::type(s.StringGrid1, "zxb");
  test::enter(s.StringGrid1);
  ASSERT_EQ(s.lines().cell(1, docs::ColName), "中性笔");
  s.lines().setCell(1, docs::ColCount, "2");
  s.Edit2->setText("张三");

  auto other = Db::open(t.dbPath(), test::kKey);
  auto hold = std::make_unique<Transaction>(*other);
  other->exec("insert into SDepartment(DName) values('另一个程序')");
  s.BitBtn1->click();
  ASSERT_EQ(prompt.errors.size(), 1);
  EXPECT_EQ(prompt.errors.back(), ui::BusyNotice::gaveUpMessage());
  EXPECT_TRUE(prompt.errors.back().contains("没有保存"));
  EXPECT_FALSE(prompt.errors.back().contains("locked"));
  EXPECT_EQ(notice.timesShown(), 1);
  EXPECT_TRUE(notice.lastText().contains("另一个程序正在写入数据库"))
      << notice.lastText().toStdString();
  EXPECT_FALSE(notice.waiting());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Everything is still on the screen; nothing was written.
  EXPECT_EQ(s.lines().cell(1, docs::ColName), "中性笔");
  EXPECT_EQ(s.lines().cell(1, docs::ColCount), "2");
  EXPECT_EQ(s.Edit2->text(), "张三");
  EXPECT_EQ(fieldInt(t.db().scalar("select count(*) from UOut_BS")), 0);

  hold->commit();
  hold.reset();
  s.BitBtn1->click();
  EXPECT_EQ(prompt.errors.size(), 1);
  EXPECT_EQ(prompt.messages.back().text, s.kind().entry.successMessage);
  EXPECT_EQ(fieldInt(t.db().scalar("select count(*) from UOut_BS")), 1);
  EXPECT_EQ(fieldInt(t.db().scalar("select WCount from UWare where SID=?", {main})), 10);
  t.db().setBusyWatcher({});
}

// A server silent for longer than any lock wait lasts is not another program writing: the notice
// says the server has not answered yet.
TEST(BusyNoticeText, AWaitBeyondAnyLockWaitSaysTheServerHasNotAnswered) {
  ui::BusyNotice notice(100);
  const Db::BusyWatcher watcher = notice.watcher();
  watcher.waiting(500);
  EXPECT_TRUE(notice.lastText().contains("另一个程序正在写入数据库"))
      << notice.lastText().toStdString();
  watcher.noAnswer(9000);
  EXPECT_TRUE(notice.lastText().startsWith("数据库服务器还没有回答"))
      << notice.lastText().toStdString();
  EXPECT_TRUE(notice.lastText().contains("已等待 9 秒"));
  EXPECT_EQ(notice.timesShown(), 1);
  watcher.ended();
  EXPECT_FALSE(notice.waiting());
}

TEST_F(EntryScreenTest, StockSearchNeedsTheStorageAndAStorageChoiceEmptiesTheLines) {
  StockScreen s(context, docs::Kind::WriteOff);
  s.show();
  QApplication::setActiveWindow(&s);
  EXPECT_EQ(s.windowTitle(), "报损出库单");
  EXPECT_EQ(s.Edit3->text(), "李四");  // the handler's default
  s.StringGrid1->setFocus();
  test::type(s.StringGrid1, "zxb");
  test::enter(s.StringGrid1);
  EXPECT_EQ(prompt.lastMessage(), "出库仓库 不能为空！请选择 出库仓库！");
  EXPECT_EQ(QApplication::focusWidget(), s.storage);

  s.storage->setKeyValue(QString::number(main));
  s.StringGrid1->setFocus();
  test::enter(s.StringGrid1);
  EXPECT_EQ(s.lines().cell(1, docs::ColName), "中性笔");
  EXPECT_EQ(s.lines().cell(1, s.kind().grid.stockColumn), "12");
  EXPECT_EQ(s.StringGrid1->currentColumn(), docs::ColCount);  // picked: on to 数量
  // The code of a picked line cannot be overtyped on an issue, only shortened.
  s.StringGrid1->setCurrentCell(1, docs::ColCode);
  test::type(s.StringGrid1, "9");
  EXPECT_EQ(s.lines().cell(1, docs::ColCode), "0001");

  // A stray Esc does not throw the document away.
  test::escape(s.StringGrid1);
  test::escape(&s);
  EXPECT_TRUE(s.isVisible());

  // Choosing a storage voids the lines picked in the other one.
  s.storage->setCurrentIndex(s.storage->findText("备用仓库"));
  emit s.storage->activated(s.storage->currentIndex());
  EXPECT_TRUE(s.lines().filledLines().empty());
}

TEST_F(EntryScreenTest, ReturnerChangeEmptiesTheLinesAndTheFinderShowsEvenEmpty) {
  StockScreen s(context, docs::Kind::Return);
  s.show();
  s.lines().setCell(1, docs::ColCode, "0001");
  s.lines().setCell(1, 9, "1");
  s.Edit2->setText("张三");
  EXPECT_TRUE(s.lines().filledLines().empty());
  prompt.dialogs.push_back([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "张三 借用 物品 查找");
    EXPECT_EQ(static_cast<FinderDialog*>(d)->DBGrid1->model()->rowCount(), 0);
    return 0;
  });
  s.myFindWP(1);
  EXPECT_TRUE(prompt.dialogs.empty());
}

// The loan's ten columns and their titles all show side by side at the window's own size, on a
// 1280×800 screen: walking to 归还天数 scrolls nothing away. Alt+X leaves the screen.
TEST_F(EntryScreenTest, EveryLoanColumnShowsAndAltXLeaves) {
  auto s = std::make_unique<StockScreen>(context, docs::Kind::Loan);
  s->show();
  QApplication::setActiveWindow(s.get());
  QApplication::processEvents();
  EXPECT_LE(s->frameGeometry().width(), 1280);
  EXPECT_LE(s->frameGeometry().height(), 800);
  LineGrid* grid = s->StringGrid1;
  QHeaderView* header = grid->horizontalHeader();
  grid->setFocus();
  grid->setCurrentCell(1, docs::ColReturnDays);
  for (int c = 0; c <= docs::ColReturnDays; ++c) {
    EXPECT_GE(grid->columnViewportPosition(c), 0) << c;
    EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
        << c;
    EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << c;
  }
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);

  test::alt(grid, Qt::Key_X);  // the button's mnemonic presses it a moment later
  EXPECT_TRUE(QTest::qWaitFor([&] { return !s->isVisible(); }, 2000));
  EXPECT_EQ(s->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace rx::ui
