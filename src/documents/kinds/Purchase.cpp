// 采购入库单: goods bought from a supplier come into the receiving storage. The supplier boxes
// and the article made from a typed code are its own part (PurchaseReceipt.h).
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
      .order = 2, .headerTable = "UIn_CG", .documentName = "采购入库单",
      .entry = {
          .entryClass = "TfrmIN_CG", .caption = "采购入库单", .callerTag = "cg",
          .headerGroup = "保存信息", .dateLabel = "采购日期：", .storageLabel = "入库仓库：",
          .hintLine = "温馨提示：采购人，经办人 按回车或鼠标双击即可选择，如采购人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "采购入库明细 不能为空！", .successMessage = "采购入库单 保存成功！",
          .finder = Finder::Articles, .remarkInHeader = true, .takesOverRequest = true,
          .persons = {[] {
                        PersonBox p = person("Edit7", "采  购  人：", "theCGPro",
                                             "采购人 不能为空！请选择 采购人！");
                        p.defaultFrom = &SettingsRecord::theCGR;
                        return p;
                      }(),
                      handler("Edit8")},
          .remarkControl = "Edit6", .resetFocus = "Edit1"},
      .grid = {.priceTypeable = true, .filledByCode = true, .keyFilter = kPurchaseKeys,
               .linePriceColumn = "APrice"},
      .save = {.headerColumns = "theNum,theUser,myDate,theCGPro,theBGPro,MID,SID,Remark,theDate,theDel,SName",
               .lineColumns = "theNum,AID,APrice,theCount,SID,Remark,myID,theDel"},
      .print = {.defaultTitle = "物品采购入库单"},
      .reg = {.registerClass = "TfrmIn_CG_Q", .registerCaption = "采购入库查询",
              .registerDateLabel = "采购日期：",
              .deleteGuardMessage = "当前选中采购入库单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中采购入库单编号为 ", .exportCaption = "采购表",
              .modifyQuantityItem = "N3",
              .upperSelect = "Select theNum as 编号, myDate as 采购日期, "
                             "MName as 供应商, "
                             "theCGPro as 采购人, theBGPro as 经办人, "
                             "SName as 入库仓库, theUser as 制单人,"
                             "UIn_CG.Remark as 备注 "
                             "FROM UIn_CG INNER JOIN UMerchant ON UIn_CG.MID = UMerchant.ID",
              .upperLive = " Where (UIn_CG.theDel=0)",
              .upperWidths = {{"供应商", 180}, {"备注", 180}},
              .lowerSelect = "select UIn_CG_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "UIn_CG_Bill.APrice as 单价,theCount as 数量,"
                             "(UIn_CG_Bill.APrice*theCount) as 金额,UIn_CG_Bill.Remark as 备注,"
                             "AID,theCount,SID,UIn_CG_Bill.ID "
                             "from UIn_CG_Bill INNER JOIN UArticle ON UIn_CG_Bill.AID=UArticle.ID",
              .lowerHidden = {"AID", "theCount", "SID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "采购日期", "供应商", "采购人", "经办人", "入库仓库", "制单人", "备注"},
              .totalsBar = true},
      .tables = {.header = {{"theCGPro", T::Text}, {"MID", T::Ref}, {"SID", T::Ref}, {"SName", T::Text, 20}},
                 .lines = {{"APrice", T::Amount}, {"SID", T::Ref}}},
      .movements = {stock(A::Save, "采购入库", P::Line, +1, C::In),
                     stock(A::Delete, "采购删除", P::Line, -1, C::Out),
                     stock(A::Correct, "采购调整", P::Line, -1, C::Out, Q::Old),
                     stock(A::Correct, "采购调整", P::Line, +1, C::In, Q::New)},
      .menu = {.entries = {{menu::Top::Articles, 1, separator("101")},
                             {menu::Top::Articles, 2, modal("102", "采购入库单 &2", "TfrmIN_CG", "采购入库单", menu::kGated)},
                             {menu::Top::Queries, 8, child("208", "采购入库查询 &2", "TfrmIn_CG_Q", "采购入库查询")}},
               .buttonPosition = 1,
               .button = {"SpeedButton6", "采购单", "102"}}};
  // clang-format on
}

const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
