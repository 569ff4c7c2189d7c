/*
 * Sets a three-row result into a ResultGrid, makes 乙 current and marks it in the row header. It
 * then sorts three times and checks that the current row and the mark follow 乙 wherever each sort
 * puts it.
 */
#include <gtest/gtest.h>

#include "ui/ResultGrid.h"

namespace rx::ui {
namespace {

ResultSet sample() {
  ResultSet rs;
  rs.columns = {"ID", "物品名称", "数量"};
  rs.rows = {{qlonglong(1), "乙", 10.0}, {qlonglong(2), "甲", 2.5}, {qlonglong(3), "丙", 100.0}};
  return rs;
}

TEST(ResultModelRows, CurrentRowAndIndicatorStayOnTheirRecordAcrossASort) {
  ResultGrid grid;
  grid.setResult(sample());
  ResultModel* m = grid.resultModel();
  grid.setCurrentIndex(m->index(0, 1));  // 乙
  m->setIndicator(0, "▶");
  // Ascending by 数量 puts 乙 (10) between 2.5 and 100, so its view row becomes 1.
  m->toggleSort(2);  // 2.5, 10, 100
  EXPECT_EQ(grid.currentRowIndex(), 1);
  EXPECT_EQ(m->text(grid.currentRowIndex(), "物品名称"), "乙");
  EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "▶");
  EXPECT_EQ(m->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
  // Sorted again, from an order that is no longer the statement's: still on 乙.
  m->toggleSort(2);  // 100, 10, 2.5
  EXPECT_EQ(m->text(grid.currentRowIndex(), "物品名称"), "乙");
  EXPECT_EQ(m->headerData(grid.currentRowIndex(), Qt::Vertical, Qt::DisplayRole).toString(), "▶");
  m->toggleSort(1);  // by name
  // Found by searching rather than by a fixed row: whichever row holds the mark must hold 乙 and be
  // the current row.
  const int marked = [&] {
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->headerData(r, Qt::Vertical, Qt::DisplayRole).toString() == "▶") return r;
    return -1;
  }();
  ASSERT_GE(marked, 0);
  EXPECT_EQ(m->text(marked, "物品名称"), "乙");
  EXPECT_EQ(grid.currentRowIndex(), marked);
}

}  // namespace
}  // namespace rx::ui
