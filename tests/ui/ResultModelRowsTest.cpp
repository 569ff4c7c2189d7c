/*
 * Checks that a ResultModel's rows as the screen sees them follow its sort. The current row and
 * the row-header indicator stay with their record. Edits, removal, appends and lookups by key all
 * take view rows, not the order of the result set.
 */
#include <gtest/gtest.h>

#include "ui/ResultModel.h"

namespace rx::ui {
namespace {

ResultSet people() {
  ResultSet rs;
  rs.columns = {"ID", "姓名", "数量"};
  rs.rows = {{qlonglong(1), "乙", 10.0}, {qlonglong(2), "甲", 2.5}, {qlonglong(3), "丙", 100.0}};
  return rs;
}

TEST(ResultModelRows, CurrentRowAndIndicatorStayOnTheirRecordAcrossASort) {
  ResultGrid grid;
  grid.setResult(people());
  ResultModel* m = grid.resultModel();
  grid.setCurrentIndex(m->index(0, 1));  // 乙
  m->setIndicator(0, "▶");
  m->toggleSort(2);  // 2.5, 10, 100
  EXPECT_EQ(grid.currentRowIndex(), 1);
  EXPECT_EQ(m->text(grid.currentRowIndex(), "姓名"), "乙");
  EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "▶");
  EXPECT_EQ(m->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
}

TEST(ResultModelRows, RowsChangedOnScreenFollowTheSortedOrder) {
  ResultModel m;
  m.setResult(people());
  m.toggleSort(2);  // view: 甲 乙 丙
  // View row 1 is 乙, result row 0; the unknown column 不存在 is passed over, and ID 1 shows the edit
  // landed on 乙's record.
  m.setRowValues(1, {{"姓名", "丁"}, {"数量", "7.5"}, {"不存在", "x"}});
  EXPECT_EQ(m.text(1, "姓名"), "丁");
  EXPECT_EQ(m.value(1, "数量").typeId(), QMetaType::Double);  // a number stays a number
  EXPECT_EQ(m.text(1, "ID"), "1");
  m.removeResultRow(0);  // 甲 (result row 1)
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.text(0, "姓名"), "丁");
  EXPECT_EQ(m.text(1, "姓名"), "丙");
  const int added = m.appendBlankRow();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(m.text(2, "姓名"), "");
  // ID 3 (丙) moved up from view row 2 to 1 once 甲 was removed.
  EXPECT_EQ(m.findRow("ID", 3), 1);
}

}  // namespace
}  // namespace rx::ui
