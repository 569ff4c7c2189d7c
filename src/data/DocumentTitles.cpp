#include "data/DocumentTitles.h"

namespace rx {

const std::vector<DocumentTitle>& documentTitles() {
  static const std::vector<DocumentTitle> titles{
      {"USQ", "物品申请单"},         {"UIn_CG", "物品采购入库单"}, {"UOut_LY", "物品领用出库单"},
      {"UOut_JC", "物品借用出库单"}, {"UIn_GH", "物品归还入库单"}, {"UDB", "物品调拨单"},
      {"UOut_BS", "物品报损出库单"}, {"UIn_BY", "物品报溢入库单"},
  };
  return titles;
}

QString defaultDocumentTitle(const QString& headerTable) {
  for (const DocumentTitle& t : documentTitles())
    if (t.headerTable.compare(headerTable, Qt::CaseInsensitive) == 0) return t.title;
  return {};
}

}  // namespace rx
