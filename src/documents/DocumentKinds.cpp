#include "documents/DocumentKinds.h"

#include "data/DocumentTitles.h"
#include "data/Movements.h"
#include "data/StockBook.h"

namespace rx::docs {

namespace {

using F = KeyFilter;

// Column filters 0 … 9: 序号, 物品编码, 物品名称, 规格, 单位, 单价, 数量, 金额, 备注, 归还天数.
constexpr KeyFilterRow kPurchaseKeys{F::Fixed,  F::Any,    F::Any,           F::Any, F::Any,
                                     F::Digits, F::Digits, F::BackspaceOnly, F::Any, F::Fixed};
constexpr KeyFilterRow kPickedKeys{
    F::Fixed,         F::Any,    F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits, F::BackspaceOnly, F::Any,           F::Fixed};
constexpr KeyFilterRow kIssueKeys{
    F::Fixed,         F::CodeOnceFilled, F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits,         F::BackspaceOnly, F::Any,           F::Fixed};
constexpr KeyFilterRow kLoanKeys{
    F::Fixed,         F::CodeOnceFilled, F::BackspaceOnly, F::BackspaceOnly, F::BackspaceOnly,
    F::BackspaceOnly, F::Digits,         F::BackspaceOnly, F::Any,           F::WholeDigits};

const QString kIssueStorage = QStringLiteral("出库仓库 不能为空！请选择 出库仓库！");
const QString kReceiptStorage = QStringLiteral("入库仓库 不能为空！请选择 入库仓库！");

// The movements come from the stock book's movement table, so they are declared only there.
Movement movement(const MovementRow& r) {
  const char* column = r.place == StockPlace::Source        ? "DBID"
                       : r.place == StockPlace::Destination ? "RKID"
                                                            : "SID";
  return Movement{r.text, QString::fromLatin1(column), r.sign};
}

// "UOut_LY" → "LY", "USQ" → "SQ": the short name the print names are made of.
QString shortName(const QString& headerTable) {
  const int underscore = headerTable.indexOf(QLatin1Char('_'));
  return underscore >= 0 ? headerTable.mid(underscore + 1) : headerTable.mid(1);
}

// Fills what follows from the rest, leaving what a kind stated itself.
void derive(DocumentKind& k) {
  k.lineTable = k.headerTable + QStringLiteral("_Bill");
  k.numberTable = k.headerTable;
  if (k.entry.entryForm.isEmpty()) k.entry.entryForm = k.entry.entryClass.mid(1);
  if (k.entry.resetFocus.isEmpty() && !k.entry.persons.empty())
    k.entry.resetFocus = k.entry.persons.front().control;
  if (k.grid.articleIdColumn < 0) k.grid.articleIdColumn = k.grid.visibleColumns;
  if (k.entry.finderClass == QLatin1String("TfrmFindArticle7"))
    k.grid.stockColumn = k.grid.articleIdColumn + 1;
  for (PersonBox& p : k.entry.persons)
    p.targetKey = k.entry.entryForm + QLatin1Char('.') + p.control + QStringLiteral(".Text");

  const QString shortTable = shortName(k.headerTable);
  if (k.print.printOperation.isEmpty())
    k.print.printOperation = QStringLiteral("Print") + k.headerTable.mid(1);
  if (k.print.titleKey.isEmpty()) k.print.titleKey = k.headerTable;
  if (k.print.defaultTitle.isEmpty()) k.print.defaultTitle = defaultDocumentTitle(k.headerTable);
  if (k.print.reportName.isEmpty()) k.print.reportName = QStringLiteral("frxR_") + shortTable;
  if (k.print.templateName.isEmpty())
    k.print.templateName = QStringLiteral("Print/") + shortTable.toLower() + QStringLiteral(".rf3");

  for (const MovementRow& r : movementsFor(k.headerTable, MovementAction::Save))
    k.saveMovements.push_back(movement(r));
  for (const MovementRow& r : movementsFor(k.headerTable, MovementAction::Delete))
    k.deleteMovements.push_back(movement(r));
  const auto corrections = movementsFor(k.headerTable, MovementAction::Correct);
  if (!corrections.empty()) k.adjustText = corrections.front().text;
}

PersonBox person(const char* control, const char* label, const char* column, const char* empty,
                 const char* departmentLabel = nullptr, const char* departmentMessage = nullptr) {
  return PersonBox{QString::fromLatin1(control),
                   QString::fromUtf8(label),
                   QString::fromLatin1(column),
                   {},
                   QString::fromUtf8(empty),
                   {},
                   departmentLabel ? QString::fromLatin1(departmentLabel) : QString(),
                   departmentMessage ? QString::fromUtf8(departmentMessage) : QString()};
}

PersonBox handler(const char* control) {
  PersonBox p = person(control, "经  办  人：", "theBGPro", "经办人 不能为空！请选择 经办人！");
  p.defaultFrom = QStringLiteral("theJBR");
  return p;
}

PersonBox approver(const char* control) {
  return person(control, "审  批  人：", "thePZPro", "审批人 不能为空！请选择 审批人！");
}

std::vector<DocumentKind> build() {
  std::vector<DocumentKind> k;
  // clang-format off
  k.push_back({
      .kind = Kind::Request, .headerTable = "USQ", .documentName = "物品申请单",
      .entry = {
          .entryClass = "TfrmSQ_In", .caption = "物品申请单", .callerTag = "sq",
          .headerGroup = "申请信息", .dateLabel = "申请日期：", .storageDefault = false,
          .hintLine = "温馨提示：申请人，经办人 按回车或鼠标双击即可选择，如申请人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "申请物品明细 不能为空！", .successMessage = "物品申请单 保存成功！",
          .finderClass = "TfrmFindArticle6",
          .persons = {person("Edit2", "申  请  人：", "theSQPro", "申请人 不能为空！请选择 申请人！",
                             "Label3", "请按回车选择 申请人！"),
                      handler("Edit3")},
          .resetFocus = "DateTimePicker1"},
      .grid = {.keyFilter = kPickedKeys, .linePriceColumn = "APrice"},
      .save = {.headerColumns = "theNum,theUser,myDate,theSQPro,theBGPro,Remark,theDate,DName,theDel",
               .lineColumns = "theNum,AID,APrice,theCount,Remark,myID,theDel"},
      .print = {.headerSql = "select * from USQ Where theNum=?",
                .lineSql = "select UArticle.AType, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "USQ_Bill.APrice, USQ_Bill.theCount, USQ_Bill.Remark, myID, UArticle.theNum as ANum "
                           " from USQ_Bill LEFT JOIN UArticle ON USQ_Bill.AID=UArticle.ID "
                           "Where USQ_Bill.theNum=? AND theDel=0 order by myID",
                .row10 = {{"申请日期：", "myDate"}, {"申请人：", "theSQPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"申请人签字：", "审批人签字：", "经办人签字："},
                .priceColumn = "APrice"},
      .reg = {.registerClass = "TfrmSQ_Q", .registerCaption = "物品申请查询",
              .registerDateLabel = "申请日期：",
              .deleteGuardMessage = "当前选中物品申请单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中物品申请单编号为 ", .exportCaption = "申请表",
              .modifyQuantityItem = "M1",
              .upperSelect = "Select theNum as 编号,myDate as 申请日期,"
                             "DName as 部门名称,theSQPro as 申请人,theBGPro as 经办人,"
                             "theUser as 制单人,Remark as 备注 from USQ ",
              .lowerSelect = "select USQ_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "USQ_Bill.APrice as 单价,theCount as 数量,"
                             "(USQ_Bill.APrice*theCount) as 金额,USQ_Bill.Remark as 备注,"
                             "AID,USQ_Bill.ID "
                             "from USQ_Bill INNER JOIN UArticle ON USQ_Bill.AID=UArticle.ID",
              .lowerLiveQualified = true, .lowerHidden = {"AID", "ID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "申请日期", "部门名称", "申请人", "经办人", "制单人", "备注"},
              .rereadDocuments = true},
  });

  k.push_back({
      .kind = Kind::Purchase, .headerTable = "UIn_CG", .documentName = "采购入库单",
      .entry = {
          .entryClass = "TfrmIN_CG", .caption = "采购入库单", .callerTag = "cg",
          .headerGroup = "保存信息", .dateLabel = "采购日期：", .storageLabel = "入库仓库：",
          .hintLine = "温馨提示：采购人，经办人 按回车或鼠标双击即可选择，如采购人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "采购入库明细 不能为空！", .successMessage = "采购入库单 保存成功！",
          .finderClass = "TfrmFindArticle6", .takesOverRequest = true,
          .persons = {[] {
                        PersonBox p = person("Edit7", "采  购  人：", "theCGPro",
                                             "采购人 不能为空！请选择 采购人！");
                        p.defaultFrom = QStringLiteral("theCGR");
                        return p;
                      }(),
                      handler("Edit8")},
          .remarkControl = "Edit6", .resetFocus = "Edit1"},
      .grid = {.priceTypeable = true, .filledByCode = true, .keyFilter = kPurchaseKeys,
               .linePriceColumn = "APrice"},
      .save = {.headerColumns = "theNum,theUser,myDate,theCGPro,theBGPro,MID,SID,Remark,theDate,theDel,SName",
               .lineColumns = "theNum,AID,APrice,theCount,SID,Remark,myID,theDel"},
      .print = {.headerSql = "select UIn_CG.ID, UIn_CG.theNum, UIn_CG.theCGPro, UIn_CG.theBGPro, UMerchant.MName, "
                             "SStorage.SName, UIn_CG.theUser, UIn_CG.myDate, UIn_CG.Remark, UIn_CG.theDel, "
                             "UIn_CG.theDate FROM UIn_CG LEFT JOIN UMerchant ON UMerchant.ID = UIn_CG.MID "
                             "LEFT JOIN SStorage ON SStorage.ID = UIn_CG.SID Where UIn_CG.theNum=?",
                .lineSql = "select UIn_CG_Bill.ID, UIn_CG_Bill.theNum, UArticle.AName, UArticle.AStandard, "
                           " UArticle.AUnit, UIn_CG_Bill.APrice, UIn_CG_Bill.theCount, "
                           "UIn_CG_Bill.theDel, UIn_CG_Bill.AID, UIn_CG_Bill.SID, UIn_CG_Bill.Remark, "
                           "UIn_CG_Bill.APrice*UIn_CG_Bill.theCount AS theSum, UIn_CG_Bill.myID, "
                           "UArticle.theNum as ANum "
                           " from UIn_CG_Bill LEFT JOIN UArticle ON UIn_CG_Bill.AID = UArticle.ID Where "
                           "UIn_CG_Bill.theNum=? AND theDel=0 order by myID",
                .row10 = {{"商家名称：", "MName"}},
                .footer = {{"采购日期：", "myDate"}, {"采购人：", "theCGPro"}, {"经办人：", "theBGPro"},
                           {"入库仓库：", "SName"}},
                .signatures = {"采购人签字：", "经办人签字："},
                .priceColumn = "APrice"},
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
      .summary = SummaryListPart{
          .className = "TfrmYLB_CG", .caption = "采购物品一览表",
          .select = "select myDate as 采购日期,theCGPro as 采购人,MName as 供应商,SName as 入库仓库,"
                    "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,AStandard as 规格,"
                    "AUnit as 单位,UIn_CG_Bill.APrice as 单价,theCount as 数量,"
                    "UIn_CG_Bill.APrice*theCount as 金额,UIn_CG_Bill.Remark as 备注,AID",
          .sumSelect = "select sum(theCount) as 数量,sum(UIn_CG_Bill.APrice*theCount) as 金额",
          .order = " order by MyDate Desc", .joinsMerchant = true,
          .criteria = {summary::dateRange("采购日期"), summary::type(), summary::name(true),
                       summary::person("采  购  人", "theCGPro"), summary::storage("入库仓库"),
                       summary::remark("UIn_CG_Bill"),
                       summary::text("merchant", "供  应  商", "Edit3", "CheckBox2", " AND (MName LIKE ?")},
          .bar = {{"采购记录：", {}}, {"采购数量：", "数量"}, {"采购金额：", "金额"}},
          .exportSpec = summary::titled("采购物品一览表",
                                        {"采购日期", "采购人", "供应商", "入库仓库", "物品编码", "物品分类",
                                         "物品名称", "规格", "单位", "单价", "数量", "金额", "备注"},
                                        {8, 8, 12, 8, 10, 8, 18, 8, 4, 6, 6, 6, 6})},
      // Purchases are valued at the price paid, which is part of the group.
      .statistics = StatisticsPart{
          .className = "TfrmTJ_CG", .caption = "采购统计",
          .select = "select theCGPro as 采购人,SName as 入库仓库,UArticle.theNum as 物品编码,"
                    "AType as 物品分类,AName as 物品名称,AStandard as 规格,AUnit as 单位,"
                    "UIn_CG_Bill.APrice as 单价,",
          .price = "UIn_CG_Bill.APrice",
          .group = "theCGPro,SName,AType,AName,UArticle.theNum,AStandard,AUnit,UIn_CG_Bill.APrice",
          .criteria = {summary::dateRange("采购日期"), summary::type(), summary::name(false),
                       summary::person("采  购  人", "theCGPro"),
                       summary::storage("入库仓库", "DBLookupComboBox2", "CheckBox2")},
          .exportFields = {"采购人", "入库仓库", "物品编码", "物品分类", "物品名称",
                           "规格", "单位", "单价", "数量", "金额"},
          .exportWidths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8}},
      .articleSourceSql = "select myDate,MName,theCGPro "
                          " from (UIn_CG INNER JOIN UMerchant "
                          " ON UIn_CG.MID = UMerchant.ID) "
                          " INNER JOIN UIn_CG_Bill "
                          " ON UIn_CG.theNum = UIn_CG_Bill.theNum"
                          " Where (UIn_CG.theDel=0) AND (UIn_CG_Bill.theDel=0)"
                          " AND AID=?",
  });

  k.push_back({
      .kind = Kind::Requisition, .headerTable = "UOut_LY", .documentName = "领用出库单",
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
      .print = {.headerSql = "select * from UOut_LY Where theNum=?",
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
          .notUsedArticles = "未领用物品", .notUsedPersons = "未领用人员", .personColumn = "theLYPro"},
      .history = HistoryPart{
          .box = "领用记录", .exportTitle = "领用记录", .exportHeader = {"领用日期", "领用人", "数量"},
          .select = "select myDate as 领用日期,theLYPro as 领用人,"
                    "theCount as 数量,UOut_LY_Bill.Remark AS 备注 "
                    " from UOut_LY INNER JOIN UOut_LY_Bill ON UOut_LY.theNum = UOut_LY_Bill.theNum "},
  });

  k.push_back({
      .kind = Kind::Loan, .headerTable = "UOut_JC", .documentName = "借用出库单",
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
      .print = {.headerSql = "select * from UOut_JC Where theNum=?",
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
          .notUsedArticles = "未借用物品", .notUsedPersons = "未借用人员", .personColumn = "theLYPro"},
      .history = HistoryPart{
          .box = "借用记录", .exportTitle = "借出记录",
          .exportHeader = {"借用日期", "借用人", "批准人", "数量"},
          .select = "select myDate as 借用日期,theLYPro as 借用人,"
                    "thePZPro as 批准人,theCount as 数量,UOut_JC_Bill.Remark AS 备注 "
                    " from UOut_JC_Bill INNER JOIN UOut_JC ON UOut_JC_Bill.theNum = UOut_JC.theNum "},
  });

  k.push_back({
      .kind = Kind::Return, .headerTable = "UIn_GH", .documentName = "归还入库单",
      .entry = {
          .entryClass = "TfrmIn_GH", .entryForm = "frmIN_GH", .caption = "归还入库单",
          .headerGroup = "归还信息", .dateLabel = "归还日期：", .storageDefault = false,
          .searchMessage = "归还人 不能为空！请选择 归还人！",
          .hintLine = "温馨提示：归还人，经办人 按回车或鼠标双击即可选择，如归还人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "归还明细 不能为空！", .successMessage = "归还入库单 保存成功！",
          .finderClass = "TfrmFindArticle4", .clearLinesOn = ClearLinesOn::ReturnerChange,
          .persons = {person("Edit2", "归  还  人：", "theGHPro", "归还人 不能为空！请选择 归还人！"),
                      handler("Edit3")}},
      .grid = {.keyFilter = kIssueKeys, .linePriceColumn = {}},
      .save = {.headerColumns = "theNum,theGHPro,theBGPro,myDate,theUser,Remark,theDate,theDel",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,theDel,JCID"},
      .print = {.headerSql = "select * from UIn_GH Where theNum=?",
                .lineSql = "select UIn_GH_Bill.*, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "SStorage.SName, UArticle.theNum as ANum "
                           " from UIn_GH_Bill LEFT JOIN UArticle ON UArticle.ID = UIn_GH_Bill.AID "
                           " LEFT JOIN SStorage ON SStorage.ID = UIn_GH_Bill.SID Where UIn_GH_Bill.theNum=? AND "
                           "theDel=0 order by myID",
                .row10 = {{"归还日期：", "myDate"}, {"归还人：", "theGHPro"}, {"经办人：", "theBGPro"}},
                .signatures = {"归还人签字：", "经办人签字："}},
      .reg = {.registerClass = "TfrmIn_GH_Q", .registerCaption = "归还入库单查询",
              .registerDateLabel = "归还日期：",
              .deleteGuardMessage = "当前选中归还单 有明细信息，不能删除！",
              .deleteInfoMessage = "当前选中归还单编号为 ", .exportCaption = "归还表",
              .modifyQuantityItem = {},
              .upperSelect = "Select theNum as 编号,myDate as 归还日期,"
                             "theGHPro as 归还人,theBGPro as 经办人,"
                             "theUser as 制单人,Remark as 备注 from UIn_GH ",
              .lowerSelect = "select UIn_GH_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,"
                             "AUnit as 单位,theCount as 数量,"
                             "UIn_GH_Bill.Remark as 备注,"
                             "AID,SID,UIn_GH_Bill.ID "
                             "from SStorage INNER JOIN (UArticle INNER JOIN "
                             "UIn_GH_Bill ON UArticle.ID = UIn_GH_Bill.AID) ON "
                             "SStorage.ID = UIn_GH_Bill.SID",
              .lowerLiveQualified = true, .lowerHidden = {"AID", "SID", "ID"},
              .lowerWidths = {{"数量", 60}, {"备注", 220}},
              .exportColumns = {"编号", "归还日期", "归还人", "经办人", "制单人", "备注"},
              // A deleted return line puts its goods out on loan again, kept to zero at least: a
              // loan line corrected meanwhile may hold less than all its returns.
              .givenBackToColumn = "JCID",
              .undoGiveBackSql = "update UOut_JC_Bill Set GHCount=CASE WHEN " +
                                 roundedSum("GHCount-?") + ">0 THEN " + roundedSum("GHCount-?") +
                                 " ELSE 0 END Where ID=?"},
      .history = HistoryPart{
          .box = "归还记录", .exportTitle = "归还记录", .exportHeader = {"归还日期", "归还人", "数量"},
          .select = "select myDate as 归还日期,theGHPro as 归还人,"
                    "theCount as 数量,UIn_GH_Bill.Remark AS 备注 "
                    " from UIn_GH INNER JOIN UIn_GH_Bill ON UIn_GH.theNum = UIn_GH_Bill.theNum "},
  });

  k.push_back({
      .kind = Kind::Transfer, .headerTable = "UDB", .documentName = "物品调拨单",
      .entry = {
          .entryClass = "TfrmDB_In", .caption = "物品调拨单", .callerTag = "db",
          .headerGroup = "调拨信息", .dateLabel = "调拨日期：", .storageLabel = "调拨仓库：",
          .destinationLabel = "入库名称：", .storageDefault = false,
          .searchMessage = "调拨仓库 不能为空！请选择 调拨仓库！",
          .hintLine = "温馨提示：经办人 按回车或鼠标双击即可选择，如经办人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "调拨物品明细 不能为空！", .successMessage = "物品调拨单 保存成功！",
          .clearLinesOn = ClearLinesOn::StorageChoice,
          .persons = {handler("Edit1")},
          .remarkControl = "Edit2", .resetFocus = "DBLookupComboBox1"},
      .grid = {.keyFilter = kPickedKeys},
      .save = {.headerColumns = "theNum,theUser,myDate,theBGPro,DBName,RKName,Remark,theDate,theDel",
               .lineColumns = "theNum,AID,theCount,thePrice,Remark,myID,DBID,RKID,theDel",
               .stockVerb = "调拨", .quantityMessageNamesArticle = false},
      .print = {.headerSql = "select * from UDB Where theNum=?",
                .lineSql = "select UArticle.AType, UArticle.AName, UArticle.AStandard, UArticle.AUnit, "
                           "thePrice, theCount, UDB_Bill.Remark, myID, UArticle.theNum as ANum"
                           " from UDB_Bill LEFT JOIN UArticle ON UDB_Bill.AID=UArticle.ID "
                           "Where UDB_Bill.theNum=? AND theDel=0 order by myID",
                .row10 = {{"调拨日期：", "myDate"}},
                .row15 = {{"调拨仓库：", "DBName"}, {"入库仓库：", "RKName"}, {"经办人：", "theBGPro"}},
                .signatures = {"申请人签字：", "经办人签字："},
                .priceColumn = "thePrice"},
      .reg = {.registerClass = "TfrmDB_Q", .registerCaption = "物品调拨查询",
              .registerDateLabel = "调拨日期：",
              .deleteGuardMessage = "当前选中物品调拨单 有明细信息，不能删除！",
              .deleteInfoMessage = {},  // the transfer register shows the bare number
              .exportCaption = "调拨表", .modifyQuantityItem = {},
              .upperSelect = "Select theNum as 编号,myDate as 调拨日期,"
                             "DBName as 调拨仓库,RKName as 入库仓库,theBGPro as 经办人,"
                             "theUser as 制单人,Remark as 备注 from UDB ",
              .lowerSelect = "select UDB_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                             "AType as 物品分类,AName as 物品名称,"
                             "AStandard as 规格,AUnit as 单位,"
                             "thePrice as 单价,theCount as 数量,"
                             "(thePrice*theCount) as 金额,UDB_Bill.Remark as 备注,"
                             "AID,UDB_Bill.ID,DBID,RKID "
                             "from UDB_Bill INNER JOIN UArticle ON UDB_Bill.AID=UArticle.ID",
              .lowerLiveQualified = true, .lowerHidden = {"AID", "ID", "DBID", "RKID"},
              .lowerWidths = {{"单价", 60}, {"数量", 60}, {"金额", 80}, {"备注", 90}},
              .exportColumns = {"编号", "调拨日期", "调拨仓库", "入库仓库", "经办人", "制单人", "备注"},
              .exportDateAsText = false, .rereadDocuments = true},
  });

  k.push_back({
      .kind = Kind::WriteOff, .headerTable = "UOut_BS", .documentName = "报损出库单",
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
      .print = {.headerSql = "select * from UOut_BS Where theNum=?",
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
  });

  k.push_back({
      .kind = Kind::Surplus, .headerTable = "UIn_BY", .documentName = "报溢入库单",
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
      .print = {.headerSql = "select * from UIn_BY Where theNum=?",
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
  });
  // clang-format on
  for (DocumentKind& kind : k) derive(kind);
  return k;
}

template <typename Pred>
const DocumentKind* findIf(Pred pred) {
  for (const DocumentKind& k : documentKinds())
    if (pred(k)) return &k;
  return nullptr;
}

}  // namespace

bool keyAccepted(KeyFilter filter, QChar c, bool lineHasArticle) {
  const bool control = c == QLatin1Char('\b') || c == QLatin1Char('\r');
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  switch (filter) {
    case KeyFilter::Fixed:
      return false;
    case KeyFilter::Any:
      return true;
    case KeyFilter::Digits:
      return digit || control || c == QLatin1Char('.');
    case KeyFilter::WholeDigits:
      return digit || control;
    case KeyFilter::BackspaceOnly:
      return control;
    case KeyFilter::CodeOnceFilled:
      return lineHasArticle ? control : true;
  }
  return false;
}

const std::vector<DocumentKind>& documentKinds() {
  static const std::vector<DocumentKind> kinds = build();
  return kinds;
}

const DocumentKind& documentKind(Kind kind) {
  return documentKinds().at(static_cast<std::size_t>(kind));
}

const DocumentKind* findByHeaderTable(const QString& table) {
  return findIf([&](const DocumentKind& k) {
    return k.headerTable.compare(table, Qt::CaseInsensitive) == 0;
  });
}
const DocumentKind* findByLineTable(const QString& table) {
  return findIf(
      [&](const DocumentKind& k) { return k.lineTable.compare(table, Qt::CaseInsensitive) == 0; });
}
const DocumentKind* findByEntryClass(const QString& className) {
  return findIf([&](const DocumentKind& k) { return k.entry.entryClass == className; });
}
const DocumentKind* findByCallerTag(const QString& tag) {
  if (tag.isEmpty()) return nullptr;
  return findIf([&](const DocumentKind& k) { return k.entry.callerTag == tag; });
}
const DocumentKind* findByPrintOperation(const QString& operation) {
  return findIf([&](const DocumentKind& k) { return k.print.printOperation == operation; });
}

}  // namespace rx::docs
