// What several kind modules state alike: the grid's key filters, the person boxes most kinds
// have, the storage messages and the shapes of movement rows and menu entries.
#pragma once

#include "documents/DocumentKinds.h"

namespace rx::docs::kinds {

using F = KeyFilter;
using A = MovementAction;
using P = StockPlace;
using C = LedgerColumn;
using Q = MovedQuantity;
using V = Valuation;

// Column filters 0 … 9: 序号, 物品编码, 物品名称, 规格, 单位, 单价, 数量, 金额, 备注, 归还天数.
inline constexpr KeyFilterRow kPurchaseKeys{F::Fixed, F::Any,    F::Any,    F::Any,
                                            F::Any,   F::Digits, F::Digits, F::BackspaceOnly,
                                            F::Any,   F::Fixed};
inline constexpr KeyFilterRow kPickedKeys{
    F::Fixed,         F::Any,    F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits, F::BackspaceOnly, F::Any,           F::Fixed};
inline constexpr KeyFilterRow kIssueKeys{
    F::Fixed,         F::CodeOnceFilled, F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits,         F::BackspaceOnly, F::Any,           F::Fixed};
inline constexpr KeyFilterRow kLoanKeys{
    F::Fixed,         F::CodeOnceFilled, F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits,         F::BackspaceOnly, F::Any,           F::WholeDigits};

inline const char* const kIssueStorage = "出库仓库 不能为空！请选择 出库仓库！";
inline const char* const kReceiptStorage = "入库仓库 不能为空！请选择 入库仓库！";

inline PersonBox person(const char* control, const char* label, const char* column,
                        const char* empty, const char* departmentLabel = nullptr,
                        const char* departmentMessage = nullptr) {
  PersonBox p;
  p.control = QString::fromLatin1(control);
  p.label = QString::fromUtf8(label);
  p.headerColumn = QString::fromLatin1(column);
  p.emptyMessage = QString::fromUtf8(empty);
  if (departmentLabel) p.departmentLabel = QString::fromLatin1(departmentLabel);
  if (departmentMessage) p.departmentMessage = QString::fromUtf8(departmentMessage);
  return p;
}

// 经办人: starts at the settings' default handler.
inline PersonBox handler(const char* control) {
  PersonBox p = person(control, "经  办  人：", "theBGPro", "经办人 不能为空！请选择 经办人！");
  p.defaultFrom = &SettingsRecord::theJBR;
  return p;
}

inline PersonBox approver(const char* control) {
  return person(control, "审  批  人：", "thePZPro", "审批人 不能为空！请选择 审批人！");
}

// A movement row of the kind (the registry fills in the kind's header table). The valuation
// says what goods a save brings in cost; a deletion or correction follows its save row.
inline MovementRow stock(MovementAction action, const char* text, StockPlace place, int sign,
                         LedgerColumn column, MovedQuantity quantity = MovedQuantity::Line,
                         Valuation valuation = Valuation::Average) {
  return MovementRow{{},     action,   QString::fromUtf8(text), place,    sign,
                     column, quantity, MovementRule::Signed,    valuation};
}

// A save row whose period-report column is not its ledger text (a count's "盘点盘盈" → "盘盈").
inline MovementRow reported(MovementRow row, const char* column) {
  row.report = QString::fromUtf8(column);
  return row;
}

}  // namespace rx::docs::kinds
