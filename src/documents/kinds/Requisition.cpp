// 领用出库单: goods issued for use leave their storage.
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
      .order = 4, .headerTable = "UOut_LY", .documentName = "领用出库单",
      .entry = {
          .entryClass = "TfrmOut_LY", .caption = "领用出库单", .callerTag = "ly",
          .headerGroup = "领用信息", .dateLabel = "领用日期：", .storageLabel = "出库仓库：",
          .searchMessage = kIssueStorage,
          .hintLine = "温馨提示：领用人，经办人 按回车或鼠标双击即可选择，如领用人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "领用出库明细 不能为空！", .successMessage = "领用出库单 保存成功！",
          .takesOverRequest = true,
          .persons = {person("Edit2", "领  用  人：", "theLYPro", "领用人 不能为空！请选择 领用人！",
                             "Label3", "请按回车选择 领用人！"),
                      handler("Edit3")}},
      .grid = {.keyFilter = kIssueKeys},
      .save = {.headerColumns = "theNum,theLYPro,theBGPro,myDate,theUser,Remark,DName,theDate,theDel,SName",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,thePrice,theDel,GHCount",
               .stockVerb = "领用"},
      .print = {.defaultTitle = "物品领用出库单"},
      .reg = {.registerClass = "TfrmOut_LY_Q", .registerCaption = "领用出库查询",
              .registerDateLabel = "领用日期：",
              .deleteGuardMessage = "当前选中领用出库单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中领用出库单编号为 ", .exportCaption = "领用表",
              .modifyQuantityItem = "M1",
              .upperSelect = "Select theNum as 编号,myDate as 领用日期,"
                             "DName as 部门名称,theLYPro as 领用人,"
                             "theBGPro as 经办人,SName as 出库仓库, "
                             "theUser as 制单人,Remark as 备注 "
                             " from UOut_LY ",
              .upperWidths = {{"备注", 240}},
              .lowerSelect = "select UOut_LY_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "thePrice as 单价,theCount as 数量,"
                             "thePrice*theCount as 金额,"
                             "UOut_LY_Bill.Remark as 备注,"
                             "AID,SID,UOut_LY_Bill.ID "
                             "from SStorage INNER JOIN (UArticle INNER JOIN "
                             "UOut_LY_Bill ON UArticle.ID = UOut_LY_Bill.AID) ON "
                             "SStorage.ID = UOut_LY_Bill.SID",
              .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 180}},
              .exportColumns = {"编号", "领用日期", "部门名称", "领用人", "经办人", "制单人", "备注"}},
      .tables = {.header = {{"theLYPro", T::Text}, {"DName", T::Text}, {"SName", T::Text, 20}},
                 .lines = {{"SID", T::Ref}, {"thePrice", T::Amount}, {"GHCount", T::Qty}}},
      .movements = {stock(A::Save, "领用出库", P::Line, -1, C::Out),
                     stock(A::Delete, "领用删除", P::Line, +1, C::In),
                     stock(A::Correct, "领用调整", P::Line, +1, C::In, Q::Old),
                     stock(A::Correct, "领用调整", P::Line, -1, C::Out, Q::New)},
      .menu = {.entries = {{menu::Top::Articles, 3, separator("103")},
                             {menu::Top::Articles, 4, modal("104", "领用出库单 &3", "TfrmOut_LY", "领用出库单", menu::kGated)},
                             {menu::Top::Queries, 9, child("209", "领用出库查询 &3", "TfrmOut_LY_Q", "领用出库查询")}},
               .buttonPosition = 2,
               .button = {"SpeedButton5", "领用单", "104"}}};
  // clang-format on
}

const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
