// 物品调拨单: goods move from one storage into another.
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the 物品调拨单 kind. A line here has no SID. It carries the source and destination as DBID and
// RKID, and the header keeps both storage names as text (DBName, RKName) for the print and the
// register. The lower register query therefore joins only UArticle and no storage table. Saving
// writes one movement out of the source (-1) and one into the destination (+1), and deleting
// writes the opposite signs. No summary, statistics or history part is named, so those members
// keep their defaults.
DocumentKind build() {
  // clang-format off
  return {
      .order = 9, .headerTable = "UDB", .documentName = "物品调拨单",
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
      .print = {.defaultTitle = "物品调拨单",
                .headerSql = "select * from UDB Where theNum=?",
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
      .tables = {.header = {{"DBName", T::Text}, {"RKName", T::Text}},
                 .lines = {{"thePrice", T::Amount}, {"DBID", T::Ref}, {"RKID", T::Ref}}},
      // Out of the source first; a deletion takes the goods back out of the destination first.
      .movements = {stock(A::Save, "调拨出库", P::Source, -1, C::Out),
                     stock(A::Save, "调拨入库", P::Destination, +1, C::In),
                     stock(A::Delete, "调拨删除", P::Destination, -1, C::Out),
                     stock(A::Delete, "调拨删除", P::Source, +1, C::In)},
      .menu = {.entries = {{menu::Top::Articles, 8, separator("108")},
                             {menu::Top::Articles, 9, modal("109", "物品调拨单 &6", "TfrmDB_In", "物品调拨单", menu::kGated)},
                             {menu::Top::Queries, 12, child("212", "物品调拨查询 &6", "TfrmDB_Q", "物品调拨查询")}},
               .buttonPosition = 5,
               .button = {"SpeedButton2", "调拨单", "109"}}};
  // clang-format on
}

// Hands build to the registrar, as the other kind files do; the anonymous namespace keeps this
// file's build and registrar apart from theirs. The menu puts a separator at Articles 8 ahead of
// the document item at 9. The toolbar button at position 5 carries the same id, 109, as that menu
// entry.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
