// 领用出库单: goods issued for use leave their storage.
#include "data/StockBook.h"
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the requisition kind. Its movement rows mirror the loan's. A save takes each line's
// quantity out of the line's storage, a delete puts it back, and a correction returns the old
// quantity, then takes out the new one. Example: 8 issued and corrected to 6 books +8 in, then −6
// out, so 2 go back into storage. kIssueKeys matches kLoanKeys except for the return-days column,
// which stays fixed here. Its sumSelect also sums GHCount and the unreturned quantity, but the bar
// reads only 领用数量 and 金额. The register's lower select inner-joins storage and article, so lines
// missing either row are not listed.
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
      .print = {.defaultTitle = "物品领用出库单",
                .headerSql = "select * from UOut_LY Where theNum=?",
                .lineSql = "select UOut_LY_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "SStorage.SName, UArticle.APrice, UOut_LY_Bill.thePrice*UOut_LY_Bill.theCount AS theSum, "
                           "UOut_LY.theLYPro, SStorage.thePY, UArticle.theNum as ANum "
                           " from UOut_LY_Bill INNER JOIN UOut_LY ON UOut_LY_Bill.theNum = UOut_LY.theNum "
                           " LEFT JOIN UArticle ON UArticle.ID = UOut_LY_Bill.AID "
                           " LEFT JOIN SStorage ON SStorage.ID = UOut_LY_Bill.SID "
                           " Where UOut_LY_Bill.theNum=? AND UOut_LY.theDel=0 AND UOut_LY_Bill.theDel=0 order by myID",
                .row10 = {{"领用日期：", "myDate"}},
                .row15 = {{"出库仓库：", "SName"}, {"领用人：", "theLYPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"领用人签字：", "经办人签字：", "审批人签字："},
                .priceColumn = "thePrice"},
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
      .summary = SummaryListPart{
          .className = "TfrmYLB_LY", .caption = "领用物品一览表",
          .select = "select myDate as 领用日期,DName as 部门名称,theLYPro as 领用人,SName as 出库仓库,"
                    "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,AStandard as 规格,"
                    "AUnit as 单位,thePrice as 单价,theCount as 领用数量,theCount*thePrice as 金额,"
                    "UOut_LY_Bill.Remark as 备注,AID",
          .sumSelect = "select sum(theCount) as 领用数量,sum(theCount*thePrice) as 金额,"
                       "sum(GHCount) as 归还数量," + roundedSum("sum(theCount-GHCount)") + " as 未还数量",
          .order = " order by theLYPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin",
          .criteria = {summary::dateRange("领用日期"), summary::type(), summary::name(true),
                       summary::department(), summary::personOfDepartment("领  用  人", "theLYPro"),
                       summary::remark("UOut_LY_Bill"), summary::storage("出库仓库"),
                       summary::status(false, true, false)},
          .criteriaOrder = {"date", "type", "name", "person", "department", "remark", "storage", "status"},
          .bar = {{"领用记录：", {}}, {"领用数量：", "领用数量"}, {"金额：", "金额"}},
          .exportSpec = summary::titled("领用物品一览表",
                                        {"领用日期", "部门名称", "领用人", "出库仓库", "物品编码", "物品分类",
                                         "物品名称", "规格", "单位", "单价", "领用数量", "金额", "备注"},
                                        {8, 8, 8, 8, 10, 8, 18, 8, 4, 6, 6, 6, 10})},
      .statistics = StatisticsPart{
          .className = "TfrmTJ_LY", .caption = "领用统计",
          .select = "select DName as 部门名称,theLYPro as 领用人,UArticle.theNum as 物品编码,"
                    "AType as 物品分类,AName as 物品名称,AStandard as 规格,AUnit as 单位,APrice as 单价,",
          .group = "DName,theLYPro,AType,AName,UArticle.theNum,AStandard,AUnit,APrice",
          .criteria = {summary::dateRange("领用日期"), summary::type(), summary::name(false),
                       summary::department(), summary::personOfDepartment("领  用  人", "theLYPro"),
                       summary::status(false, true, false)},
          .exportFields = {"部门名称", "领用人", "物品编码", "物品分类", "物品名称",
                           "规格", "单位", "单价", "数量", "金额"},
          .exportWidths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8},
          .notUsedArticles = "未领用物品", .notUsedPersons = "未领用人员", .personColumn = "theLYPro",
          .chartStack = "DName", .chartTitle = "各部门每月领用金额",
          .partition = "DName"},
      .history = HistoryPart{
          .box = "领用记录", .exportTitle = "领用记录", .exportHeader = {"领用日期", "领用人", "数量"},
          .select = "select myDate as 领用日期,theLYPro as 领用人,"
                    "theCount as 数量,UOut_LY_Bill.Remark AS 备注 "
                    " from UOut_LY INNER JOIN UOut_LY_Bill ON UOut_LY.theNum = UOut_LY_Bill.theNum "},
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

// Registered the same way as the other kinds. The description places separator 103 and modal 104
// in the articles menu at positions 3 and 4, and query child 209 at position 9. SpeedButton5 sits
// at button position 2 and opens 104, and TfrmOut_LY is the class the request register's N3
// conversion opens.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
