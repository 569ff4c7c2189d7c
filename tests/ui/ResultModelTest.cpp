/*
 * Checks ResultModel's in-memory sort on a title click: the first toggle sorts ascending and the
 * second descending. The sorted column's title is bold, red when ascending and blue when
 * descending, while an unsorted title has no font set. A fresh result clears the sort but keeps
 * the hidden columns hidden. The file also repeats the grid and row checks of the sorted-view
 * tests.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QFont>

#include "ui/ResultModel.h"

namespace rx::ui {
namespace {

ResultSet sample() {
  ResultSet rs;
  rs.columns = {"ID", "物品名称", "数量"};
  rs.rows = {{qlonglong(1), "乙", 10.0}, {qlonglong(2), "甲", 2.5}, {qlonglong(3), "丙", 100.0}};
  return rs;
}

TEST(ResultModel, TitleClickSortsInMemoryAscendingThenDescendingWithColouredTitle) {
  ResultModel m;
  m.setHiddenColumns({"ID"});
  m.setResult(sample());
  EXPECT_TRUE(m.isHidden(0));
  m.toggleSort(2);  // numbers sort as numbers, not as text ("100" < "2.5")
  EXPECT_EQ(m.text(0, "数量"), "2.5");
  EXPECT_EQ(m.text(2, "数量"), "100");
  // Red marks the ascending sort; after the next toggle the same title turns blue.
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::red));
  EXPECT_TRUE(m.headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  m.toggleSort(2);
  EXPECT_EQ(m.text(0, "数量"), "100");
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::blue));
  EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
  // Descending by 数量 puts ID 3 (100) first, so findRow answers view row 0, not result row 2.
  EXPECT_EQ(m.findRow("ID", 3), 0);
  m.setResult(sample());  // a new result drops the sort but keeps hidden columns hidden
  EXPECT_EQ(m.sortColumn(), -1);
  EXPECT_EQ(m.text(0, "ID"), "1");
  EXPECT_TRUE(m.isHidden(0));
}

TEST(ResultModelRows, CurrentRowAndIndicatorStayOnTheirRecordAcrossASort) {
  ResultGrid grid;
  grid.setResult(sample());
  ResultModel* m = grid.resultModel();
  grid.setCurrentIndex(m->index(0, 1));  // 乙
  m->setIndicator(0, "▶");
  m->toggleSort(2);  // 2.5, 10, 100
  EXPECT_EQ(grid.currentRowIndex(), 1);
  EXPECT_EQ(m->text(grid.currentRowIndex(), "物品名称"), "乙");
  EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "▶");
  EXPECT_EQ(m->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
}

TEST(ResultModelRows, RowsChangedOnScreenFollowTheSortedOrder) {
  ResultModel m;
  m.setResult(sample());
  m.toggleSort(2);  // view: 甲 乙 丙
  // After the ascending sort view row 1 is 乙; the quantity is given as the text "7.5" yet kept as
  // a double, and the unknown key 不存在 changes nothing.
  m.setRowValues(1, {{"物品名称", "丁"}, {"数量", "7.5"}, {"不存在", "x"}});
  EXPECT_EQ(m.text(1, "物品名称"), "丁");
  EXPECT_EQ(m.value(1, "数量").typeId(), QMetaType::Double);  // a number stays a number
  EXPECT_EQ(m.text(1, "ID"), "1");
  m.removeResultRow(0);  // 甲 (result row 1)
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.text(0, "物品名称"), "丁");
  EXPECT_EQ(m.text(1, "物品名称"), "丙");
  // The blank row goes after the two rows left, at view row 2.
  const int added = m.appendBlankRow();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(m.text(2, "物品名称"), "");
  EXPECT_EQ(m.findRow("ID", 3), 1);
}

}  // namespace
}  // namespace rx::ui
