#include "documents/DocumentKinds.h"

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

const QString kHandlerEmpty = QStringLiteral("经办人 不能为空！请选择 经办人！");
const QString kHandlerLabel = QStringLiteral("经  办  人：");
const QString kApproverEmpty = QStringLiteral("审批人 不能为空！请选择 审批人！");
const QString kApproverLabel = QStringLiteral("审  批  人：");
const QString kIssueStorage = QStringLiteral("出库仓库 不能为空！请选择 出库仓库！");
const QString kReceiptStorage = QStringLiteral("入库仓库 不能为空！请选择 入库仓库！");

PersonBox handler(const QString& form, const QString& control) {
  return PersonBox{control,
                   kHandlerLabel,
                   QStringLiteral("theBGPro"),
                   form + QLatin1Char('.') + control + QStringLiteral(".Text"),
                   kHandlerEmpty,
                   QStringLiteral("theJBR"),
                   {},
                   {}};
}

PersonBox approver(const QString& form, const QString& control) {
  return PersonBox{control,
                   kApproverLabel,
                   QStringLiteral("thePZPro"),
                   form + QLatin1Char('.') + control + QStringLiteral(".Text"),
                   kApproverEmpty,
                   {},
                   {},
                   {}};
}

// The movements come from the stock book's movement table, so they are declared only there.
Movement movement(const MovementRow& r) {
  const char* column = r.place == StockPlace::Source        ? "DBID"
                       : r.place == StockPlace::Destination ? "RKID"
                                                            : "SID";
  return Movement{r.text, QString::fromLatin1(column), r.sign};
}

void addMovements(DocumentKind& k) {
  for (const MovementRow& r : movementsFor(k.headerTable, MovementAction::Save))
    k.saveMovements.push_back(movement(r));
  for (const MovementRow& r : movementsFor(k.headerTable, MovementAction::Delete))
    k.deleteMovements.push_back(movement(r));
  const auto corrections = movementsFor(k.headerTable, MovementAction::Correct);
  if (!corrections.empty()) k.adjustText = corrections.front().text;
}

