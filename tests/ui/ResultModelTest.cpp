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

}  // namespace
}  // namespace rx::ui
