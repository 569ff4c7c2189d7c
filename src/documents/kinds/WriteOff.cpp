// 报损出库单: goods damaged or lost leave their storage.
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the 报损出库单 kind, the outgoing counterpart of 报溢入库单. It uses the same header and line
// columns, the same thePrice*theCount amount, and the same summary, statistics and history parts,
// but over UOut_BS and UOut_BS_Bill. Saving writes a movement with sign -1 into the line's
// storage, and deleting writes +1, so the delete entry runs opposite to the save. It names
// stockVerb, as the transfer kind does, while the surplus kind leaves that member at its default.
// Its summary export renames 出库仓库 to 出库名称.
DocumentKind build() {
  // clang-format off
  return {
      .order = 11, .headerTable = "UOut_BS", .documentName = "报损出库单",
      .entry = {
          .entryClass = "TfrmOut_BS", .caption = "报损出库单", .callerTag = "bs",
          .headerGroup = "报损信息", .dateLabel = "报损日期：", .storageLabel = "出库仓库：",
          .searchMessage = kIssueStorage,
          .hintLine = "温馨提示：审批人，经办人 按回车或鼠标双击即可选择，如审批人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "报损明细 不能为空！", .successMessage = "报损单 保存成功！",
          .clearLinesOn = ClearLinesOn::StorageChoice,
          .persons = {approver("Edit2"), handler("Edit3")}},
      .grid = {.keyFilter = kIssueKeys},
      .save = {.headerColumns = "theNum,thePZPro,theBGPro,myDate,theUser,Remark,theDate,theDel,SName",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,thePrice,theDel",
               .stockVerb = "报损"},
      .print = {.defaultTitle = "物品报损出库单",
                .headerSql = "select * from UOut_BS Where theNum=?",
                .lineSql = "select UOut_BS_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "SStorage.SName, UArticle.APrice, UOut_BS_Bill.thePrice*UOut_BS_Bill.theCount AS theSum, "
                           "UArticle.theNum as ANum "
                           " from UOut_BS_Bill LEFT JOIN UArticle ON UArticle.ID = UOut_BS_Bill.AID "
                           " LEFT JOIN SStorage ON SStorage.ID = UOut_BS_Bill.SID "
                           " Where UOut_BS_Bill.theNum=? AND UOut_BS_Bill.theDel=0 order by myID",
                .row10 = {{"报损日期：", "myDate"}},
                .row15 = {{"出库仓库：", "SName"}, {"审批人：", "thePZPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"审批人签字：", "经办人签字："},
                .priceColumn = "thePrice"},
      .reg = {.registerClass = "TfrmOut_BS_Q", .registerCaption = "报损单查询",
              .registerDateLabel = "报损日期：",
              .deleteGuardMessage = "当前选中报损单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中报损单编号为 ", .exportCaption = "报损表",
              .modifyQuantityItem = {},
              .upperSelect = "Select theNum as 编号, myDate as 报损日期, "
                             "thePZPro as 审批人, theBGPro as 经办人, "
                             "SName as 出库仓库, theUser as 制单人, "
                             "Remark as 备注 "
                             " from UOut_BS ",
              .lowerSelect = "select UOut_BS_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "thePrice as 单价,theCount as 数量,"
                             "thePrice*theCount as 金额,UOut_BS_Bill.Remark as 备注,"
                             "AID,SID,UOut_BS_Bill.ID "
                             "from SStorage INNER JOIN (UArticle INNER JOIN "
                             "UOut_BS_Bill ON UArticle.ID = UOut_BS_Bill.AID) ON "
                             "SStorage.ID = UOut_BS_Bill.SID",
              .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "报损日期", "审批人", "经办人", "出库仓库", "制单人", "备注"}},
      .summary = SummaryListPart{
          .className = "TfrmYLB_BS", .caption = "报损物品一览表", .groupCaption = "报损物品一览表",
          .select = "select MyDate as 报损日期,thePZPro as 批准人,SName as 出库仓库,"
                    "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                    "AStandard as 规格,AUnit as 单位,thePrice as 单价,theCount as 数量,"
                    "theCount*thePrice as 金额,UOut_BS_Bill.Remark as 备注,AID",
          .sumSelect = "select sum(theCount) as 数量,sum(theCount*thePrice) as 金额",
          .order = " order by thePZPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin",
          .criteria = {summary::dateRange("报损日期"), summary::type(), summary::name(true),
                       summary::remark("UOut_BS_Bill"), summary::person("批  准  人", "thePZPro"),
                       summary::storage("出库仓库")},
          .bar = {{"报损记录：", {}}, {"报损数量：", "数量"}, {"金额：", "金额"}},
          // The sheet names the storage column after the document's own box.
          .exportSpec = summary::titled("报损物品一览表",
                                        {"报损日期", "批准人", "出库仓库", "物品编码", "物品分类", "物品名称",
                                         "规格", "单位", "单价", "数量", "金额", "备注"},
                                        {8, 8, 8, 10, 8, 18, 8, 6, 6, 6, 8, 14},
                                        {{"出库仓库", "出库名称"}})},
      .statistics = StatisticsPart{
          .className = "TfrmTJ_BS", .caption = "报损统计",
          .select = "select UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                    "AStandard as 规格,AUnit as 单位,APrice as 单价,",
          .group = "AType,AName,UArticle.theNum,AStandard,AUnit,APrice",
          .criteria = {summary::dateRange("报损日期"), summary::type(), summary::name(false)},
          .exportFields = {"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "数量", "金额"},
          .exportWidths = {10, 10, 20, 10, 6, 6, 8, 0}},
      .history = HistoryPart{
          .box = "报损记录", .exportTitle = "报损记录", .exportHeader = {"报损日期", "批准人", "数量"},
          .select = "select myDate as 报损日期,thePZPro as 批准人,"
                    "theCount as 数量,UOut_BS_Bill.Remark AS 备注 "
                    " from UOut_BS_Bill INNER JOIN UOut_BS ON UOut_BS_Bill.theNum = UOut_BS.theNum "},
      .tables = {.header = {{"thePZPro", T::Text}, {"SName", T::Text, 20}},
                 .lines = {{"SID", T::Ref}, {"thePrice", T::Amount}}},
      .movements = {stock(A::Save, "报损出库", P::Line, -1, C::Out),
                     stock(A::Delete, "报损删除", P::Line, +1, C::In)},
      .menu = {.entries = {{menu::Top::Articles, 10, separator("110")},
                             {menu::Top::Articles, 11, modal("111", "报损出库单 &7", "TfrmOut_BS", "报损出库单", menu::kGated)},
                             {menu::Top::Queries, 13, child("213", "报损出库查询 &7", "TfrmOut_BS_Q", "报损单查询")}},
               .buttonPosition = 6,
               .button = {"SpeedButton1", "报损单", "111"}}};
  // clang-format on
}

// Registers the kind through a namespace-scope object, as in the other kind files; the anonymous
// namespace stops this build and registrar from clashing with theirs at link time. Namespace-scope
// objects in different files are initialized in an unspecified order, so nothing in this file can
// rely on another kind being registered first. Its menu entries take Articles 10 (a separator) and
// 11, directly before 报溢入库单 at 12. Its toolbar button sits at position 6, next to 报溢单 at 7.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