std::vector<DocumentKind> build() {
  std::vector<DocumentKind> k;

  k.push_back(DocumentKind{
      .kind = Kind::Request,
      .headerTable = "USQ",
      .lineTable = "USQ_Bill",
      .documentName = "物品申请单",
      .entryClass = "TfrmSQ_In",
      .entryForm = "frmSQ_In",
      .caption = "物品申请单",
      .callerTag = "sq",
      .headerGroup = "申请信息",
      .dateLabel = "申请日期：",
      .storageLabel = {},
      .destinationLabel = {},
      .storageDefault = false,
      .searchMessage = {},
      .hintLine =
          "温馨提示：申请人，经办人 按回车或鼠标双击即可选择，如申请人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "申请物品明细 不能为空！",
      .successMessage = "物品申请单 保存成功！",
      .finderClass = "TfrmFindArticle6",
      .minMaxButtons = false,
      .takesOverRequest = false,
      .clearLinesOn = ClearLinesOn::Never,
      .persons = {PersonBox{"Edit2",
                            "申  请  人：",
                            "theSQPro",
                            "frmSQ_In.Edit2.Text",
                            "申请人 不能为空！请选择 申请人！",
                            {},
                            "Label3",
                            "请按回车选择 申请人！"},
                  handler("frmSQ_In", "Edit3")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = -1,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kPickedKeys,
      .linePriceColumn = "APrice",
      .numberTable = "USQ",
      .printOperation = "PrintSQ",
      .titleKey = "USQ",
      .defaultTitle = "物品申请单",
      .reportName = "frxR_SQ",
      .templateName = "Print/sq.rf3",
      .registerClass = "TfrmSQ_Q",
      .registerCaption = "物品申请查询",
      .registerDateLabel = "申请日期：",
      .deleteGuardMessage = "当前选中物品申请单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中物品申请单编号为 ",
      .exportCaption = "申请表",
      .modifyQuantityItem = "M1",
  });

  k.push_back(DocumentKind{
      .kind = Kind::Purchase,
      .headerTable = "UIn_CG",
      .lineTable = "UIn_CG_Bill",
      .documentName = "采购入库单",
      .entryClass = "TfrmIN_CG",
      .entryForm = "frmIN_CG",
      .caption = "采购入库单",
      .callerTag = "cg",
      .headerGroup = "保存信息",
      .dateLabel = "采购日期：",
      .storageLabel = "入库仓库：",
      .destinationLabel = {},
      .storageDefault = true,
      .searchMessage = {},
      .hintLine =
          "温馨提示：采购人，经办人 按回车或鼠标双击即可选择，如采购人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "采购入库明细 不能为空！",
      .successMessage = "采购入库单 保存成功！",
      .finderClass = "TfrmFindArticle6",
      .minMaxButtons = false,
      .takesOverRequest = true,
      .clearLinesOn = ClearLinesOn::Never,
      .persons = {PersonBox{"Edit7",
                            "采  购  人：",
                            "theCGPro",
                            "frmIN_CG.Edit7.Text",
                            "采购人 不能为空！请选择 采购人！",
                            "theCGR",
                            {},
                            {}},
                  handler("frmIN_CG", "Edit8")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = -1,
      .priceTypeable = true,
      .filledByCode = true,
      .keyFilter = kPurchaseKeys,
      .linePriceColumn = "APrice",
      .numberTable = "UIn_CG",
      .printOperation = "PrintIn_CG",
      .titleKey = "UIn_CG",
      .defaultTitle = "物品采购入库单",
      .reportName = "frxR_CG",
      .templateName = "Print/cg.rf3",
      .registerClass = "TfrmIn_CG_Q",
      .registerCaption = "采购入库查询",
      .registerDateLabel = "采购日期：",
      .deleteGuardMessage = "当前选中采购入库单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中采购入库单编号为 ",
      .exportCaption = "采购表",
      .modifyQuantityItem = "N3",
  });

  k.push_back(DocumentKind{
      .kind = Kind::Requisition,
      .headerTable = "UOut_LY",
      .lineTable = "UOut_LY_Bill",
      .documentName = "领用出库单",
      .entryClass = "TfrmOut_LY",
      .entryForm = "frmOut_LY",
      .caption = "领用出库单",
      .callerTag = "ly",
      .headerGroup = "领用信息",
      .dateLabel = "领用日期：",
      .storageLabel = "出库仓库：",
      .destinationLabel = {},
      .storageDefault = true,
      .searchMessage = kIssueStorage,
      .hintLine =
          "温馨提示：领用人，经办人 按回车或鼠标双击即可选择，如领用人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "领用出库明细 不能为空！",
      .successMessage = "领用出库单 保存成功！",
      .finderClass = "TfrmFindArticle7",
      .minMaxButtons = false,
      .takesOverRequest = true,
      .clearLinesOn = ClearLinesOn::Never,
      .persons = {PersonBox{"Edit2",
                            "领  用  人：",
                            "theLYPro",
                            "frmOut_LY.Edit2.Text",
                            "领用人 不能为空！请选择 领用人！",
                            {},
                            "Label3",
                            "请按回车选择 领用人！"},
                  handler("frmOut_LY", "Edit3")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = 10,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kIssueKeys,
      .linePriceColumn = "thePrice",
      .numberTable = "UOut_LY",
      .printOperation = "PrintOut_LY",
      .titleKey = "UOut_LY",
      .defaultTitle = "物品领用出库单",
      .reportName = "frxR_LY",
      .templateName = "Print/ly.rf3",
      .registerClass = "TfrmOut_LY_Q",
      .registerCaption = "领用出库查询",
      .registerDateLabel = "领用日期：",
      .deleteGuardMessage = "当前选中领用出库单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中领用出库单编号为 ",
      .exportCaption = "领用表",
      .modifyQuantityItem = "M1",
  });

  k.push_back(DocumentKind{
      .kind = Kind::Loan,
      .headerTable = "UOut_JC",
      .lineTable = "UOut_JC_Bill",
      .documentName = "借用出库单",
      .entryClass = "TfrmOut_JC",
      .entryForm = "frmOut_JC",
      .caption = "借用出库单",
      .callerTag = "jy",
      .headerGroup = "借用信息",
      .dateLabel = "借用日期：",
      .storageLabel = "出库仓库：",
      .destinationLabel = {},
      .storageDefault = true,
      .searchMessage = kIssueStorage,
      .hintLine =
          "温馨提示：借用人，审批人，经办人 按回车即可选择，如审批人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "借出出库明细 不能为空！",
      .successMessage = "借用出库单 保存成功！",
      .finderClass = "TfrmFindArticle7",
      .minMaxButtons = false,
      .takesOverRequest = true,
      .clearLinesOn = ClearLinesOn::Never,
      .persons = {PersonBox{"Edit2",
                            "借  用  人：",
                            "theLYPro",
                            "frmOut_JC.Edit2.Text",
                            "借用人 不能为空！请选择 借出人！",
                            {},
                            "Label4",
                            "请按回车选择 借用人！"},
                  approver("frmOut_JC", "Edit3"), handler("frmOut_JC", "Edit4")},
      .visibleColumns = 10,
      .articleIdColumn = 10,
      .stockColumn = 11,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kLoanKeys,
      .linePriceColumn = "thePrice",
      .numberTable = "UOut_JC",
      .printOperation = "PrintOut_JC",
      .titleKey = "UOut_JC",
      .defaultTitle = "物品借用出库单",
      .reportName = "frxR_JC",
      .templateName = "Print/jc.rf3",
      .registerClass = "TfrmOut_JC_Q",
      .registerCaption = "借用出库查询",
      .registerDateLabel = "借出日期：",
      .deleteGuardMessage = "当前选中借用出库单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中借出出库单编号为 ",
      .exportCaption = "借用表",
      .modifyQuantityItem = "M1",
  });

  k.push_back(DocumentKind{
      .kind = Kind::Return,
      .headerTable = "UIn_GH",
      .lineTable = "UIn_GH_Bill",
      .documentName = "归还入库单",
      .entryClass = "TfrmIn_GH",
      .entryForm = "frmIN_GH",
      .caption = "归还入库单",
      .callerTag = {},
      .headerGroup = "归还信息",
      .dateLabel = "归还日期：",
      .storageLabel = {},
      .destinationLabel = {},
      .storageDefault = false,
      .searchMessage = "归还人 不能为空！请选择 归还人！",
      .hintLine =
          "温馨提示：归还人，经办人 按回车或鼠标双击即可选择，如归还人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "归还明细 不能为空！",
      .successMessage = "归还入库单 保存成功！",
      .finderClass = "TfrmFindArticle4",
      .minMaxButtons = false,
      .takesOverRequest = false,
      .clearLinesOn = ClearLinesOn::ReturnerChange,
      .persons = {PersonBox{"Edit2",
                            "归  还  人：",
                            "theGHPro",
                            "frmIN_GH.Edit2.Text",
                            "归还人 不能为空！请选择 归还人！",
                            {},
                            {},
                            {}},
                  handler("frmIN_GH", "Edit3")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = -1,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kIssueKeys,
      .linePriceColumn = {},
      .numberTable = "UIn_GH",
      .printOperation = "PrintIn_GH",
      .titleKey = "UIn_GH",
      .defaultTitle = "物品归还入库单",
      .reportName = "frxR_GH",
      .templateName = "Print/gh.rf3",
      .registerClass = "TfrmIn_GH_Q",
      .registerCaption = "归还入库单查询",
      .registerDateLabel = "归还日期：",
      .deleteGuardMessage = "当前选中归还单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中归还单编号为 ",
      .exportCaption = "归还表",
      .modifyQuantityItem = {},
  });

  k.push_back(DocumentKind{
      .kind = Kind::Transfer,
      .headerTable = "UDB",
      .lineTable = "UDB_Bill",
      .documentName = "物品调拨单",
      .entryClass = "TfrmDB_In",
      .entryForm = "frmDB_In",
      .caption = "物品调拨单",
      .callerTag = "db",
      .headerGroup = "调拨信息",
      .dateLabel = "调拨日期：",
      .storageLabel = "调拨仓库：",
      .destinationLabel = "入库名称：",
      .storageDefault = false,
      .searchMessage = "调拨仓库 不能为空！请选择 调拨仓库！",
      .hintLine = "温馨提示：经办人 按回车或鼠标双击即可选择，如经办人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "调拨物品明细 不能为空！",
      .successMessage = "物品调拨单 保存成功！",
      .finderClass = "TfrmFindArticle7",
      .minMaxButtons = false,
      .takesOverRequest = false,
      .clearLinesOn = ClearLinesOn::StorageChoice,
      .persons = {handler("frmDB_In", "Edit1")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = 10,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kPickedKeys,
      .linePriceColumn = "thePrice",
      .numberTable = "UDB",
      .printOperation = "PrintDB",
      .titleKey = "UDB",
      .defaultTitle = "物品调拨单",
      .reportName = "frxR_DB",
      .templateName = "Print/db.rf3",
      .registerClass = "TfrmDB_Q",
      .registerCaption = "物品调拨查询",
      .registerDateLabel = "调拨日期：",
      .deleteGuardMessage = "当前选中物品调拨单 有明细信息，不能删除！",
      .deleteInfoMessage = {},  // the transfer register shows the bare number
      .exportCaption = "调拨表",
      .modifyQuantityItem = {},
  });

  k.push_back(DocumentKind{
      .kind = Kind::WriteOff,
      .headerTable = "UOut_BS",
      .lineTable = "UOut_BS_Bill",
      .documentName = "报损出库单",
      .entryClass = "TfrmOut_BS",
      .entryForm = "frmOut_BS",
      .caption = "报损出库单",
      .callerTag = "bs",
      .headerGroup = "报损信息",
      .dateLabel = "报损日期：",
      .storageLabel = "出库仓库：",
      .destinationLabel = {},
      .storageDefault = true,
      .searchMessage = kIssueStorage,
      .hintLine =
          "温馨提示：审批人，经办人 按回车或鼠标双击即可选择，如审批人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "报损明细 不能为空！",
      .successMessage = "报损单 保存成功！",
      .finderClass = "TfrmFindArticle7",
      .minMaxButtons = false,
      .takesOverRequest = false,
      .clearLinesOn = ClearLinesOn::StorageChoice,
      .persons = {approver("frmOut_BS", "Edit2"), handler("frmOut_BS", "Edit3")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = 10,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kIssueKeys,
      .linePriceColumn = "thePrice",
      .numberTable = "UOut_BS",
      .printOperation = "PrintOut_BS",
      .titleKey = "UOut_BS",
      .defaultTitle = "物品报损出库单",
      .reportName = "frxR_BS",
      .templateName = "Print/bs.rf3",
      .registerClass = "TfrmOut_BS_Q",
      .registerCaption = "报损单查询",
      .registerDateLabel = "报损日期：",
      .deleteGuardMessage = "当前选中报损单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中报损单编号为 ",
      .exportCaption = "报损表",
      .modifyQuantityItem = {},
  });

  k.push_back(DocumentKind{
      .kind = Kind::Surplus,
      .headerTable = "UIn_BY",
      .lineTable = "UIn_BY_Bill",
      .documentName = "报溢入库单",
      .entryClass = "TfrmIn_BY",
      .entryForm = "frmIn_BY",
      .caption = "报溢入库单",
      .callerTag = "by",
      .headerGroup = "报溢信息",
      .dateLabel = "报溢日期：",
      .storageLabel = "入库仓库：",
      .destinationLabel = {},
      .storageDefault = true,
      .searchMessage = kReceiptStorage,
      .hintLine =
          "温馨提示：审批人，经办人 按回车或鼠标双击即可选择，如审批人为 张三 ，录入 ZS 按回车",
      .noLinesMessage = "报溢明细 不能为空！",
      .successMessage = "报溢单 保存成功！",
      .finderClass = "TfrmFindArticle7",
      .minMaxButtons = true,
      .takesOverRequest = false,
      .clearLinesOn = ClearLinesOn::StorageChoice,
      .persons = {approver("frmIn_BY", "Edit2"), handler("frmIn_BY", "Edit3")},
      .visibleColumns = 9,
      .articleIdColumn = 9,
      .stockColumn = 10,
      .priceTypeable = false,
      .filledByCode = false,
      .keyFilter = kIssueKeys,
      .linePriceColumn = "thePrice",
      .numberTable = "UIn_BY",
      .printOperation = "PrintIn_BY",
      .titleKey = "UIn_BY",
      .defaultTitle = "物品报溢入库单",
      .reportName = "frxR_BY",
      .templateName = "Print/by.rf3",
      .registerClass = "TfrmIn_BY_Q",
      .registerCaption = "报溢入库查询",
      .registerDateLabel = "报溢日期：",
      .deleteGuardMessage = "当前选中报溢单 有明细信息，不能删除！",
      .deleteInfoMessage = "当前选中报溢单编号为 ",
      .exportCaption = "报溢表",
      .modifyQuantityItem = {},
  });
  for (DocumentKind& kind : k) addMovements(kind);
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
  return findIf([&](const DocumentKind& k) { return k.entryClass == className; });
}
const DocumentKind* findByCallerTag(const QString& tag) {
  if (tag.isEmpty()) return nullptr;
  return findIf([&](const DocumentKind& k) { return k.callerTag == tag; });
}
const DocumentKind* findByPrintOperation(const QString& operation) {
  return findIf([&](const DocumentKind& k) { return k.printOperation == operation; });
}

}  // namespace rx::docs
