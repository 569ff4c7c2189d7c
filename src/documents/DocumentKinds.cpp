#include "documents/DocumentKinds.h"

#include "data/DocumentTitles.h"
#include "data/Movements.h"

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
              .exportColumns = {"编号", "归还日期", "归还人", "经办人", "制单人", "备注"}},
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
