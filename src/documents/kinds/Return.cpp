// 归还入库单: goods lent out come back into the storage they left. Each line returns part of a
// loan line; the part below keeps the two in step.
#include <map>

#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/DocumentSave.h"
#include "documents/kinds/KindParts.h"
namespace rx::docs::kinds {

namespace {

using T = schema::Type;
using menu::child;
using menu::modal;
using menu::separator;

// Each line returns part of a loan line. What is still out is read from the loan line inside the
// save's transaction, so two returns (on two screens, or two programs) can never bring a loan line
// back past what was lent; a loan line deleted in its register has had its stock restored there
// and takes no return. The save raises the loan line's GHCount.
class ReturnPart : public DocumentPart {
 public:
  Check checkStored(SaveContext& ctx, const std::vector<DocumentLine>& lines) override;
  void afterLine(SaveContext& ctx, const DocumentLine& line, qint64 article) override;
};

// The loan line table is carried in a hidden cell; it only ever names the lines of the kind that
// lends goods out.
const QString& loanLines() { return lentOutKind().lineTable; }

qint64 loanLineOf(const DocumentLine& l) {
  if (l.loanTable.compare(loanLines(), Qt::CaseInsensitive) != 0)
    throw InputError(
        QStringLiteral("第 %1 行 %2 不是借用出库明细，不能归还。").arg(l.line).arg(l.code));
  return requireKey(l.loanLine, QStringLiteral("借用明细编号"));
}

QString quantityText(double v) { return QString::number(v, 'g', 15); }

// More brought back than is still out on loan (nothing, for an article not lent to the returner).
QString tooMuchBack(const QString& code, const QString& name, double outstanding, double wanted) {
  return code + QLatin1Char(' ') + name + QStringLiteral(" 的归还数大于借出数！\n") +
         QStringLiteral("尚未归还 ") + quantityText(outstanding) + QStringLiteral("，本单归还 ") +
         quantityText(wanted) + QStringLiteral("。");
}

Check ReturnPart::checkStored(SaveContext& ctx, const std::vector<DocumentLine>& lines) {
  std::map<qint64, double> returned;
  for (const DocumentLine& l : lines) returned[loanLineOf(l)] += *l.count;
  // Two clerks returning goods of one loan at once: the second reads what the first returned.
  // Locked in key order (the map's), so neither waits for the other in a circle.
  for (const auto& entry : returned) ctx.session.db().lockRow(loanLines(), entry.first);
  for (const DocumentLine& l : lines) {
    const qint64 loanLine = loanLineOf(l);
    const ResultSet rs = ctx.session.db().query(QStringLiteral("select ") + leftOutSql() +
                                                    QStringLiteral(" as theOut, theDel from ") +
                                                    loanLines() + QStringLiteral(" Where ID=?"),
                                                {loanLine});
    const bool live = !rs.empty() && rs.integer(0, QStringLiteral("theDel")) == 0;
    const double outstanding = live ? rs.real(0, QStringLiteral("theOut")) : 0.0;
    // Summed as the loan line will sum them: 0.6 and 0.3 return all of 0.9.
    const double total = roundedSum(returned[loanLine]);
    if (total > outstanding)
      return Check{tooMuchBack(l.code, l.name, outstanding, total), QStringLiteral("StringGrid1"),
                   l.line, ColCount};
  }
  return {};
}

void ReturnPart::afterLine(SaveContext& ctx, const DocumentLine& l, qint64) {
  ctx.session.db().exec(QStringLiteral("Update ") + loanLines() + QStringLiteral(" Set GHCount=") +
                            roundedSum(QStringLiteral("GHCount+?")) + QStringLiteral(" where ID=?"),
                        {*l.count, loanLineOf(l)});
}

DocumentKind build() {
  // clang-format off
  return {
      .order = 7, .headerTable = "UIn_GH", .documentName = "归还入库单",
      .entry = {
          .entryClass = "TfrmIn_GH", .entryForm = "frmIN_GH", .caption = "归还入库单",
          .headerGroup = "归还信息", .dateLabel = "归还日期：", .storageDefault = false,
          .searchMessage = "归还人 不能为空！请选择 归还人！",
          .hintLine = "温馨提示：归还人，经办人 按回车或鼠标双击即可选择，如归还人为 张三 ，录入 ZS 按回车",
          .noLinesMessage = "归还明细 不能为空！", .successMessage = "归还入库单 保存成功！",
          .finder = Finder::LoanLines, .clearLinesOn = ClearLinesOn::ReturnerChange,
          .persons = {person("Edit2", "归  还  人：", "theGHPro", "归还人 不能为空！请选择 归还人！"),
                      handler("Edit3")}},
      .grid = {.keyFilter = kIssueKeys, .linePriceColumn = {}, .scan = {.tooMuch = tooMuchBack}},
      .save = {.headerColumns = "theNum,theGHPro,theBGPro,myDate,theUser,Remark,theDate,theDel",
               .lineColumns = "theNum,AID,SID,theCount,Remark,myID,theDel,JCID"},
      .print = {.defaultTitle = "物品归还入库单",
                .headerSql = "select * from UIn_GH Where theNum=?",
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
              // loan line corrected meanwhile may hold less than all its returns. %1 is the line
              // table of the kind lent out, known once every kind is registered.
              .givenBackToColumn = "JCID",
              .undoGiveBackSql = "update %1 Set GHCount=CASE WHEN " +
                                 roundedSum("GHCount-?") + ">0 THEN " + roundedSum("GHCount-?") +
                                 " ELSE 0 END Where ID=?"},
      .history = HistoryPart{
          .box = "归还记录", .exportTitle = "归还记录", .exportHeader = {"归还日期", "归还人", "数量"},
          .select = "select myDate as 归还日期,theGHPro as 归还人,"
                    "theCount as 数量,UIn_GH_Bill.Remark AS 备注 "
                    " from UIn_GH INNER JOIN UIn_GH_Bill ON UIn_GH.theNum = UIn_GH_Bill.theNum "},
      .tables = {.header = {{"theGHPro", T::Text}},
                 .lines = {{"SID", T::Ref},
                         // JCID: the loan line a return line brought back, so that deleting the return
                         // line can take its quantity off the loan line's GHCount again (0 on lines
                         // saved before it was kept).
                         {"JCID", T::Ref}}},
      .movements = {stock(A::Save, "归还入库", P::Line, +1, C::In, Q::Line, V::Linked),
                     stock(A::Delete, "归还删除", P::Line, -1, C::Out)},
      .menu = {.entries = {{menu::Top::Articles, 6, separator("106")},
                             {menu::Top::Articles, 7, modal("107", "归还入库单 &5", "TfrmIn_GH", "归还入库单", menu::kGated)},
                             {menu::Top::Queries, 11, child("211", "归还入库查询 &5", "TfrmIn_GH_Q", "归还入库单查询")}},
               .buttonPosition = 4,
               .button = {"SpeedButton3", "归还单", "107"}},
      .makePart = []() -> std::unique_ptr<DocumentPart> { return std::make_unique<ReturnPart>(); }};
  // clang-format on
}

const KindRegistrar registrar(build);

}  // namespace

}  // namespace rx::docs::kinds
