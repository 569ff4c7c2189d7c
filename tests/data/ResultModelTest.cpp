#include <gtest/gtest.h>

#include <QBrush>
#include <QDate>
#include <QFont>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>

#include "data/CompactRows.h"
#include "data/ListLoader.h"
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

// Each kind of value comes out of the compact rows as the same type and value it went in as,
// also after a cell is changed and a row taken out.
TEST(CompactRows, EveryTypeComesBackAsItWent) {
  const QVariantList values = {QVariant(QStringLiteral("仓库甲")),
                               QVariant(42),
                               QVariant(qlonglong(1) << 40),
                               QVariant(-7.25),
                               QVariant(QDate(2024, 2, 29)),
                               QVariant(),
                               QVariant(true),
                               QVariant(QByteArray("\x01\x02", 2))};
  CompactRows rows;
  rows.clear(static_cast<int>(values.size()));
  rows.append(values);
  rows.append({});
  rows.append(values);
  ASSERT_EQ(rows.size(), 3u);
  for (int c = 0; c < values.size(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(rows.value(0, c).typeId(), values[c].typeId());
    EXPECT_EQ(rows.value(0, c), values[c]);
    EXPECT_EQ(rows.text(2, c), fieldText(values[c]));
    EXPECT_TRUE(rows.isNull(1, c));
    EXPECT_FALSE(rows.value(1, c).isValid());
    EXPECT_EQ(rows.isNumber(0, c), isNumberValue(values[c]));
  }
  rows.setValue(1, 0, QStringLiteral("仓库甲"));
  rows.remove(0);
  rows.finish();  // no more rows: later changes still work
  rows.setValue(1, 3, 1.5);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.value(0, 0), QVariant(QStringLiteral("仓库甲")));
  EXPECT_EQ(rows.value(1, 3), QVariant(1.5));
  EXPECT_EQ(rows.value(1, 4), QVariant(QDate(2024, 2, 29)));
}

// A repeated text is held once: 100,000 rows of the same few names cost little beyond the cells.
TEST(CompactRows, RepeatedTextsAreHeldOnce) {
  CompactRows rows;
  rows.clear(2);
  for (int i = 0; i < 100000; ++i)
    rows.append({QStringLiteral("第%1仓库").arg(i % 20), QVariant(qlonglong(i))});
  rows.finish();
  EXPECT_LT(rows.bytes(), 100000u * 2u * 9u + 20u * 200u);
  EXPECT_EQ(rows.text(99999, 0), QStringLiteral("第19仓库"));
}

// Rows that come in batches make the same list as one result; a title click while they come is
// remembered (its title marked at once) and done when the last batch is in.
TEST(ResultModel, RowsInBatchesMakeTheSameListAndASortWaitsForTheLast) {
  const ResultSet all = sample();
  ResultSet first, second;
  first.columns = second.columns = all.columns;
  first.rows = {all.rows[0]};
  second.rows = {all.rows[1], all.rows[2]};
  ResultModel m;
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
  m.beginRows(first);
  EXPECT_TRUE(m.loading());
  m.toggleSort(1);
  EXPECT_EQ(m.sortColumn(), 1);
  EXPECT_TRUE(m.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  m.appendRows(second);
  EXPECT_EQ(m.text(0, "物品名称"), "乙");  // not sorted yet: rows in the statement's order
  m.endRows(true);
  EXPECT_FALSE(m.loading());
  EXPECT_TRUE(m.complete());
  ResultModel whole;
  whole.setResult(all);
  whole.toggleSort(1);
  ASSERT_EQ(m.rowCount(), whole.rowCount());
  for (int r = 0; r < m.rowCount(); ++r)
    for (int c = 0; c < m.columnCount(); ++c) EXPECT_EQ(m.valueAt(r, c), whole.valueAt(r, c));
  m.beginRows(first);
  m.endRows(false);  // stopped: the rows read stay, marked incomplete
  EXPECT_FALSE(m.complete());
  EXPECT_EQ(m.rowCount(), 1);
}

// A long list sorts on a thread of its own: the rows take the order a sort on the window's thread
// gives, the current row stays on its record, a second click drops the first sort, a row taken
// out meanwhile does not leave a stale order, and finishSort shows the order at once.
TEST(ResultModel, ALongListSortsOnItsOwnThreadToTheSameOrder) {
  ResultSet rs;
  rs.columns = {"ID", "物品名称", "数量"};
  const QStringList names = {"乙", "甲", "丙", "办公用品", "", "ABC", "中性笔", "安全帽"};
  const int n = static_cast<int>(ResultModel::kSortOnAThreadFrom) + 1000;
  for (int i = 0; i < n; ++i)
    rs.rows.push_back({qlonglong(i), names[(i * 7) % names.size()] + QString::number(i % 97),
                       double((i * 31) % 1000)});
  const auto sortedIds = [](const ResultModel& m) {
    std::vector<qlonglong> ids;
    for (int r = 0; r < m.rowCount(); ++r) ids.push_back(m.valueAt(r, 0).toLongLong());
    return ids;
  };
  const auto settle = [](ResultModel& m) {
    const QDeadlineTimer deadline(60000);
    while (m.sorting() && !deadline.hasExpired()) QCoreApplication::processEvents();
  };
  ResultModel here;
  here.setResult(rs);
  here.sortBy(1, Qt::DescendingOrder);

  ListLoader::setInBackground(true);
  struct Off {
    ~Off() { ListLoader::setInBackground(false); }
  } off;
  ResultModel m;
  QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
  m.setResult(rs);
  const QPersistentModelIndex current = m.index(5, 0);
  m.sortBy(2, Qt::AscendingOrder);  // dropped by the next click, or overtaken by it
  m.sortBy(1, Qt::DescendingOrder);
  EXPECT_EQ(m.sortColumn(), 1);  // the title says so at once
  settle(m);
  EXPECT_EQ(sortedIds(m), sortedIds(here));
  EXPECT_EQ(m.valueAt(current.row(), 0).toLongLong(), 5);

  const QVariant removed = m.valueAt(0, 0);
  m.sortBy(1, Qt::AscendingOrder);
  m.removeResultRow(0);  // meanwhile
  settle(m);
  here.sortBy(1, Qt::AscendingOrder);
  here.finishSort();
  here.removeResultRow(here.findRow("ID", removed));
  EXPECT_EQ(m.rowCount(), n - 1);
  EXPECT_EQ(sortedIds(m), sortedIds(here));

  m.sortBy(2, Qt::DescendingOrder);
  m.finishSort();
  EXPECT_FALSE(m.sorting());
  for (int r = 1; r < m.rowCount(); ++r)
    EXPECT_GE(m.valueAt(r - 1, 2).toDouble(), m.valueAt(r, 2).toDouble());
}

}  // namespace
}  // namespace rx
