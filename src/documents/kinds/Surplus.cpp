// 报溢入库单: goods found beyond the book come into their storage.
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the 报溢入库单 kind as one aggregate with designated initializers. Any member left unnamed
// keeps its default, and the named members must stay in their declared order, or the aggregate
// will not compile. Header rows go to UIn_BY and keep the storage name as text (SName, 20 wide).
// Each line in UIn_BY_Bill names its own storage by SID and its price as thePrice. The print,
// register and summary queries all compute the amount as thePrice*theCount. The save movement
// carries sign +1, and the delete movement carries -1.
DocumentKind build() {
  // clang-format off
  return {
      .order = 12, .headerTable = "UIn_BY", .documentName = "报溢入库单",
      .entry = {
          .entryClass = "TfrmIn_BY", .caption = "报溢入库单", .callerTag = "by",
          .headerGroup = "报溢信息", .dateLabel = "报溢日期：", .storageLabel = "入库仓库：",
          .searchMessage = kReceiptStorage,
          .hintLine = "温馨提示：审批人，经办人 按回车或鼠标双击即可选择，如审批人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "报溢明细 不能为空！", .successMessage = "报溢单 保存成功！",
          .minMaxButtons = true, .clearLinesOn = ClearLinesOn::StorageChoice,
          .persons = {approver("Edit2"), handler("Edit3")}},
      .grid = {.keyFilter = kIssueKeys},
      .save = {.headerColumns = "theNum,thePZPro,theBGPro,myDate,theUser,Remark,theDate,theDel,SName",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,thePrice,theDel"},
      .print = {.defaultTitle = "物品报溢入库单",
                .headerSql = "select * from UIn_BY Where theNum=?",
                .lineSql = "select UIn_BY_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "SStorage.SName, UArticle.APrice, UIn_BY_Bill.thePrice*UIn_BY_Bill.theCount AS theSum, "
                           "UArticle.theNum as ANum "
                           " from UIn_BY_Bill LEFT JOIN UArticle ON UArticle.ID = UIn_BY_Bill.AID "
                           " LEFT JOIN SStorage ON SStorage.ID = UIn_BY_Bill.SID "
                           " Where UIn_BY_Bill.theNum=? AND UIn_BY_Bill.theDel=0 order by myID",
                .row10 = {{"报溢日期：", "myDate"}},
                .row15 = {{"入库仓库：", "SName"}, {"审批人：", "thePZPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"审批人签字：", "经办人签字："},
                .priceColumn = "thePrice"},
      .reg = {.registerClass = "TfrmIn_BY_Q", .registerCaption = "报溢入库查询",
              .registerDateLabel = "报溢日期：",
              .deleteGuardMessage = "当前选中报溢单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中报溢单编号为 ", .exportCaption = "报溢表",
              .modifyQuantityItem = {},
              .upperSelect = "Select theNum as 编号, myDate as 报溢日期, "
                             "thePZPro as 审批人, theBGPro as 经办人, "
                             "SName as 入库仓库, theUser as 制单人, "
                             "Remark as 备注 "
                             " from UIn_BY ",
              .lowerSelect = "select UIn_BY_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "thePrice as 单价,theCount as 数量,"
                             "thePrice*theCount as 金额,UIn_BY_Bill.Remark as 备注,"
                             "AID,SID,UIn_BY_Bill.ID "
                             "from SStorage INNER JOIN (UArticle INNER JOIN "
                             "UIn_BY_Bill ON UArticle.ID = UIn_BY_Bill.AID) ON "
                             "SStorage.ID = UIn_BY_Bill.SID",
              .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "报溢日期", "审批人", "经办人", "入库仓库", "制单人", "备注"}},
      .summary = SummaryListPart{
          .className = "TfrmYLB_BY", .caption = "报溢一览表", .groupCaption = "报溢物品一览表",
          .select = "select MyDate as 报溢日期,thePZPro as 批准人,SName as 入库仓库,"
                    "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                    "AStandard as 规格,AUnit as 单位,thePrice as 单价,theCount as 数量,"
                    "theCount*thePrice as 金额,UIn_BY_Bill.Remark as 备注,AID",
          .sumSelect = "select sum(theCount) as 数量,sum(theCount*thePrice) as 金额",
          .order = " order by thePZPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin",
          .criteria = {summary::dateRange("报溢日期"), summary::type(), summary::name(true),
                       summary::remark("UIn_BY_Bill"), summary::person("批  准  人", "thePZPro"),
                       summary::storage("入库仓库")},
          .bar = {{"报溢记录：", {}}, {"报溢数量：", "数量"}, {"金额：", "金额"}},
          // The sheet names the storage column after the document's own box.
          .exportSpec = summary::titled("报溢物品一览表",
                                        {"报溢日期", "批准人", "入库仓库", "物品编码", "物品分类", "物品名称",
                                         "规格", "单位", "单价", "数量", "金额", "备注"},
                                        {8, 8, 8, 10, 8, 18, 8, 6, 6, 6, 8, 14},
                                        {{"入库仓库", "入库名称"}})},
      .statistics = StatisticsPart{
          .className = "TfrmTJ_BY", .caption = "报溢统计",
          .select = "select UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                    "AStandard as 规格,AUnit as 单位,APrice as 单价,",
          .group = "AType,AName,UArticle.theNum,AStandard,AUnit,APrice",
          .criteria = {summary::dateRange("报溢日期"), summary::type(), summary::name(false)},
          .exportFields = {"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "数量", "金额"},
          .exportWidths = {10, 10, 20, 10, 6, 6, 8, 0}},
      .history = HistoryPart{
          .box = "报溢记录", .exportTitle = "报溢记录", .exportHeader = {"报溢日期", "批准人", "数量"},
          .select = "select myDate as 报溢日期,thePZPro as 批准人,"
                    "theCount as 数量,UIn_BY_Bill.Remark AS 备注 "
                    " from UIn_BY_Bill INNER JOIN UIn_BY ON UIn_BY_Bill.theNum = UIn_BY.theNum "},
      .tables = {.header = {{"thePZPro", T::Text}, {"SName", T::Text, 20}},
                 .lines = {{"SID", T::Ref}, {"thePrice", T::Amount}}},
      .movements = {stock(A::Save, "报溢入库", P::Line, +1, C::In, Q::Line, V::LinePriceOrAverage),
                     stock(A::Delete, "报溢删除", P::Line, -1, C::Out)},
      .menu = {.entries = {{menu::Top::Articles, 12, modal("112", "报溢入库单 &8", "TfrmIn_BY", "报溢入库单", menu::kGated)},
                             {menu::Top::Queries, 14, child("214", "报溢入库查询 &8", "TfrmIn_BY_Q", "报溢入库查询")}},
               .buttonPosition = 7,
               .button = {"SpeedButton8", "报溢单", "112"}}};
  // clang-format on
}

// Hands build to a namespace-scope registrar object, so the kind is offered when the program
// initializes its namespace-scope objects. The anonymous namespace keeps this build and registrar
// local to the file, so each kind file can reuse both names without clashing at link time. The
// statistics select above ends in a comma, so it only becomes a query once further columns are
// appended to it. The menu item at Articles 12 has no separator of its own and follows 报损出库单's
// item at 11.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
