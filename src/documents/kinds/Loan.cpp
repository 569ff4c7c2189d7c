// 借用出库单: goods lent out leave their storage and are expected back within the return days;
// the return receipt brings its lines back.
#include "data/StockBook.h"
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the loan kind as one aggregate with designated initializers, which C++20 requires in
// declaration order, so a new member goes where DocumentKind declares it. The four movement rows
// pair up. A save takes each line's quantity out of the line's storage. A delete puts it back. A
// correction first returns the old quantity, then takes out the new one. Example: a line lent as 5
// and corrected to 3 books +5 in, then −3 out, so 2 go back into storage. TfrmOut_JC is the class
// that the request register's J1 conversion opens, which is why takesOverRequest is set.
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
      .print = {.defaultTitle = "物品借用出库单",
                .headerSql = "select * from UOut_JC Where theNum=?",
                .lineSql = "select UOut_JC_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "SStorage.SName, UArticle.thePY, UOut_JC.theLYPro, UArticle.APrice, "
                           "UOut_JC_Bill.thePrice*UOut_JC_Bill.theCount AS theSum, UArticle.theNum as ANum "
                           "from UOut_JC_Bill INNER JOIN UOut_JC ON UOut_JC.theNum = UOut_JC_Bill.theNum "
                           " LEFT JOIN UArticle ON UArticle.ID = UOut_JC_Bill.AID "
                           " LEFT JOIN SStorage ON SStorage.ID = UOut_JC_Bill.SID "
                           " Where UOut_JC_Bill.theNum=? AND UOut_JC.theDel=0 and UOut_JC_Bill.theDel=0  order by myID",
                .row10 = {{"借用日期：", "myDate"}, {"出库仓库：", "SName"}},
                .row15 = {{"借用人：", "theLYPro"}, {"审批人：", "thePZPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"借用人签字：", "审批人签字：", "经办人签字："},
                .priceColumn = "thePrice"},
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
              .exportColumns = {"编号", "借用日期", "部门名称", "借用人", "审批人", "经办人", "制单人", "备注"},
              .returnedColumn = "GHCount"},
      .summary = SummaryListPart{
          .className = "TfrmYLB_JC", .caption = "借用物品一览表",
          .select = "select MyDate as 借用日期,DName as 部门名称,theLYPro as 借用人,thePZPro as 批准人,"
                    "SName as 出库仓库,UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                    "AStandard as 规格,AUnit as 单位,thePrice as 单价,theCount as 借用数量,"
                    "theCount*thePrice as 金额,GHCount as 归还数量," +
                    leftOutSql() + " as 未还数量,UOut_JC_Bill.Remark as 备注,theGH as 归还天数,AID",
          .sumSelect = "select sum(theCount) as 借用数量,sum(theCount*thePrice) as 金额,"
                       "sum(GHCount) as 归还数量," + roundedSum("sum(theCount-GHCount)") + " as 未还数量",
          .order = " order by theLYPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin",
          .criteria = {summary::dateRange("借用日期"), summary::type(), summary::name(true),
                       summary::department(), summary::personOfDepartment("借  用  人", "theLYPro"),
                       summary::remark("UOut_JC_Bill"), summary::storage("出库仓库"),
                       summary::status(true, false, true)},
          .criteriaOrder = {"date", "type", "name", "person", "department", "remark", "storage", "status"},
          .bar = {{"借用记录：", {}}, {"借用数量：", "借用数量"}, {"金额：", "金额"},
                  {"归还数量：", "归还数量"}, {"未还数量：", "未还数量"}},
          .exportSpec = summary::titled("借用物品一览表",
                                        {"借用日期", "部门名称", "借用人", "批准人", "出库仓库", "物品编码",
                                         "物品分类", "物品名称", "规格", "单位", "单价", "借用数量", "金额",
                                         "归还数量", "未还数量", "备注", "归还天数"},
                                        {8, 8, 8, 8, 8, 10, 8, 18, 8, 4, 6, 6, 6, 6, 6, 10, 6})},
      .statistics = StatisticsPart{
          .className = "TfrmTJ_JY", .caption = "借用统计",
          .select = "select DName as 部门名称,theLYPro as 借用人,UArticle.theNum as 物品编码,"
                    "AType as 物品分类,AName as 物品名称,AStandard as 规格,AUnit as 单位,APrice as 单价,",
          .extraSums = ",sum(GHCount) as 归还数量",
          .group = "DName,theLYPro,AType,AName,UArticle.theNum,AStandard,AUnit,APrice",
          .criteria = {summary::dateRange("借用日期"), summary::type(), summary::name(false),
                       summary::department(), summary::personOfDepartment("借  用  人", "theLYPro"),
                       summary::status(false, false, true)},
          .extraBar = {{"归还数量：", "归还数量"}},
          .exportFields = {"部门名称", "借用人", "物品编码", "物品分类", "物品名称",
                           "规格", "单位", "单价", "数量", "金额", "归还数量"},
          .exportWidths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8, 6},
          .notUsedArticles = "未借用物品", .notUsedPersons = "未借用人员", .personColumn = "theLYPro",
          .partition = "DName"},
      .history = HistoryPart{
          .box = "借用记录", .exportTitle = "借出记录",
          .exportHeader = {"借用日期", "借用人", "批准人", "数量"},
          .select = "select myDate as 借用日期,theLYPro as 借用人,"
                    "thePZPro as 批准人,theCount as 数量,UOut_JC_Bill.Remark AS 备注 "
                    " from UOut_JC_Bill INNER JOIN UOut_JC ON UOut_JC_Bill.theNum = UOut_JC.theNum "},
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

// Built during dynamic initialization of this file's namespace-scope objects, handing build to
// KindRegistrar. The language leaves the order between kind files unspecified, so this kind must
// not count on another kind being registered first. Column 9 (归还天数) takes whole digits under
// kLoanKeys, while the other shown key rows keep it fixed. The grid also shows ten columns, which
// takeOverRequestLines compares with ColReturnDays before it writes the settings' return days into
// taken-over lines.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
