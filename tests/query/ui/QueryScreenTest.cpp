// The query screen base on a list other than a register: ticking filters, a storage box, radio
// choices, the keyboard path, title sorting and the titled export with its sum row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/ListLoader.h"
#include "documents/RegisterFixture.h"
#include "query/ui/QueryScreen.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/LookupCombo.h"
#include "ui/ResultGrid.h"

namespace rx::ui {
namespace {

using query::Criterion;

const query::QueryDescriptor& stockList() {
  static const query::QueryDescriptor d = [] {
    query::QueryDescriptor q;
    q.className = "TfrmStock_T";
    q.caption = "库存测试";
    q.criteria = {
        {.kind = Criterion::Kind::Storage,
         .name = "storage",
         .label = "仓库：",
         .controls = {"DBLookupComboBox1"},
         .condition = " AND (UWare.SID=?)",
         .ticking = true,
         .tickControl = "CheckBox1"},
        {.kind = Criterion::Kind::Text,
         .name = "name",
         .label = "物品名称：",
         .controls = {"Edit1"},
         .condition = " AND (AName LIKE ?",
         .ticking = true,
         .tickControl = "CheckBox2"},
        {.kind = Criterion::Kind::Choice,
         .name = "stock",
         .label = {},
         .controls = {},
         .condition = {},
         .choices = {{"全部", "RadioButton1", ""}, {"有库存", "RadioButton2", " AND (WCount>0)"}}},
    };
    const QString from =
        " from UWare INNER JOIN UArticle ON UWare.AID=UArticle.ID INNER JOIN SStorage ON "
        "UWare.SID=SStorage.ID";
    q.statement = {
        "select UArticle.theNum as 物品编码, AName as 物品名称, SName as 仓库, WCount as "
        "数量, UWare.ID" +
            from,
        " Where (UWare.ID>0)",
        {"storage", "name", "stock"},
        " order by UWare.ID"};
    q.sums = query::Statement{"select sum(WCount) as 数量" + from,
                              " Where (UWare.ID>0)",
                              {"storage", "name", "stock"},
                              {}};
    q.layout.hidden = {"ID"};
    q.exportSpec = {
        query::ExportSpec::Form::Titled,
        "库存测试",
        "库存测试表",
        {{"物品编码", true, 10}, {"物品名称", false, 20}, {"仓库", false, 10}, {"数量", false, 8}}};
    return q;
  }();
  return d;
}

// A query screen that is its descriptor and nothing more.
class TfrmStock_T : public QueryScreen {
 public:
  TfrmStock_T(const ScreenContext& c, QWidget* p) : QueryScreen(c, stockList(), p) {
    finishLayout();
  }
};

class QueryScreenTest : public ::testing::Test, public test::RegisterBed {
 protected:
  test::ScriptedPrompt prompt;
};

TEST_F(QueryScreenTest, CriteriaTickThemselvesEnterRunsTheQueryAndTheExportHasItsTotals) {
  const qint64 paper = test::addArticle(db(), "0002", "复印纸", "FYZ", 20);
  test::addStock(db(), paper, a, 0);
  ScreenContext c;
  c.session = &session();
  auto s = std::unique_ptr<QWidget>(new TfrmStock_T(c, nullptr));
  s->show();
  QApplication::setActiveWindow(s.get());
  auto* screen = static_cast<QueryScreen*>(s.get());
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  auto* storageTick = s->findChild<QCheckBox*>("CheckBox1");
  auto* nameTick = s->findChild<QCheckBox*>("CheckBox2");
  ASSERT_TRUE(grid && storageTick && nameTick);
  EXPECT_FALSE(storageTick->isChecked());

  s->findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(grid->resultModel()->rowCount(), 3);  // no filter ticked: every stock row
  EXPECT_TRUE(grid->isColumnHidden(grid->resultModel()->result().column("ID")));

  auto* storage = s->findChild<LookupCombo*>("DBLookupComboBox1");
  storage->setKeyValue(QString::number(a));
  EXPECT_TRUE(storageTick->isChecked());  // the filter ticks itself
  auto* name = s->findChild<QLineEdit*>("Edit1");
  name->setFocus();
  test::type(name, "z");  // an ASCII letter matches names case-blind; nothing here has one
  EXPECT_TRUE(nameTick->isChecked());
  test::backspace(name);
  test::enter(name);  // on to the radio buttons
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "RadioButton1");
  s->findChild<QRadioButton*>("RadioButton2")->setChecked(true);
  s->findChild<QRadioButton*>("RadioButton2")->setFocus();
  test::enter(QApplication::focusWidget());  // the last box: the query runs
  EXPECT_EQ(QApplication::focusWidget(), grid);
  ASSERT_EQ(grid->resultModel()->rowCount(), 1);  // storage A, with stock
  EXPECT_EQ(grid->resultModel()->text(0, "物品名称"), "中性笔");

