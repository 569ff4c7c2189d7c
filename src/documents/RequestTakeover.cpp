/*
 * Reads a request (header USQ, lines USQ_Bill) for takeover into a new document. readRequestHeader
 * returns the header values the entry screen copies. takeOverRequestLines copies the live lines,
 * joined with their articles, into the screen's line model. Both only read, so the stored request
 * is left as it is.
 */
#include "documents/RequestTakeover.h"

namespace rx::docs {

std::optional<RequestHeader> readRequestHeader(Db& db, const QString& number) {
  const ResultSet rs = db.query(QStringLiteral("Select * from USQ  Where theNum=?"), {number});
  // Both no row and several rows give nullopt, and the caller then leaves its header as it was.
  if (rs.size() != 1) return std::nullopt;
  return RequestHeader{rs.text(0, QStringLiteral("myDate")), rs.text(0, QStringLiteral("theSQPro")),
                       rs.text(0, QStringLiteral("theBGPro")), rs.text(0, QStringLiteral("DName")),
                       rs.text(0, QStringLiteral("Remark"))};
}

int takeOverRequestLines(Session& session, LineModel& lines, const QString& number, int firstLine) {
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
  // These eight fields go into consecutive grid columns from ColCode on, in this order, matching
  // the loop bound of 8.
  static const char* const kCells[] = {"物品编码", "物品名称", "规格", "单位",
                                       "单价",     "数量",     "金额", "备注"};
  const DocumentKind& kind = lines.kind();
  int line = firstLine;
  int written = 0;
  // The loop stops at whichever comes first, the last row or the last grid line. For example, with
  // firstLine kLineCount-1 and five request lines it writes two and returns 2; the other three are
  // not written.
  for (int r = 0; r < rs.size() && line <= kLineCount; ++r, ++line, ++written) {
    for (int c = 0; c < 8; ++c)
      lines.setCell(line, ColCode + c, rs.text(r, QString::fromUtf8(kCells[c])));
    // The article id goes into the kind's own id column, outside the eight copied cells.
    lines.setCell(line, kind.grid.articleIdColumn, rs.text(r, QStringLiteral("AID")));
    // Return days are set only when the kind's grid shows that column, using the session's theGH
    // setting.
    if (kind.grid.visibleColumns > ColReturnDays)
      lines.setCell(line, ColReturnDays, QString::number(session.settings.theGH));
  }
  return written;
}

}  // namespace rx::docs
