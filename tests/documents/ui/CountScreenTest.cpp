// The count's entry screen driven from the keyboard as a storekeeper would: from 生成盘点表 down
// the counted column, an article added by its code, to 过账.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "documents/DocFixtures.h"
#include "documents/kinds/ui/TfrmPD_In.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/LookupCombo.h"
#include "ui/ScanKeys.h"

namespace rx::ui {
namespace {

class CountScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session(), "0", "李四");
    t.session().myUserName = "管理员";
    t.session().myLoginDate = "2024-03-10";
    storage = test::addStorage(t.db(), "主仓库");
    pen = test::addArticle(t.db(), "0001", "中性笔", "ZXB", 2.5);
    ruler = test::addArticle(t.db(), "0002", "直尺", "ZC", 3);
    glue = test::addArticle(t.db(), "0003", "胶水", "JS", 4);
    test::addStock(t.db(), pen, storage, 12);
    test::addStock(t.db(), ruler, storage, 5);
    test::addPerson(t.db(), "001", "办公室", "张三", "ZS");
    context.session = &t.session();
  }
  double stock(qint64 article) {
    return t.db()
        .scalar("select coalesce(sum(WCount),0) from UWare where AID=? and SID=?",
                {article, storage})
        .toDouble();
  }
  // Types into the cell the grid stands on and ends it with Enter (the editor hands its text
  // over once the events are processed).
  void typeCell(QWidget* grid, const QString& text) {
    test::type(grid, text);
    test::enter(grid);
    QApplication::processEvents();
  }
  test::TestDb t;
  test::ScriptedPrompt prompt;
  ScreenContext context;
  qint64 storage = 0, pen = 0, ruler = 0, glue = 0;
};

TEST_F(CountScreenTest, FromTheSheetToPostingWithTheKeyboard) {
  TfrmPD_In s(context);
  s.show();
  QApplication::setActiveWindow(&s);
  ASSERT_EQ(QApplication::focusWidget(), s.DBLookupComboBox1);
  s.DBLookupComboBox1->setKeyValue(QString::number(storage));
  test::enter(&s);  // on to 盘点人
  ASSERT_EQ(QApplication::focusWidget(), s.Edit2);
  s.Edit2->setText("张三");
  for (int i = 0; i < 4 && QApplication::focusWidget() != s.BitBtn3; ++i)
    test::press(&s, Qt::Key_Tab, "\t");
  ASSERT_EQ(QApplication::focusWidget(), s.BitBtn3);
  test::enter(&s);  // 生成盘点表
  ASSERT_EQ(s.sheet().lines.size(), 2u);
  ASSERT_EQ(QApplication::focusWidget(), s.StringGrid1);
  EXPECT_EQ(s.StringGrid1->currentColumn(), docs::count::ColCounted);

  typeCell(s.StringGrid1, "10");  // pens: 2 missing
  EXPECT_EQ(s.StringGrid1->currentRow(), 1);
  typeCell(s.StringGrid1, "5");  // rulers: as booked
  // On the empty line: glue found on the shelf, added by its code, then counted.
  EXPECT_EQ(s.StringGrid1->currentRow(), 2);
  EXPECT_EQ(s.StringGrid1->currentColumn(), docs::count::ColCode);
  typeCell(s.StringGrid1, "0003");
  ASSERT_EQ(s.sheet().lines.size(), 3u);
  EXPECT_EQ(s.StringGrid1->currentColumn(), docs::count::ColCounted);
  typeCell(s.StringGrid1, "7");
  // A code already on the sheet jumps to its line.
  typeCell(s.StringGrid1, "0001");
  EXPECT_EQ(s.StringGrid1->currentRow(), 0);
  EXPECT_EQ(s.StringGrid1->item(0, docs::count::ColDiff)->text(), "-2");

  prompt.answers = {true};
  test::press(&s, Qt::Key_Tab, "\t");  // out of the grid
  s.BitBtn5->setFocus();
  test::enter(&s);  // 过账
  EXPECT_EQ(prompt.lastMessage(), docs::count::kPostedMessage);
  EXPECT_EQ(stock(pen), 10);
  EXPECT_EQ(stock(ruler), 5);
  EXPECT_EQ(stock(glue), 7);
  EXPECT_TRUE(s.sheet().posted);
  EXPECT_FALSE(s.BitBtn1->isEnabled());
}

TEST_F(CountScreenTest, ACountedFigureBelowZeroIsRefusedAtEntry) {
  t.session().settings.theFKC = false;
  TfrmPD_In s(context);
  s.show();
  QApplication::setActiveWindow(&s);
  s.DBLookupComboBox1->setKeyValue(QString::number(storage));
  s.generate();
  typeCell(s.StringGrid1, "-1");
  EXPECT_NE(prompt.lastMessage().indexOf("不能小于0"), -1) << prompt.lastMessage().toStdString();
  EXPECT_FALSE(s.sheet().lines[0].counted.has_value());
  EXPECT_EQ(s.StringGrid1->item(0, docs::count::ColCounted)->text(), "");
}

// A label scanned while the cursor stands on a counted figure is a code, not a figure: the
// cursor goes to that article's line, and "n*code" gives the line its figure.
TEST_F(CountScreenTest, ALabelScannedOnACountedFigureGoesToItsLine) {
  qint64 now = 1000;
  const ScanKeys::Clock saved = ScanKeys::clock();
  ScanKeys::clock() = [&now] { return now; };
  const auto scan = [&](QWidget* grid, const QString& text) {
    for (const QChar c : text) {
      now += 5;
      test::press(grid, test::keyFor(c), QString(c));
    }
    test::enter(grid);
    QApplication::processEvents();
  };
  TfrmPD_In s(context);
  s.show();
  QApplication::setActiveWindow(&s);
  s.DBLookupComboBox1->setKeyValue(QString::number(storage));
  s.generate();
  ASSERT_EQ(s.StringGrid1->currentRow(), 0);
  scan(s.StringGrid1, "0002");
  EXPECT_EQ(s.StringGrid1->currentRow(), 1);
  EXPECT_EQ(s.StringGrid1->currentColumn(), docs::count::ColCounted);
  EXPECT_FALSE(s.sheet().lines[0].counted.has_value());
  EXPECT_TRUE(prompt.messages.empty());
  scan(s.StringGrid1, "4*0001");
  EXPECT_EQ(s.sheet().lines[0].counted, 4);
  ScanKeys::clock() = saved;
}

}  // namespace
}  // namespace rx::ui
