// What happened to one article: the ledger rows of the article in one storage with the balance
// stored after each movement, and its history over every storage (master data, where it was
// bought, and the lines of every kind that has a history section: requisitions, loans, returns,
// write-offs and surpluses), each with its spreadsheet layout.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "data/Db.h"
#include "documents/DocumentKinds.h"
#include "query/SheetExport.h"

namespace rx::views {

// The ledger rows of an article in a storage, oldest first (日期 用户 操作事件 编号 入库数量
// 出库数量 库存数量). 操作事件 is the text the movement table wrote.
ResultSet ledgerRows(Db& db, qint64 article, qint64 storage);
// The same within a period (the period report's rows); storage 0: every storage, each row then
// naming its storage (仓库) before the balance of that storage.
ResultSet ledgerRows(Db& db, qint64 article, qint64 storage, const QDate& from, const QDate& to);
// The ledger export: 序号 and the columns, the document number kept as text.
sheet::CellSheet ledgerSheet(const QString& caption, const ResultSet& rows);

// A kind's history part with the kind's tables.
struct HistorySection : docs::HistoryPart {
  QString headerTable;
  QString lineTable;
};
// The sections of the registered kinds that have one, in the order of the kinds.
const std::vector<HistorySection>& historySections();
// A section's whole statement: its live lines of one article (the one ?), newest first.
QString historySql(const HistorySection& section);

struct ArticleHistory {
  ResultSet article;   // 物品名称 规格 单位 单价 物品编码 (no row: unknown article)
  ResultSet purchase;  // myDate MName theCGPro; the first row is shown
  std::vector<ResultSet> sections;  // one per history section
};
// Every live line of these kinds that holds the article, newest first; the purchase is one of a
// live line of the kind that buys goods. Lines and documents marked deleted are left out, as in
// every list.
ArticleHistory articleHistory(Db& db, qint64 article);

// The history export: the information rows (with the opener's storage and quantity), an empty
// row, and the sections with their titles and headers.
sheet::CellSheet historySheet(const ArticleHistory& h, const QString& storage,
                              const QString& quantity);

}  // namespace rx::views
