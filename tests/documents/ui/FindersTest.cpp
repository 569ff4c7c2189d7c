/*
 * Tests the finder dialogs: the article finder's keys and mouse picks, its row colours and title
 * sorting, the column layout of the stock and loan finders, and the person finder attached to a
 * line edit. The fixture seeds three articles and two suppliers into a test database. articles()
 * builds a shown article finder whose pick callback appends the chosen 物品编码 to picked, so tests
 * check what was picked by reading that list. Person finder tests queue handlers in prompt.dialogs
 * that act on each finder dialog the code opens and return its result.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <memory>

#include "documents/DocFixtures.h"
#include "documents/FinderQueries.h"
#include "documents/ui/PersonBoxes.h"
#include "documents/ui/TfrmFind.h"
#include "documents/ui/TfrmFindArticle.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"

namespace rx::docs {
namespace {

class FindersTest : public ::testing::Test {
 protected:
  // The articles are added out of code order, so the row order the finder shows comes from its
  // query, not from insertion or code: 0002 comes before 0001.
  void SetUp() override {
    test::addArticle(db(), "0002", "打印纸", "DYZ", 25, "办公用品", "A4", "包");
    test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5, "办公用品", "0.5mm", "支");
    test::addArticle(db(), "0003", "插线板", "CXB", 45, "电器", "5m", "个");
    test::addSupplier(db(), "东方文具", "DFWJ");
    test::addSupplier(db(), "西部电器", "XBDQ");
  }
  Db& db() { return t.db(); }
  // A finder of the purchase receipt with every article, whose pick is recorded.
  std::unique_ptr<ui::FinderDialog> articles() {
    // An empty search text and an empty list give every article. The callback records the picked
    // row's code, which is the only sign a pick happened.
    auto f = std::unique_ptr<ui::FinderDialog>(ui::makeArticleFinder(
        docs::Finder::Articles, "物品 查找", findArticle6(db(), "", {}),
        [this](const ui::FinderDialog::Row& row) { picked << row("物品编码"); }, nullptr));
    // Shown and activated so that the key and mouse helpers reach the grid, which takes the focus
    // when shown.
    f->show();
    QApplication::setActiveWindow(f.get());
    return f;
  }
  // Grabs the grid's viewport and samples two pixels inside the top-left corner of the row's first
  // cell, which shows the row's painted background.
  QColor pixel(ui::FinderDialog& f, int row) {
    const QImage image = f.DBGrid1->viewport()->grab().toImage();
    const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(row, 0));
    return image.pixelColor(cell.left() + 2, cell.top() + 2);
  }

  test::TestDb t;
  test::ScriptedPrompt prompt;
  QStringList picked;
};

TEST_F(FindersTest, EnterOrDoubleClickPicksEscClosesOtherKeysDoNothing) {
  auto f = articles();
  EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);  // FormShow puts the focus in the grid
  // The ▶ marker is the vertical header text of the row Enter would pick.
  const auto indicated = [&](int row) {
    return f->DBGrid1->model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
  };
  EXPECT_EQ(indicated(0), "▶");  // the row indicator marks the row Enter picks
  // Typed letters neither pick nor close the finder.
  test::type(f->DBGrid1, "a1");
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(picked.isEmpty());
  test::press(f->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(indicated(0), "");
  EXPECT_EQ(indicated(1), "▶");
  // After one Down the marker is on row 1, so Enter picks 0001, the second row of the sorted list.
  test::enter(f->DBGrid1);
  // 办公用品 first, its names in pinyin order: 打印纸 (0002), 中性笔 (0001); then 电器.
  EXPECT_EQ(picked, QStringList{"0001"});
  EXPECT_EQ(f->result(), QDialog::Accepted);

  // A fresh finder. Double-clicking the second column of row 2 picks that row's article, 0003.
  auto g = articles();
  const QRect cell = g->DBGrid1->visualRect(g->DBGrid1->model()->index(2, 1));
  test::doubleClick(g->DBGrid1->viewport(), cell.center());
  EXPECT_EQ(picked.last(), "0003");

  auto h = articles();
  // Esc rejects without a pick, so picked still holds only the two earlier codes.
  test::escape(h->DBGrid1);
  EXPECT_EQ(h->result(), QDialog::Rejected);
  EXPECT_FALSE(h->isVisible());
  EXPECT_EQ(picked.size(), 2);
}

TEST_F(FindersTest, RowsAlternatePaleGreenAndTooltipColourSelectionKeepsItsOwn) {
  auto f = articles();
  f->DBGrid1->selectRow(0);
  // Row 0 is selected, so only rows 1 and 2 show the alternating colours: 2 is pale green, 1 is
  // rowColour(1), and the selected row keeps the selection colour.
  EXPECT_EQ(pixel(*f, 2), QColor(191, 255, 223));           // record 3
  EXPECT_EQ(pixel(*f, 1), ui::FinderDialog::rowColour(1));  // record 2
  EXPECT_NE(ui::FinderDialog::rowColour(1), QColor(191, 255, 223));
  EXPECT_NE(pixel(*f, 0), QColor(191, 255, 223));  // selected
}

TEST_F(FindersTest, TitleClickSortsInMemoryAndThePickFollowsTheSortExceptOnTheSupplierFinder) {
  auto f = articles();
  QHeaderView* header = f->DBGrid1->horizontalHeader();
  const auto clickTitle = [&](ui::FinderDialog& d, int column) {
    QHeaderView* hv = d.DBGrid1->horizontalHeader();
    test::click(hv->viewport(), QPoint(hv->sectionViewportPosition(column) + 5, 5));
  };
  // Column 5 is 单价. The first click sorts 2.5, 25, 45 and the second reverses it, so 45 is on top.
  clickTitle(*f, 5);  // 单价 ascending: 2.5, 25, 45
  EXPECT_EQ(f->DBGrid1->resultModel()->text(0, "单价"), "2.5");
  clickTitle(*f, 5);  // then descending
  EXPECT_EQ(f->DBGrid1->resultModel()->text(0, "单价"), "45");
  // The title of the sorted column turns blue.
  EXPECT_EQ(
      header->model()->headerData(5, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
      QColor(Qt::blue));
  // After the descending sort row 0 holds the 45 article, so the pick is 0003 and not the article
  // first in query order.
  f->DBGrid1->selectRow(0);
  test::enter(f->DBGrid1);
  EXPECT_EQ(picked, QStringList{"0003"});

  QString id;
  // The supplier finder returns its hidden FindID column. Clicking its title twice leaves it
  // unsorted, and row 0 keeps the same supplier.
  TfrmFind suppliers(db(), "", [&](const ui::FinderDialog::Row& row) { id = row("FindID"); });
  suppliers.show();
  EXPECT_EQ(suppliers.windowTitle(), "供应商 查找");
  EXPECT_TRUE(suppliers.DBGrid1->isColumnHidden(0));
  EXPECT_EQ(suppliers.DBGrid1->columnWidth(1), 200);
  const QString first = suppliers.DBGrid1->resultModel()->text(0, "商家名称");
  clickTitle(suppliers, 1);
  clickTitle(suppliers, 1);
  EXPECT_EQ(suppliers.DBGrid1->resultModel()->sortColumn(), -1);
  EXPECT_EQ(suppliers.DBGrid1->resultModel()->text(0, "商家名称"), first);
}

TEST_F(FindersTest, StockAndReturnFindersHideTheirKeysAndSizeTheirColumns) {
  const qint64 store = test::addStorage(db(), "主仓库");
  // Gives each article 5 in the new storage, so the stock finder lists all three.
  db().exec("insert into UWare(AID,WCount,SID) select ID, 5, ? from UArticle", {store});
  std::unique_ptr<ui::FinderDialog> stock(ui::makeArticleFinder(
      docs::Finder::Stock, "主仓库 物品 查找", findArticle7(db(), "", store, {}), {}, nullptr));
  EXPECT_EQ(stock->windowTitle(), "主仓库 物品 查找");
  EXPECT_EQ(stock->DBGrid1->model()->rowCount(), 3);
  EXPECT_TRUE(stock->DBGrid1->isColumnHidden(7));  // AID
  EXPECT_EQ(stock->DBGrid1->columnWidth(6), 80);   // 库存数量

  // 张三 has no loans here: the grid is empty but still laid out.
  std::unique_ptr<ui::FinderDialog> loans(
      ui::makeArticleFinder(docs::Finder::LoanLines, "张三 借用 物品 查找",
                            findArticle4(db(), "", "张三", {}), {}, nullptr));
  // At least the set widths, each title whole, and every column in sight on a 1280×800 screen,
  // 仓库名称 and 已归还数 included.
  const QList<int> widths{100, 100, 200, 100, 60, 60, 60, 60, 80};
  ui::ResultGrid* grid = loans->DBGrid1;
  loans->show();
  QApplication::processEvents();
  EXPECT_LE(loans->frameGeometry().width(), 1280);
  for (int c = 0; c < 9; ++c) {
    EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_GE(grid->columnWidth(c), widths[c]) << c;
    EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
        << c;
  }
  // Columns 9 to 12 are hidden.
  for (int c = 9; c < 13; ++c) EXPECT_TRUE(grid->isColumnHidden(c)) << c;
  EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(FindersTest, PersonFinderFillsTheBoxAndTheDepartmentOfApplicantBoxesOnly) {
  test::addPerson(db(), "001", "采购部", "张三", "ZS");
  test::addPerson(db(), "002", "办公室", "张三丰", "ZSF");
  QWidget screen;
  auto* recipient = new QLineEdit(&screen);
  auto* handler = new QLineEdit(&screen);
  auto* department = new QLabel(&screen);
  const DocumentKind& issue = documentKind(Kind::Requisition);
  // Both boxes share one department label: persons[0] is the applicant box with a department,
  // persons[1] the handler box.
  ui::attachPersonFinder(recipient, db(), issue.entry.persons[0], department);
  ui::attachPersonFinder(handler, db(), issue.entry.persons[1], department);
  EXPECT_EQ(recipient->toolTip(), "录入姓名拼音首字母，按回车");
  EXPECT_EQ(recipient->maxLength(), 20);
  screen.show();

  // Stands in for the modal run: selects row 0 and calls myLoad to accept, then returns the
  // dialog's result.
  prompt.dialogs.push_back([](QDialog* d) {
    auto* f = static_cast<ui::FinderDialog*>(d);
    EXPECT_EQ(f->findChild<QLabel*>("Label1")->text(), "frmOut_LY.Edit2.Text");
    // Both 张三 and 张三丰 match zs, so both are listed even though a single match could have been
    // taken directly.
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 2);  // no single-match shortcut here
    f->DBGrid1->selectRow(0);  // 办公室 张三丰 (persons come by department, then name)
    f->myLoad();
    return d->result();
  });
  recipient->setText("zs");
  test::enter(recipient);
  EXPECT_EQ(recipient->text(), "张三丰");
  EXPECT_EQ(department->text(), "办公室");

  prompt.dialogs.push_back([](QDialog* d) {
    auto* f = static_cast<ui::FinderDialog*>(d);
    f->DBGrid1->selectRow(1);  // 采购部 张三
    f->myLoad();
    return d->result();
  });
  // The upper-case letters still find both persons. A double click opens the finder just as Enter
  // does.
  handler->setText("ZS");
  test::doubleClick(handler, handler->rect().center());
  EXPECT_EQ(handler->text(), "张三");
  EXPECT_EQ(department->text(), "办公室");  // the handler's pick leaves the department alone

  // A name typed by hand is no person the finder gave: the department of the earlier pick goes,
  // on every screen whose person box has one.
  test::type(recipient, "李");
  EXPECT_EQ(recipient->text(), "张三丰李");
  EXPECT_EQ(department->text(), "");
  // For each screen whose applicant box has a department: writing the box from code keeps the
  // department, but one typed key clears it.
  for (const Kind kind : {Kind::Requisition, Kind::Loan, Kind::Request}) {
    const PersonBox& applicant = documentKind(kind).entry.persons[0];
    ASSERT_FALSE(applicant.departmentLabel.isEmpty());
    QLineEdit box(&screen);
    ui::attachPersonFinder(&box, db(), applicant, department);
    department->setText("办公室");
    box.setText("张三");  // a pick or a taken-over request writes the box: the department stays
    EXPECT_EQ(department->text(), "办公室");
    test::type(&box, "x");
    EXPECT_EQ(department->text(), "") << applicant.control.toStdString();
  }
}

}  // namespace
}  // namespace rx::docs
