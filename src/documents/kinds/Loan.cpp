// 借用出库单: goods lent out leave their storage and are expected back within the return days;
// the return receipt brings its lines back.
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
DocumentKind build() {
  // clang-format off
  return {
      .order = 5, .headerTable = "UOut_JC", .documentName = "借用出库单",
      .entry = {
          .entryClass = "TfrmOut_JC", .caption = "借用出库单", .callerTag = "jy",
          .headerGroup = "借用信息", .dateLabel = "借用日期：", .storageLabel = "出库仓库：",
          .searchMessage = kIssueStorage,
          .hintLine = "温馨提示：借用人，审批人，经办人 按回车即可选择，如审批人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "借出出库明细 不能为空！", .successMessage = "借用出库单 保存成功！",
          .takesOverRequest = true,
          .persons = {person("Edit2", "借  用  人：", "theLYPro", "借用人 不能为空！请选择 借出人！",
                             "Label4", "请按回车选择 借用人！"),
                      approver("Edit3"), handler("Edit4")}},
      .grid = {.visibleColumns = 10, .keyFilter = kLoanKeys},
      .save = {.headerColumns = "theNum,theLYPro,thePZPro,myDate,theUser,Remark,theBGPro,DName,theDate,theDel,SName",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,thePrice,theDel,GHCount,theGH",
               .stockVerb = "借用"},
      .print = {.defaultTitle = "物品借用出库单"},
      .reg = {.registerClass = "TfrmOut_JC_Q", .registerCaption = "借用出库查询",
              .registerDateLabel = "借出日期：",
              .deleteGuardMessage = "当前选中借用出库单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中借出出库单编号为 ", .exportCaption = "借用表",
              .modifyQuantityItem = "M1",
              .upperSelect = "Select theNum as 编号, myDate as 借用日期, "
                             "DName as 部门名称, theLYPro as 借用人, "
                             "thePZPro as 审批人, theBGPro as 经办人, "
                             "SName as 出库仓库, theUser as 制单人, "
                             "Remark as 备注 "
                             " from UOut_JC ",
              .upperWidths = {{"备注", 120}},
              .lowerSelect = "select UOut_JC_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "thePrice as 单价,theCount as 数量,"
                             "thePrice*theCount as 金额,GHCount as 归还数,"
                             "UOut_JC_Bill.Remark as 备注,"
                             "theGH as 归还天数,"
                             "AID,SID,UOut_JC_Bill.ID "
                             "from UOut_JC INNER JOIN (UArticle INNER JOIN "
                             "(SStorage INNER JOIN UOut_JC_Bill ON "
                             "SStorage.ID = UOut_JC_Bill.SID) ON "
                             "UArticle.ID = UOut_JC_Bill.AID) ON "
                             "UOut_JC.theNum = UOut_JC_Bill.theNum",
              .lowerLiveQualified = true, .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"归还数", 60},
                              {"备注", 180}, {"归还天数", 60}},
              .exportColumns = {"编号", "借用日期", "部门名称", "借用人", "审批人", "经办人", "制单人", "备注"}},
      .tables = {.header = {{"theLYPro", T::Text}, {"thePZPro", T::Text}, {"DName", T::Text}, {"SName", T::Text, 20}},
                 .lines = {{"SID", T::Ref},
                         {"thePrice", T::Amount},
                         {"GHCount", T::Qty},
                         // Loan lines of an older program were lent for the default 7 days.
                         {"theGH", T::Int, 0, "7"}}},
      .movements = {stock(A::Save, "借用出库", P::Line, -1, C::Out),
                     stock(A::Delete, "借用删除", P::Line, +1, C::In),
                     stock(A::Correct, "借用调整", P::Line, +1, C::In, Q::Old),
                     stock(A::Correct, "借用调整", P::Line, -1, C::Out, Q::New)},
      .menu = {.entries = {{menu::Top::Articles, 5, modal("105", "借用出库单 &4", "TfrmOut_JC", "借用出库单", menu::kGated)},
                             {menu::Top::Queries, 10, child("210", "借用出库查询 &4", "TfrmOut_JC_Q", "借用出库查询")}},
               .buttonPosition = 3,
               .button = {"SpeedButton4", "借用单", "105"}},
      .lentOut = true};
  // clang-format on
}

const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
