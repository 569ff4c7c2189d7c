/*
 * Tests for LineModel, the grid of document lines; each test builds a model from one document
 * kind's description and checks it through cell reads and writes. They cover the column titles and
 * widths and the 99 fixed numbered lines, which keys a cell accepts, the amount worked out on key
 * release, which lines count as filled, and where Enter moves the cursor. The kind decides which
 * columns are visible and where the hidden article id sits: column 9 for most kinds, 10 for Loan.
 */
#include <gtest/gtest.h>

#include "documents/LineModel.h"
#include "support/KindNames.h"

namespace rx::docs {
namespace {

// Each model is built from its kind's shared description, and the tests read grid.articleIdColumn
// from it rather than assuming a column number.
const DocumentKind& kindOf(Kind k) { return documentKind(k); }

TEST(LineModel, NinetyNineNumberedLinesWithTheVisibleColumnsAndWidths) {
  LineModel purchase(kindOf(Kind::Purchase));
  EXPECT_EQ(purchase.visibleColumns(), 9);
  QStringList titles;
  QList<int> widths;
  for (int c = 0; c < purchase.visibleColumns(); ++c) {
    titles << purchase.title(c);
    widths << purchase.width(c);
  }
  EXPECT_EQ(titles.join(' '), "序号 物品编码 物品名称 规格 单位 单价 数量 金额 备注");
  EXPECT_EQ(widths, (QList<int>{30, 100, 200, 80, 60, 60, 60, 80, 80}));
  EXPECT_EQ(purchase.cell(1, ColNo), "1");
  EXPECT_EQ(purchase.cell(99, ColNo), "99");
  EXPECT_EQ(purchase.cell(100, ColNo), "");
  EXPECT_EQ(purchase.title(9), "");  // the article id column is hidden

  LineModel loan(kindOf(Kind::Loan));
  // Loan shows 归还天数 as a tenth column, which moves its hidden article id to column 10.
  EXPECT_EQ(loan.visibleColumns(), 10);
  EXPECT_EQ(loan.title(ColReturnDays), "归还天数");
  EXPECT_EQ(loan.width(ColRemark), 90);
  EXPECT_EQ(loan.width(ColReturnDays), 60);
}

TEST(LineModel, KeyFilterFollowsTheScreenAndWhetherTheLineHasAnArticle) {
  struct Case {
    Kind kind;
    int column;
    char c;
    bool picked;  // the line has an article id
    bool accepted;
  };
  const Case cases[] = {
      // Purchase: everything may be typed but 单价 and 数量 take digits and the point.
      {Kind::Purchase, ColCode, 'a', true, true},
      {Kind::Purchase, ColName, 'x', true, true},
      {Kind::Purchase, ColPrice, '7', false, true},
      {Kind::Purchase, ColPrice, '.', false, true},
      {Kind::Purchase, ColPrice, 'e', false, false},
      {Kind::Purchase, ColPrice, '-', false, false},
      {Kind::Purchase, ColCount, 'x', false, false},
      {Kind::Purchase, ColAmount, '5', false, false},
      {Kind::Purchase, ColAmount, '\b', false, true},
      {Kind::Purchase, ColRemark, '#', false, true},
      {Kind::Purchase, ColNo, '1', false, false},
      {Kind::Purchase, 9, '1', false, false},  // hidden cells take nothing
      // Request: picked cells can only be shortened.
      {Kind::Request, ColName, 'x', false, false},
      {Kind::Request, ColName, '\b', false, true},
      {Kind::Request, ColPrice, '5', false, false},
      {Kind::Request, ColCount, '5', false, true},
      // Issues: the code is locked once the line has an article.
      {Kind::Requisition, ColCode, 'a', false, true},
      {Kind::Requisition, ColCode, 'a', true, false},
      {Kind::Requisition, ColCode, '\b', true, true},
      {Kind::Requisition, ColCode, '\r', true, true},
      {Kind::Return, ColCode, 'a', true, false},
      // Loan: 归还天数 takes whole days only.
      {Kind::Loan, ColReturnDays, '7', true, true},
      {Kind::Loan, ColReturnDays, '.', true, false},
      {Kind::Requisition, ColReturnDays, '7', true, false},  // no such column there
  };
  for (const Case& c : cases) {
    LineModel m(kindOf(c.kind));
    if (c.picked) m.setCell(3, m.kind().grid.articleIdColumn, "12");
    // The failure message names the kind's entry class, the column and the key, so a failing row
    // of the table can be found.
    EXPECT_EQ(m.acceptsKey(3, c.column, QLatin1Char(c.c)), c.accepted)
        << m.kind().entry.entryClass.toStdString() << " column " << c.column << " char '" << c.c
        << "'";
  }
}

TEST(LineModel, KeyReleaseComputesTheAmountInShortestFormAndAnEmptyCodeEmptiesTheLine) {
  LineModel m(kindOf(Kind::Requisition));
  struct Case {
    const char* price;
    const char* count;
    const char* amount;
  };
  // Prices or counts that are not numbers ("1..2", "", "abc") give "0". 0.1 × 3 gives "0.3" and
  // 1234.5 × 1000 gives "1234500", which shows the shortest form without an exponent.
  for (const Case& c : {Case{"2.5", "3", "7.5"}, Case{"0.1", "3", "0.3"}, Case{"12", "2", "24"},
                        Case{"1..2", "3", "0"}, Case{"", "3", "0"}, Case{"4", "abc", "0"},
                        Case{"1234.5", "1000", "1234500"}}) {
    // The code is set on every pass, because an empty code would clear the line instead of
    // computing its amount.
    m.setCell(2, ColCode, "0001");
    m.setCell(2, ColPrice, c.price);
    m.setCell(2, ColCount, c.count);
    m.keyReleased(2);
    EXPECT_EQ(m.cell(2, ColAmount), c.amount) << c.price << " x " << c.count;
  }
  // Deleting the code deletes the line, hidden cells included; other lines stay.
  for (int col = ColName; col < kCellsPerLine; ++col) m.setCell(2, col, "x");
  m.setCell(3, ColCode, "0002");
  m.setCell(2, ColCode, "");
  int changed = 0;
  // The slot is connected only after the setup writes, so `changed` counts just the one emission
  // from keyReleased.
  QObject::connect(&m, &LineModel::linesChanged, [&](int first, int last) {
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    ++changed;
  });
  m.keyReleased(2);
  for (int col = ColCode; col < kCellsPerLine; ++col) EXPECT_EQ(m.cell(2, col), "") << col;
  // Clearing the line keeps its number cell.
  EXPECT_EQ(m.cell(2, ColNo), "2");
  EXPECT_EQ(m.cell(3, ColCode), "0002");
  EXPECT_EQ(changed, 1);
}

TEST(LineModel, FilledLinesArticleIdsAndEmptyingAll) {
  LineModel purchase(kindOf(Kind::Purchase));
  purchase.setCell(2, ColCode, "NEW1");  // typed, never matched: still a line of the purchase
  purchase.setCell(5, ColCode, "0003");
  purchase.setCell(5, 9, "30");
  purchase.setCell(7, ColCode, "0001");
  purchase.setCell(7, 9, "10");
  EXPECT_EQ(purchase.filledLines(), (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(purchase.articleIdsInUse(), (QStringList{"30", "10"}));

  LineModel issue(kindOf(Kind::Requisition));
  issue.setCell(2, ColCode, "typed");  // search text only: not a line of an issue
  issue.setCell(4, ColCode, "0001");
  issue.setCell(4, 9, "10");
  EXPECT_EQ(issue.filledLines(), (std::vector<int>{4}));

  LineModel loan(kindOf(Kind::Loan));
  loan.setCell(1, ColReturnDays, "7");  // column 9 is 归还天数 there, the id is in 10
  EXPECT_FALSE(loan.hasArticle(1));
  loan.setCell(1, 10, "10");
  EXPECT_EQ(loan.articleIdsInUse(), QStringList{"10"});

  purchase.clearAll();
  EXPECT_TRUE(purchase.filledLines().empty());
  // clearAll keeps the line numbers but empties the hidden id column too.
  EXPECT_EQ(purchase.cell(7, ColNo), "7");
  EXPECT_EQ(purchase.cell(7, 9), "");
}

TEST(LineModel, EnterMovesTheCursorByTheScreensRule) {
  struct Case {
    Kind kind;
    bool code;
    bool article;
    Cell from;
    std::optional<Cell> to;
  };
  const Case cases[] = {
      {Kind::Purchase, true, false, {4, ColCode}, Cell{4, ColPrice}},
      {Kind::Purchase, true, false, {4, ColPrice}, Cell{4, ColCount}},
      {Kind::Purchase, true, false, {4, ColCount}, Cell{5, ColCode}},
      {Kind::Purchase, true, false, {4, ColName}, std::nullopt},
      {Kind::Purchase, false, false, {4, ColCode}, std::nullopt},
      {Kind::Requisition, true, true, {4, ColCode}, Cell{4, ColCount}},
      {Kind::Requisition, true, true, {4, ColCount}, Cell{5, ColCode}},
      {Kind::Requisition, true, true, {4, ColPrice}, std::nullopt},
      {Kind::Requisition, true, false, {4, ColCode}, std::nullopt},  // nothing found yet
      {Kind::Requisition, true, true, {99, ColCount}, Cell{99, ColCode}},
  };
  for (const Case& c : cases) {
    LineModel m(kindOf(c.kind));
    if (c.code) m.setCell(c.from.line, ColCode, "0001");
    if (c.article) m.setCell(c.from.line, m.kind().grid.articleIdColumn, "1");
    const auto to = m.enterMove(c.from);
    // This is an ASSERT so that `to->` below is never used when one side has no value.
    ASSERT_EQ(to.has_value(), c.to.has_value()) << c.from.line << "," << c.from.column;
    if (to) {
      EXPECT_EQ(to->line, c.to->line);
      EXPECT_EQ(to->column, c.to->column);
    }
  }
}

}  // namespace
}  // namespace rx::docs
