#include <gtest/gtest.h>

#include <QBrush>
#include <QFont>

#include <QAbstractItemModelTester>
#include <algorithm>

#include "data/ResultModel.h"

namespace rx {
namespace {

ResultSet sample() {
  ResultSet rs;
  rs.columns = {"ID", "物品名称", "数量"};
  rs.rows = {{qlonglong(1), "乙", 10.0}, {qlonglong(2), "甲", 2.5}, {qlonglong(3), "丙", 100.0}};
  return rs;
}

TEST(ResultModel, TitleClickSortsInMemoryAscendingThenDescendingWithColouredTitle) {
  ResultModel m;
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
  m.setHiddenColumns({"ID"});
  m.setResult(sample());
  EXPECT_TRUE(m.isHidden(0));
  m.toggleSort(2);  // numbers sort as numbers, not as text ("100" < "2.5")
  EXPECT_EQ(m.text(0, "数量"), "2.5");
  EXPECT_EQ(m.text(2, "数量"), "100");
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::red));
  EXPECT_TRUE(m.headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  m.toggleSort(2);
  EXPECT_EQ(m.text(0, "数量"), "100");
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::blue));
  EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
  EXPECT_EQ(m.findRow("ID", 3), 0);
  m.setResult(sample());  // a new result drops the sort but keeps hidden columns hidden
  EXPECT_EQ(m.sortColumn(), -1);
  EXPECT_EQ(m.text(0, "ID"), "1");
  EXPECT_TRUE(m.isHidden(0));
}

TEST(ResultModelRows, RowsChangedOnScreenFollowTheSortedOrder) {
  ResultModel m;
  m.setResult(sample());
  m.toggleSort(2);  // view: 甲 乙 丙
  m.setRowValues(1, {{"物品名称", "丁"}, {"数量", "7.5"}, {"不存在", "x"}});
  EXPECT_EQ(m.text(1, "物品名称"), "丁");
  EXPECT_EQ(m.value(1, "数量").typeId(), QMetaType::Double);  // a number stays a number
  EXPECT_EQ(m.text(1, "ID"), "1");
  m.removeResultRow(0);  // 甲 (result row 1)
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.text(0, "物品名称"), "丁");
  EXPECT_EQ(m.text(1, "物品名称"), "丙");
  const int added = m.appendBlankRow();
  EXPECT_EQ(added, 2);
  EXPECT_EQ(m.text(2, "物品名称"), "");
  EXPECT_EQ(m.findRow("ID", 3), 1);
}

// Texts sort in Chinese collation order (by pinyin), empty values first; a column that mixes
// numbers and texts compares what the grid shows.
TEST(ResultModel, TextsSortByCollationWithEmptyValuesFirst) {
  ResultSet rs;
  rs.columns = {"名称"};
  rs.rows = {{"张三"}, {QVariant()}, {"阿里"}, {"王五"}, {qlonglong(12)}, {"Bob"}, {"bob"}};
  ResultModel m;
  m.setResult(rs);
  m.sortBy(0, Qt::AscendingOrder);
  QStringList order;
  for (int r = 0; r < m.rowCount(); ++r) order << m.text(r, "名称");
  EXPECT_EQ(order.first(), "");
  EXPECT_LT(order.indexOf("12"), order.indexOf("Bob"));
  EXPECT_LT(order.indexOf("阿里"), order.indexOf("王五"));
  EXPECT_LT(order.indexOf("王五"), order.indexOf("张三"));
  m.sortBy(0, Qt::DescendingOrder);
  QStringList descending;
  for (int r = 0; r < m.rowCount(); ++r) descending << m.text(r, "名称");
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(descending, order);
}

// Equal keys keep the statement's order (a stable sort), so a second title click on another
// column refines the first.
TEST(ResultModel, EqualKeysKeepTheirOrder) {
  ResultSet rs;
  rs.columns = {"ID", "仓库"};
  rs.rows = {
      {qlonglong(1), "乙"}, {qlonglong(2), "甲"}, {qlonglong(3), "乙"}, {qlonglong(4), "甲"}};
  ResultModel m;
  m.setResult(rs);
  m.sortBy(1, Qt::AscendingOrder);
  EXPECT_EQ(m.text(0, "ID"), "2");
  EXPECT_EQ(m.text(1, "ID"), "4");
  EXPECT_EQ(m.text(2, "ID"), "1");
  EXPECT_EQ(m.text(3, "ID"), "3");
}

}  // namespace
}  // namespace rx