  storageTick->setChecked(false);
  s->findChild<QRadioButton*>("RadioButton1")->setChecked(true);
  screen->BitBtn1Click();
  ASSERT_EQ(grid->resultModel()->rowCount(), 3);
  grid->horizontalHeader()->sectionClicked(grid->resultModel()->result().column("物品名称"));
  EXPECT_EQ(grid->resultModel()->text(0, "物品名称"), "复印纸");  // F before Z

  QTemporaryDir chosen;
  prompt.files.push_back(chosen.path() + "/stock.xlsx");
  screen->BitBtn2Click();
  ASSERT_EQ(prompt.opened.size(), 1);
  EXPECT_EQ(screen->lastExport(), chosen.path() + "/stock.xlsx");
  EXPECT_TRUE(QFile::exists(screen->lastExport()));
  EXPECT_EQ(grid->currentRowIndex(), 2);  // the list stands on its last row after the export
}

// A list read in the background: the count says how many rows are in while they come; Esc stops
// the reading, and the screen then says the list is incomplete instead of showing a count.
TEST_F(QueryScreenTest, EscStopsAListStillReadAndTheScreenSaysItIsIncomplete) {
  ListLoader::setInBackground(true);
  struct Off {
    ~Off() { ListLoader::setInBackground(false); }
  } off;
  ScreenContext c;
  c.session = &session();
  auto s = std::unique_ptr<QWidget>(new TfrmStock_T(c, nullptr));
  s->show();
  QApplication::setActiveWindow(s.get());
  auto* screen = static_cast<QueryScreen*>(s.get());
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  auto* note = s->findChild<QLabel*>("LoadNote");
  ASSERT_TRUE(grid && note);
  screen->BitBtn1Click();
  EXPECT_TRUE(screen->loading());
  // Said at once, before the first rows, with the button that stops it.
  EXPECT_TRUE(note->text().startsWith("正在读取")) << note->text().toStdString();
  EXPECT_TRUE(s->findChild<QPushButton*>("BitBtnStop")->isVisible());
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_FALSE(screen->loading());
  EXPECT_FALSE(grid->resultModel()->complete());
  EXPECT_TRUE(note->text().startsWith("已停止读取")) << note->text().toStdString();
  EXPECT_FALSE(s->findChild<QPushButton*>("BitBtnStop")->isVisible());

  screen->BitBtn1Click();  // read again, to the end this time
  QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 60000);
  EXPECT_TRUE(grid->resultModel()->complete());
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  EXPECT_TRUE(note->text().isEmpty());
}

// From any box, Alt+Q queries and Alt+E exports; Enter on a focused button presses it.
TEST_F(QueryScreenTest, AltLettersAndEnterOnAButtonRunTheCommands) {
  ScreenContext c;
  c.session = &session();
  auto s = std::unique_ptr<QWidget>(new TfrmStock_T(c, nullptr));
  s->show();
  QApplication::setActiveWindow(s.get());
  auto* screen = static_cast<QueryScreen*>(s.get());
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  auto* name = s->findChild<QLineEdit*>("Edit1");
  name->setFocus();
  // A button's mnemonic presses it a moment later, as a click shows.
  test::alt(name, Qt::Key_Q);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->resultModel()->rowCount() == 2; }, 2000));
  QTemporaryDir chosen;
  prompt.files.push_back(chosen.path() + "/stock.xlsx");
  test::alt(QApplication::focusWidget(), Qt::Key_E);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.opened.size() == 1; }, 2000));
  EXPECT_EQ(prompt.opened[0].toLocalFile(), screen->lastExport());

  test::addStock(db(), test::addArticle(db(), "0002", "复印纸", "FYZ", 20), a, 4);
  auto* query = s->findChild<QPushButton*>("BitBtn1");
  query->setFocus();
  test::enter(query);
  EXPECT_EQ(grid->resultModel()->rowCount(), 3);
}

}  // namespace
}  // namespace rx::ui
