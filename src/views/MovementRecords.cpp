#include "views/MovementRecords.h"

namespace rx::views {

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

sheet::CellSheet ledgerSheet(const QString& caption, const ResultSet& rows) {
  sheet::CellSheet s;
  s.caption = caption;
  s.widths = {4, 10, 12, 10, 10, 10, 10};
  s.rows.push_back({QStringLiteral("序号"), QStringLiteral("日期"), QStringLiteral("用户"),
                    QStringLiteral("操作事件"), QStringLiteral("编号"), QStringLiteral("入库数量"),
                    QStringLiteral("出库数量"), QStringLiteral("库存数量")});
  for (int r = 0; r < rows.size(); ++r) {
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

const std::array<HistorySection, 5>& historySections() {
  static const std::array<HistorySection, 5> all{{
      {QStringLiteral("领用记录"),
       QStringLiteral("领用记录"),
       {QStringLiteral("领用日期"), QStringLiteral("领用人"), QStringLiteral("数量")},
       QStringLiteral(
           "select myDate as 领用日期,theLYPro as 领用人,"
           "theCount as 数量,UOut_LY_Bill.Remark AS 备注 "
           " from UOut_LY INNER JOIN UOut_LY_Bill ON UOut_LY.theNum = UOut_LY_Bill.theNum "),
       QStringLiteral("UOut_LY")},
      {QStringLiteral("借用记录"),
       QStringLiteral("借出记录"),
       {QStringLiteral("借用日期"), QStringLiteral("借用人"), QStringLiteral("批准人"),
        QStringLiteral("数量")},
       QStringLiteral(
           "select myDate as 借用日期,theLYPro as 借用人,"
           "thePZPro as 批准人,theCount as 数量,UOut_JC_Bill.Remark AS 备注 "
           " from UOut_JC_Bill INNER JOIN UOut_JC ON UOut_JC_Bill.theNum = UOut_JC.theNum "),
       QStringLiteral("UOut_JC")},
      {QStringLiteral("归还记录"),
       QStringLiteral("归还记录"),
       {QStringLiteral("归还日期"), QStringLiteral("归还人"), QStringLiteral("数量")},
       QStringLiteral("select myDate as 归还日期,theGHPro as 归还人,"
                      "theCount as 数量,UIn_GH_Bill.Remark AS 备注 "
                      " from UIn_GH INNER JOIN UIn_GH_Bill ON UIn_GH.theNum = UIn_GH_Bill.theNum "),
       QStringLiteral("UIn_GH")},
      {QStringLiteral("报损记录"),
       QStringLiteral("报损记录"),
       {QStringLiteral("报损日期"), QStringLiteral("批准人"), QStringLiteral("数量")},
       QStringLiteral(
           "select myDate as 报损日期,thePZPro as 批准人,"
           "theCount as 数量,UOut_BS_Bill.Remark AS 备注 "
           " from UOut_BS_Bill INNER JOIN UOut_BS ON UOut_BS_Bill.theNum = UOut_BS.theNum "),
       QStringLiteral("UOut_BS")},
      {QStringLiteral("报溢记录"),
       QStringLiteral("报溢记录"),
       {QStringLiteral("报溢日期"), QStringLiteral("批准人"), QStringLiteral("数量")},
       QStringLiteral("select myDate as 报溢日期,thePZPro as 批准人,"
                      "theCount as 数量,UIn_BY_Bill.Remark AS 备注 "
                      " from UIn_BY_Bill INNER JOIN UIn_BY ON UIn_BY_Bill.theNum = UIn_BY.theNum "),
       QStringLiteral("UIn_BY")},
  }};
  return all;
}

ArticleHistory articleHistory(Db& db, qint64 article) {
  ArticleHistory h;
  h.article = db.query(QStringLiteral("select AName as 物品名称,AStandard as 规格,AUnit as 单位,"
                                      "APrice as 单价,theNum AS 物品编码 from UArticle"
                                      " Where ID=?"),
                       {article});
  h.purchase = db.query(QStringLiteral("select myDate,MName,theCGPro "
                                       " from (UIn_CG INNER JOIN UMerchant "
                                       " ON UIn_CG.MID = UMerchant.ID) "
                                       " INNER JOIN UIn_CG_Bill "
                                       " ON UIn_CG.theNum = UIn_CG_Bill.theNum"
                                       " Where (UIn_CG.theDel=0) AND (UIn_CG_Bill.theDel=0)"
                                       " AND AID=?"),
                        {article});
  for (std::size_t i = 0; i < h.sections.size(); ++i)
    h.sections[i] = db.query(historySql(historySections()[i]), {article});
  return h;
}

QString historySql(const HistorySection& section) {
  return section.select + QStringLiteral(
                              " Where (%1.theDel=0) AND (%1_Bill.theDel=0)"
                              " AND AID=? order by myDate DESC")
                              .arg(section.headerTable);
}

sheet::CellSheet historySheet(const ArticleHistory& h, const QString& storage,
                              const QString& quantity) {
  sheet::CellSheet s;
  s.caption = QStringLiteral("物品流动记录表");
  s.framed = true;
  s.frameColumns = 9;
  s.rows.push_back({QStringLiteral("物品名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                    QStringLiteral("单价"), QStringLiteral("所在仓库"), QStringLiteral("库存数量"),
                    QStringLiteral("购买日期"), QStringLiteral("经销商"),
                    QStringLiteral("采购人")});
  const auto text = [](const ResultSet& rs, const char* field) {
    return rs.empty() ? QString() : rs.text(0, QString::fromUtf8(field));
  };
  s.rows.push_back({text(h.article, "物品名称"), text(h.article, "规格"), text(h.article, "单位"),
                    text(h.article, "单价"), storage, quantity, text(h.purchase, "myDate"),
                    text(h.purchase, "MName"), text(h.purchase, "theCGPro")});
  s.rows.push_back({});
  for (std::size_t i = 0; i < h.sections.size(); ++i) {
    const HistorySection& sec = historySections()[i];
    if (i > 0) s.rows.push_back({});
    s.rows.push_back({sec.exportTitle});
    QVariantList header{QStringLiteral("序号")};
    for (const QString& f : sec.exportHeader) header << f;
    s.rows.push_back(header);
    const ResultSet& rs = h.sections[i];
    for (int r = 0; r < rs.size(); ++r) {
      QVariantList line{QString::number(r + 1)};
      for (const QString& f : sec.exportHeader) line << rs.text(r, f);
      s.rows.push_back(line);
    }
  }
  return s;
}

}  // namespace rx::views
