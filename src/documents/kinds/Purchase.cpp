// 采购入库单: goods bought from a supplier come into the receiving storage. The supplier boxes
// and the article made from a typed code are its own part (PurchaseReceipt.h).
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the purchase kind. Its save row is the only shown one valued by the line's own price
// (V::LinePrice) rather than the default. A delete takes the quantity back out, and a correction
// first removes the old quantity, then adds the new one. Example: a line received as 10 and
// corrected to 12 books −10 out, then +12 in, for a net of 2 more in storage. Under kPurchaseKeys
// the price and quantity take digits, the amount only takes backspace, and code, name, spec and
// unit take any key, in line with priceTypeable and filledByCode.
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
                        // Written as an immediately invoked lambda because the person list needs
                        // an expression. Unlike handler(), no helper sets a buyer default, so the
                        // box is built here from person() and then given its own default.
                        PersonBox p = person("Edit7", "采  购  人：", "theCGPro",
                                             "采购人 不能为空！请选择 采购人！");
                        // A pointer to a SettingsRecord member, the same mechanism handler() uses
                        // with theJBR. The buyer box therefore starts at the settings' theCGR
                        // rather than the handler default.
                        p.defaultFrom = &SettingsRecord::theCGR;
                        // Returned by value into the persons list. Edit8 after it gets the handler
                        // box, with its theJBR default.
                        return p;
                      }(),
                      handler("Edit8")},
          .remarkControl = "Edit6", .resetFocus = "Edit1"},
      .grid = {.priceTypeable = true, .filledByCode = true, .keyFilter = kPurchaseKeys,
               .linePriceColumn = "APrice"},
      .save = {.headerColumns = "theNum,theUser,myDate,theCGPro,theBGPro,MID,SID,Remark,theDate,theDel,SName",
               .lineColumns = "theNum,AID,APrice,theCount,SID,Remark,myID,theDel"},
      .print = {.defaultTitle = "物品采购入库单",
                .headerSql = "select UIn_CG.ID, UIn_CG.theNum, UIn_CG.theCGPro, UIn_CG.theBGPro, UMerchant.MName, "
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
                       summary::text("merchant", "供  应  商", "Edit3", "CheckBox2", {},
                                     {"UMerchant", "UMerchant.ID", "MName", "UMerchant.thePY", {}})},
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
          .exportWidths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8},
          .partition = "theCGPro"},
      .articleSourceSql = "select myDate,MName,theCGPro "
                          " from (UIn_CG INNER JOIN UMerchant "
                          " ON UIn_CG.MID = UMerchant.ID) "
                          " INNER JOIN UIn_CG_Bill "
                          " ON UIn_CG.theNum = UIn_CG_Bill.theNum"
                          " Where (UIn_CG.theDel=0) AND (UIn_CG_Bill.theDel=0)"
                          " AND AID=?",
      .tables = {.header = {{"theCGPro", T::Text}, {"MID", T::Ref}, {"SID", T::Ref}, {"SName", T::Text, 20}},
                 .lines = {{"APrice", T::Amount}, {"SID", T::Ref}}},
      .movements = {stock(A::Save, "采购入库", P::Line, +1, C::In, Q::Line, V::LinePrice),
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

// Registers build like the other kinds. The registered description puts a separator (101) and the
// modal entry 102 into the articles menu at positions 1 and 2, and the query child 208 at position
// 8. SpeedButton6 sits at button position 1 and opens 102. Its register joins UMerchant with an
// inner join, so a receipt whose MID matches no merchant row is absent from the register and from
// articleSourceSql.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
