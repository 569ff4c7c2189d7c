// The movement dialogs' statements: the ledger rows of an article in a storage with the texts the
// movement table wrote, the history over every storage and its export layout.
#include <gtest/gtest.h>

#include "data/Movements.h"
#include "documents/RegisterCommands.h"
#include "documents/RegisterFixture.h"
#include "support/KindNames.h"
#include "views/MovementRecords.h"

namespace rx::views {
namespace {

using docs::Kind;

class MovementRecordsTest : public ::testing::Test, public test::RegisterBed {};

TEST_F(MovementRecordsTest, LedgerRowsCarryTheMovementTextsAndTheBalanceOldestFirst) {
  const QString bought = save(Kind::Purchase, 5);
  const QString issued = save(Kind::Requisition, 3);
  const QString ware =
      db().scalar("select ID from UWare where AID=? and SID=?", {pen, a}).toString();
  ASSERT_FALSE(registers::correctStockRow(session(), ware, "30").failed());
  const ResultSet rs = ledgerRows(db(), pen, a);
  EXPECT_EQ(rs.columns,
            QStringList({"日期", "用户", "操作事件", "编号", "入库数量", "出库数量", "库存数量"}));
  ASSERT_EQ(rs.size(), 3);
  const auto textOf = [](const QString& header) {
    return movementsFor(header, MovementAction::Save).at(0).text;
  };
  EXPECT_EQ(rs.text(0, "操作事件"), textOf("UIn_CG"));
  EXPECT_EQ(rs.text(0, "编号"), bought);
  EXPECT_EQ(rs.text(0, "库存数量"), "25");
  EXPECT_EQ(rs.text(1, "操作事件"), textOf("UOut_LY"));
  EXPECT_EQ(rs.text(1, "编号"), issued);
  EXPECT_EQ(rs.text(1, "库存数量"), "22");
  // A correction on the stock list: the stock-book text, no document number.
  EXPECT_EQ(rs.text(2, "操作事件"), kStockCorrection);
  EXPECT_EQ(rs.text(2, "编号"), "");
  EXPECT_EQ(rs.text(2, "入库数量"), "8");
  EXPECT_EQ(rs.text(2, "库存数量"), "30");
  EXPECT_EQ(ledgerRows(db(), pen, b).size(), 0);  // the other storage has its own rows

  const sheet::CellSheet s = ledgerSheet("甲仓库 0001 中性笔 库存流动记录", rs);
  ASSERT_EQ(s.rows.size(), 4u);
  EXPECT_EQ(s.rows[0].value(0).toString(), "序号");
  EXPECT_EQ(s.rows[1].value(0).toInt(), 1);
  EXPECT_EQ(s.rows[1].value(4).typeId(), QMetaType::QString);  // the number stays text
}

TEST_F(MovementRecordsTest, HistoryListsEveryKindNewestFirstLeavingOutDeletedLines) {
  save(Kind::Purchase, 5, QDate(2024, 3, 1));
  save(Kind::Requisition, 1, QDate(2024, 3, 2));
  const QString later = save(Kind::Requisition, 2, QDate(2024, 3, 5));
  save(Kind::Loan, 1);
  save(Kind::Return, 1);  // a loan and its return
  save(Kind::WriteOff, 1);
  save(Kind::Surplus, 4);
  save(Kind::Transfer, 1);  // not part of the history
  registers::RegisterCommands(session(), docs::documentKind(Kind::Requisition))
      .deleteLine(QString::number(lineId(Kind::Requisition, later)));

  const ArticleHistory h = articleHistory(db(), pen);
  ASSERT_EQ(h.article.size(), 1);
  EXPECT_EQ(h.article.text(0, "物品编码"), "0001");
  ASSERT_FALSE(h.purchase.empty());
  EXPECT_EQ(h.purchase.text(0, "MName"), "东方文具");
  ASSERT_EQ(h.sections[0].size(), 1);  // the deleted line is not listed
  EXPECT_EQ(h.sections[0].text(0, "领用日期"), "2024-03-02");
  EXPECT_EQ(h.sections[1].size(), 2);  // the loan of the return too
  EXPECT_EQ(h.sections[2].size(), 1);
  EXPECT_EQ(h.sections[3].size(), 1);
  EXPECT_EQ(h.sections[4].size(), 1);
  EXPECT_EQ(h.sections[4].text(0, "数量"), "4");

  const sheet::CellSheet s = historySheet(h, "甲仓库", "20");
  EXPECT_EQ(s.rows[1].value(4).toString(), "甲仓库");
  EXPECT_EQ(s.rows[1].value(7).toString(), "东方文具");
  EXPECT_EQ(s.rows[3].value(0).toString(), "领用记录");
  EXPECT_EQ(s.rows[5].value(0).toString(), "1");
  EXPECT_EQ(s.rows[5].value(1).toString(), "2024-03-02");

  // A purchase whose line, or whose whole document, is marked deleted is no purchase.
  for (const char* table : {"UIn_CG_Bill", "UIn_CG"}) {
    db().exec("update UIn_CG set theDel=0");
    db().exec("update UIn_CG_Bill set theDel=0");
    db().exec(QStringLiteral("update %1 set theDel=1").arg(table));
    EXPECT_TRUE(articleHistory(db(), pen).purchase.empty()) << table;
  }
}

TEST_F(MovementRecordsTest, AnArticleWithoutHistoryExportsTitlesAndHeadersOnly) {
  const qint64 none = test::addArticle(db(), "0009", "新物品", "XWP", 1.0);
  const ArticleHistory h = articleHistory(db(), none);
  EXPECT_TRUE(h.purchase.empty());
  const sheet::CellSheet s = historySheet(h, "甲仓库", "0");
  // Two information rows, an empty row, five sections of title and header with a gap between.
  ASSERT_EQ(s.rows.size(), 3u + 5u * 2u + 4u);
  EXPECT_EQ(s.rows[1].value(6).toString(), "");  // no purchase
  QStringList titles;
  for (const QVariantList& r : s.rows)
    if (r.size() == 1) titles << r[0].toString();
  EXPECT_EQ(titles, QStringList({"领用记录", "借出记录", "归还记录", "报损记录", "报溢记录"}));
  EXPECT_EQ(s.rows[7].value(3).toString(), "批准人");
  EXPECT_TRUE(s.framed);
  EXPECT_EQ(s.frameColumns, 9);
}

}  // namespace
}  // namespace rx::views
