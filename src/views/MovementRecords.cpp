/*
 * Reads one article's movements for display and export. ledgerRows lists its stock-book rows,
 * either in one storage or over a period, and ledgerSheet lays them out with a running row number.
 * historySections gathers the history parts of the registered document kinds once. articleHistory
 * runs the statement historySql builds for each section, plus the purchase query. historySheet
 * writes these out, pairing results with sections by position, so both rely on the same
 * historySections list.
 */
#include "views/MovementRecords.h"

namespace rx::views {

// Rows come in ledger ID order, with the article and the storage bound to the two marks in that
// order.
ResultSet ledgerRows(Db& db, qint64 article, qint64 storage) {
  return db.query(QStringLiteral("Select theDate as 日期, UName as 用户, "
                                 "theType as 操作事件, theNum as 编号, "
                                 "theIn as 入库数量, theOut as 出库数量, "
                                 "KCCount as 库存数量 "
                                 "from UWList "
                                 "Where (AID = ?) AND (SID = ?) "
                                 "Order by ID"),
                  {article, storage});
}

ResultSet ledgerRows(Db& db, qint64 article, qint64 storage, const QDate& from, const QDate& to) {
  // Both dates are bound as yyyy-MM-dd text and both ends are inclusive, so a period whose from
  // equals its to still returns that day's rows.
  const QVariantList period{article, from.toString(QStringLiteral("yyyy-MM-dd")),
                            to.toString(QStringLiteral("yyyy-MM-dd"))};
  // The storage value goes last because its mark follows the two date marks.
  if (storage != 0)
    return db.query(QStringLiteral("Select theDate as 日期, UName as 用户, theType as 操作事件, "
                                   "theNum as 编号, theIn as 入库数量, theOut as 出库数量, "
                                   "KCCount as 库存数量 from UWList Where (AID = ?) AND "
                                   "(theDate>=?) AND (theDate<=?) AND (SID = ?) Order by ID"),
                    period + QVariantList{storage});
  // With storage 0, the storage name comes through a LEFT JOIN, so a row whose storage is missing
  // still shows with an empty 仓库. The order names UWList.ID because SStorage also has an ID.
  return db.query(QStringLiteral("Select theDate as 日期, UName as 用户, theType as 操作事件, "
                                 "theNum as 编号, SName as 仓库, theIn as 入库数量, "
                                 "theOut as 出库数量, KCCount as 库存数量 "
                                 "from UWList LEFT JOIN SStorage ON SStorage.ID=UWList.SID "
                                 "Where (AID = ?) AND (theDate>=?) AND (theDate<=?) "
                                 "Order by UWList.ID"),
                  period);
}

sheet::CellSheet ledgerSheet(const QString& caption, const ResultSet& rows) {
  sheet::CellSheet s;
  s.caption = caption;
  s.widths = {4, 10, 12, 10, 10, 10, 10};
  QVariantList header{QStringLiteral("序号")};
  for (const QString& c : rows.columns) header << c;
  // When the storage column is present, it gets one more width of 10.
  if (rows.columns.contains(QStringLiteral("仓库"))) s.widths.insert(s.widths.begin() + 4, 10);
  s.rows.push_back(header);
  for (int r = 0; r < rows.size(); ++r) {
    // The row number counts from 1.
    QVariantList line{r + 1};
    for (int c = 0; c < rows.columns.size(); ++c) {
      const QVariant& v = rows.value(r, c);
      // The document number stays text; the others as the ledger holds them.
      line << (rows.columns[c] == QStringLiteral("编号") ? QVariant(fieldText(v)) : v);
    }
    s.rows.push_back(line);
  }
  return s;
}

const std::vector<HistorySection>& historySections() {
  // The list is built once, on the first call, from the kinds that have a history part, in the
  // kinds' order.
  static const std::vector<HistorySection> all = [] {
    std::vector<HistorySection> sections;
    for (const docs::DocumentKind& k : docs::documentKinds())
      if (k.history) sections.push_back({*k.history, k.headerTable, k.lineTable});
    return sections;
  }();
  return all;
}

ArticleHistory articleHistory(Db& db, qint64 article) {
  ArticleHistory h;
  h.article = db.query(QStringLiteral("select AName as 物品名称,AStandard as 规格,AUnit as 单位,"
                                      "APrice as 单价,theNum AS 物品编码 from UArticle"
                                      " Where ID=?"),
                       {article});
  // Only the first kind with an article source statement gives the purchase rows.
  for (const docs::DocumentKind& k : docs::documentKinds())
    if (!k.articleSourceSql.isEmpty()) {
      h.purchase = db.query(k.articleSourceSql, {article});
      break;
    }
  for (const HistorySection& section : historySections())
    h.sections.push_back(db.query(historySql(section), {article}));
  return h;
}

QString historySql(const HistorySection& section) {
  // section.select must be followable by a WHERE and must name both tables. %1 is the header table
  // and %2 the line table, each kept to rows with theDel=0.
  return section.select + QStringLiteral(
                              " Where (%1.theDel=0) AND (%2.theDel=0)"
                              " AND AID=? order by myDate DESC")
                              .arg(section.headerTable, section.lineTable);
}

sheet::CellSheet historySheet(const ArticleHistory& h, const QString& storage,
                              const QString& quantity) {
  sheet::CellSheet s;
  s.caption = QStringLiteral("物品流动记录表");
  s.framed = true;
  // Nine framed columns, one for each information heading below.
  s.frameColumns = 9;
  s.rows.push_back({QStringLiteral("物品名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                    QStringLiteral("单价"), QStringLiteral("所在仓库"), QStringLiteral("库存数量"),
                    QStringLiteral("购买日期"), QStringLiteral("经销商"),
                    QStringLiteral("采购人")});
  // An unknown article or a missing purchase yields empty cells instead of a failed read.
  const auto text = [](const ResultSet& rs, const char* field) {
    return rs.empty() ? QString() : rs.text(0, QString::fromUtf8(field));
  };
  s.rows.push_back({text(h.article, "物品名称"), text(h.article, "规格"), text(h.article, "单位"),
                    text(h.article, "单价"), storage, quantity, text(h.purchase, "myDate"),
                    text(h.purchase, "MName"), text(h.purchase, "theCGPro")});
  s.rows.push_back({});
  for (std::size_t i = 0; i < h.sections.size(); ++i) {
    const HistorySection& sec = historySections()[i];
    // A blank row separates the sections; the first one follows the empty row already added.
    if (i > 0) s.rows.push_back({});
    s.rows.push_back({sec.exportTitle});
    QVariantList header{QStringLiteral("序号")};
    for (const QString& f : sec.exportHeader) header << f;
    s.rows.push_back(header);
    const ResultSet& rs = h.sections[i];
    for (int r = 0; r < rs.size(); ++r) {
      QVariantList line{QString::number(r + 1)};
      // Each cell is read by the export header's field name, so those names must be columns of the
      // section's result.
      for (const QString& f : sec.exportHeader) line << rs.text(r, f);
      s.rows.push_back(line);
    }
  }
  return s;
}

}  // namespace rx::views
