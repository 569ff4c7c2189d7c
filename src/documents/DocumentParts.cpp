#include "documents/DocumentParts.h"

#include <map>

#include "data/StockBook.h"
#include "data/TextValues.h"

namespace rx::docs {

namespace {

// The loan line table is carried in a hidden cell; it only ever names the loan lines.
const QString kLoanLines = QStringLiteral("UOut_JC_Bill");

qint64 loanLineOf(const DocumentLine& l) {
  if (l.loanTable.compare(kLoanLines, Qt::CaseInsensitive) != 0)
    throw InputError(
        QStringLiteral("第 %1 行 %2 不是借用出库明细，不能归还。").arg(l.line).arg(l.code));
  return requireKey(l.loanLine, QStringLiteral("借用明细编号"));
}

QString quantityText(double v) { return QString::number(v, 'g', 15); }

}  // namespace

Check ReturnPart::checkStored(SaveContext& ctx, const std::vector<DocumentLine>& lines) {
  std::map<qint64, double> returned;
  for (const DocumentLine& l : lines) returned[loanLineOf(l)] += *l.count;
  // Two clerks returning goods of one loan at once: the second reads what the first returned.
  // Locked in key order (the map's), so neither waits for the other in a circle.
  for (const auto& entry : returned) ctx.session.db().lockRow(kLoanLines, entry.first);
  for (const DocumentLine& l : lines) {
    const qint64 loanLine = loanLineOf(l);
    const ResultSet rs = ctx.session.db().query(
        QStringLiteral("select ") + leftOutSql() +
            QStringLiteral(" as theOut, theDel from UOut_JC_Bill Where ID=?"),
        {loanLine});
    const bool live = !rs.empty() && rs.integer(0, QStringLiteral("theDel")) == 0;
    const double outstanding = live ? rs.real(0, QStringLiteral("theOut")) : 0.0;
    // Summed as the loan line will sum them: 0.6 and 0.3 return all of 0.9.
    const double total = roundedSum(returned[loanLine]);
    if (total > outstanding)
      return Check{l.code + QLatin1Char(' ') + l.name + QStringLiteral(" 的归还数大于借出数！\n") +
                       QStringLiteral("尚未归还 ") + quantityText(outstanding) +
                       QStringLiteral("，本单归还 ") + quantityText(total) + QStringLiteral("。"),
                   QStringLiteral("StringGrid1"), l.line, ColCount};
  }
  return {};
}

void ReturnPart::afterLine(SaveContext& ctx, const DocumentLine& l, qint64) {
  ctx.session.db().exec(QStringLiteral("Update UOut_JC_Bill Set GHCount=") +
                            roundedSum(QStringLiteral("GHCount+?")) + QStringLiteral(" where ID=?"),
                        {*l.count, loanLineOf(l)});
}

std::unique_ptr<DocumentPart> makeDocumentPart(Kind kind) {
  if (kind == Kind::Return) return std::make_unique<ReturnPart>();
  return nullptr;
}

}  // namespace rx::docs
