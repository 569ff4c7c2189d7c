// 物品申请单: a request for goods. It moves no stock; a purchase receipt, a requisition issue or a
// loan issue can start from it (its register's conversions, RequestTakeover.h).
#include "documents/RequestTakeover.h"
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;
// Builds the request kind. It has no storage default and no movement rows. Under kPickedKeys only
// the quantity takes digits and only code and remark take any key. The three conversions open
// entry classes whose kinds all set takesOverRequest: purchase, requisition and loan. Its query
// menu entry is gated, unlike the other kinds' query entries.
DocumentKind build() {
  // clang-format off
  return {
      .order = 0, .headerTable = "USQ", .documentName = "物品申请单",
      .entry = {
          .entryClass = "TfrmSQ_In", .caption = "物品申请单", .callerTag = "sq",
          .headerGroup = "申请信息", .dateLabel = "申请日期：", .storageDefault = false,
          .hintLine = "温馨提示：申请人，经办人 按回车或鼠标双击即可选择，如申请人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "申请物品明细 不能为空！", .successMessage = "物品申请单 保存成功！",
          .finder = Finder::Articles,
          .persons = {person("Edit2", "申  请  人：", "theSQPro", "申请人 不能为空！请选择 申请人！",
                             "Label3", "请按回车选择 申请人！"),
                      handler("Edit3")},
          .resetFocus = "DateTimePicker1"},
      .grid = {.keyFilter = kPickedKeys, .linePriceColumn = "APrice"},
      .save = {.headerColumns = "theNum,theUser,myDate,theSQPro,theBGPro,Remark,theDate,DName,theDel",
               .lineColumns = "theNum,AID,APrice,theCount,Remark,myID,theDel"},
      .print = {.defaultTitle = "物品申请单",
                .headerSql = "select * from USQ Where theNum=?",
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
              .rereadDocuments = true,
              .conversions = {{"C1", "申请单转采购单 &C", "TfrmIN_CG"},
                              {"N3", "申请单转领用单 &L", "TfrmOut_LY"},
                              {"J1", "申请单转借用单 &J", "TfrmOut_JC"}}},
      // ZHNum: the document the request was converted into; empty while it is open. Requests
      // of older databases never recorded it and count as dealt with.
      .tables = {.header = {{"theSQPro", T::Text}, {"DName", T::Text}, {"ZHNum", T::Text, 20, "-"}},
                 .lines = {{"APrice", T::Amount}}},
      .menu = {.entries = {{menu::Top::Articles, 0, modal("100", "物品申请单 &1", "TfrmSQ_In", "物品申请单", menu::kGated)},
                             {menu::Top::Queries, 7, child("207", "物品申请查询 &1", "TfrmSQ_Q", "物品申请查询", menu::kGated)}},
               .buttonPosition = 0,
               .button = {"SpeedButton7", "申请单", "100"}}};
  // clang-format on
}

// Registered the same way as the other kinds, with no ordering guarantee between files.
const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds

// Taking a request over into another kind's entry screen reads the request's own tables.
namespace rx::docs {

// Returns nullopt unless exactly one header row has this number, so both an unknown number and a
// duplicated one yield nothing.
std::optional<RequestHeader> readRequestHeader(Db& db, const QString& number) {
  const ResultSet rs = db.query(QStringLiteral("Select * from USQ  Where theNum=?"), {number});
  if (rs.size() != 1) return std::nullopt;
  // Fields are passed by position in the order date, requester, handler, department, remark, so
  // RequestHeader's member order must match.
  return RequestHeader{rs.text(0, QStringLiteral("myDate")), rs.text(0, QStringLiteral("theSQPro")),
                       rs.text(0, QStringLiteral("theBGPro")), rs.text(0, QStringLiteral("DName")),
                       rs.text(0, QStringLiteral("Remark"))};
}

// Records the number of the document a request was turned into.
void markRequestConverted(Db& db, const QString& number, const QString& into) {
  // Only a still-empty ZHNum is overwritten. A second conversion keeps the first target, and rows
  // defaulted to "-" are never touched. The result of exec is not checked here.
  db.exec(QStringLiteral("Update USQ Set ZHNum=? Where theNum=? AND ZHNum=''"), {into, number});
}

// Lists article ids from live lines of live, unconverted requests. It has no DISTINCT, so an
// article requested twice appears twice.
QString openRequestArticlesSql() {
  return QStringLiteral(
      "select USQ_Bill.AID from USQ_Bill INNER JOIN USQ ON USQ_Bill.theNum=USQ.theNum "
      "Where USQ.theDel=0 AND USQ_Bill.theDel=0 AND USQ.ZHNum=''");
}

// Copies a request's lines into the grid starting at firstLine and returns how many lines were
// written.
int takeOverRequestLines(Session& session, LineModel& lines, const QString& number, int firstLine) {
  // Columns are aliased to the grid's header names so that kCells can read them. Deleted lines are
  // excluded, and with no ORDER BY the row order is the database's.
  const ResultSet rs = session.db().query(
      QStringLiteral("select USQ_Bill.theNum as 编号,UArticle.theNum as 物品编码,"
                     "AType as 物品分类,AName as 物品名称,"
                     "AStandard as 规格,AUnit as 单位,"
                     "USQ_Bill.APrice as 单价,theCount as 数量,"
                     "(USQ_Bill.APrice*theCount) as 金额,USQ_Bill.Remark as 备注,"
                     "AID,USQ_Bill.ID as SID "
                     "from USQ_Bill INNER JOIN UArticle ON USQ_Bill.AID=UArticle.ID"
                     " Where USQ_Bill.theNum=? AND (USQ_Bill.theDel=0)"),
      {number});
  // Written into consecutive columns from ColCode, matching the grid's order code through remark;
  // the query's 物品分类 is not copied.
  static const char* const kCells[] = {"物品编码", "物品名称", "规格", "单位",
                                       "单价",     "数量",     "金额", "备注"};
  const DocumentKind& kind = lines.kind();
  int line = firstLine;
  int written = 0;
  // Stops when rows run out or the line passes kLineCount. Example: firstLine = kLineCount−1 with
  // 5 rows writes 2 lines and drops the other 3.
  for (int r = 0; r < rs.size() && line <= kLineCount; ++r, ++line, ++written) {
    for (int c = 0; c < 8; ++c)
      lines.setCell(line, ColCode + c, rs.text(r, QString::fromUtf8(kCells[c])));
    lines.setCell(line, kind.grid.articleIdColumn, rs.text(r, QStringLiteral("AID")));
    // Only kinds whose grid shows more columns than ColReturnDays get return days, and the value
    // comes from settings, not from the request.
    if (kind.grid.visibleColumns > ColReturnDays)
      lines.setCell(line, ColReturnDays, QString::number(session.settings.theGH));
  }
  return written;
}

}  // namespace rx::docs
