/*
 * Resolves what is typed or scanned into an entry grid's 物品编码 cell into article lines of a
 * LineModel. search picks the finder query by the kind's Finder and leaves out articles already on
 * a line. myFindWP and scan both stop first on a missing storage or returner. They then either
 * write a single match through pick or report what the screen must do. scan also merges a repeated
 * article into its existing line, and refuses quantities beyond the loan line's outstanding count
 * or the checked stock.
 */
#include "documents/ArticleSearch.h"

#include "data/TextValues.h"
#include "documents/DocumentSave.h"
#include "documents/FinderQueries.h"

namespace rx::docs {

ResultSet ArticleSearch::search(const QString& text, const SearchHeader& header) const {
  Db& db = session_->db();
  const QStringList inUse = lines_->articleIdsInUse();
  if (kind().entry.finder == Finder::Stock)
    return findArticle7(db, text, requireKey(header.storageId, kind().entry.storageLabel), inUse);
  if (kind().entry.finder == Finder::LoanLines)
    return findArticle4(db, text, header.returner, inUse);
  return findArticle6(db, text, inUse);
}

std::optional<Check> ArticleSearch::missingHeader(const SearchHeader& header) const {
  // Articles in stock are found per storage, loan lines per borrower: without them there is
  // nothing to search in.
  if (kind().entry.finder == Finder::Stock && header.storageText.isEmpty())
    return Check{kind().entry.searchMessage, QStringLiteral("storage")};
  if (kind().entry.finder == Finder::LoanLines && header.returner.isEmpty())
    return Check{kind().entry.searchMessage, QStringLiteral("returner")};
  return std::nullopt;
}

ScannedCode parseScan(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype star = t.indexOf(QLatin1Char('*'));
  // A star at position 0, or a prefix that is no decimal, leaves the whole text as the code with
  // quantity 1: "12*A0001" gives A0001 × 12, while "x*A1" gives code "x*A1" × 1.
  if (star > 0) {
    if (const auto quantity = decimalValue(t.left(star).trimmed()))
      return ScannedCode{t.mid(star + 1).trimmed(), *quantity};
  }
  return ScannedCode{t, 1};
}

QString ArticleSearch::limitField() const {
  if (kind().entry.finder == Finder::LoanLines) return QStringLiteral("SYCount");
  // The stock is a limit only where the save checks it.
  if (kind().grid.stockColumn >= 0 && !kind().save.stockVerb.isEmpty() &&
      !session_->settings.theFKC)
    return QStringLiteral("库存数量");
  return {};
}

std::optional<double> ArticleSearch::available(int line) const {
  const QString field = limitField();
  if (field.isEmpty()) return std::nullopt;
  const int column =
      kind().entry.finder == Finder::LoanLines ? int(ColOutstanding) : kind().grid.stockColumn;
  // An empty or unreadable cell counts as 0 available.
  return decimalValue(lines_->cell(line, column)).value_or(0);
}

QString ArticleSearch::tooMuch(const QString& code, const QString& name, double available,
                               double wanted, const SearchHeader& header) const {
  if (kind().grid.scan.tooMuch) return kind().grid.scan.tooMuch(code, name, available, wanted);
  return stockShortMessage(kind(), code, name, header.storageText, available, wanted);
}

ScanOutcome ArticleSearch::scan(int line, const SearchHeader& header) {
  using R = ScanOutcome::Result;
  LineModel& l = *lines_;
  ScanOutcome out;
  if (const auto missing = missingHeader(header)) {
    out.result = R::Stopped;
    out.check = *missing;
    return out;
  }
  const ScannedCode scanned = parseScan(l.cell(line, ColCode));
  const auto sameCode = [&](const QString& code) {
    return !code.isEmpty() && code.compare(scanned.code, Qt::CaseInsensitive) == 0;
  };
  // The typed text goes; a line that already had an article keeps it.
  const auto leaveTypedLine = [&](int kept) {
    // Lines start at 1, so when refuse passes 0 the typed line is cleared whenever it holds no
    // article.
    if (line != kept && !l.hasArticle(line)) l.clearLine(line);
  };
  const auto refuse = [&](const QString& message) {
    leaveTypedLine(0);
    out.result = R::Refused;
    out.check = Check{message, QString()};
    return out;
  };
  // parseScan can yield 0 or a negative quantity from a prefix such as "0*A1"; both are refused
  // like an unknown code.
  if (scanned.code.isEmpty() || scanned.quantity <= 0) return refuse(kArticleNotFound);

  // Compared as the clerk sees both figures, as the save compares them.
  const auto beyond = [](double wanted, double limit) {
    // Equal texts are never beyond, even when the doubles differ in their last bits, so a count
    // the clerk sees as equal to the limit is accepted.
    return numberText(wanted) != numberText(limit) && wanted > limit;
  };
  // Existing lines are searched first because search leaves out articles already on a line, so a
  // repeated scan would not find them through the finder.
  for (int on = 1; on <= kLineCount; ++on) {
    if (!l.hasArticle(on) || !sameCode(l.cell(on, ColCode))) continue;
    leaveTypedLine(on);
    out.line = on;
    if (kind().grid.scan.effect == ScanEffect::JumpToLine) {
      out.result = R::Jumped;
      out.column = kind().grid.scan.jumpColumn;
      return out;
    }
    // Example: a line holding 3 and a scan of "2*A1" want 5, which is checked against that line's
    // own limit cell.
    const double wanted = decimalValue(l.cell(on, ColCount)).value_or(0) + scanned.quantity;
    if (const auto limit = available(on); limit && beyond(wanted, *limit))
      return refuse(tooMuch(l.cell(on, ColCode), l.cell(on, ColName), *limit, wanted, header));
    l.setCell(on, ColCount, numberText(wanted));
    l.setCell(on, ColAmount, LineModel::amountText(l.cell(on, ColPrice), l.cell(on, ColCount)));
    out.result = R::Increased;
    return out;
  }
  // A kind that only moves to lines has nowhere to go.
  if (kind().grid.scan.effect == ScanEffect::JumpToLine) return refuse(kArticleNotFound);

  const ResultSet rows = search(scanned.code, header);
  int row = -1;
  // The finder may list looser matches; only the first row whose code equals the scanned code,
  // ignoring case, is taken.
  for (int r = 0; r < rows.size() && row < 0; ++r)
    if (sameCode(rows.text(r, QStringLiteral("物品编码")))) row = r;
  if (row < 0) {
    // The article exists but the kind cannot take it here (not in this storage, not out on loan
    // with the returner): the kind's own message, as if nothing were there to take.
    const ResultSet article = session_->db().query(
        QStringLiteral("select theNum, AName from UArticle Where theNum=?"), {scanned.code});
    const bool exists = !article.empty();
    // The refusal uses the same too-much message a limit would give, with 0 available.
    if (exists && (kind().entry.finder == Finder::LoanLines || kind().grid.scan.tooMuch ||
                   (kind().entry.finder == Finder::Stock && !kind().save.stockVerb.isEmpty())))
      return refuse(tooMuch(article.text(0, QStringLiteral("theNum")),
                            article.text(0, QStringLiteral("AName")), 0, scanned.quantity, header));
    // Only kinds filled by code keep the unknown code on the typed line; NotFound carries the
    // message without a focus field.
    if (!exists && kind().grid.filledByCode) {
      // The purchase receipt takes an unknown code as a new article, as a typed one.
      l.setCell(line, ColCode, scanned.code);
      out.result = R::NotFound;
      out.line = line;
      out.check.message = kNewArticle;
      return out;
    }
    return refuse(kArticleNotFound);
  }
  if (const QString field = limitField(); !field.isEmpty()) {
    const double limit = decimalValue(rows.text(row, field)).value_or(0);
    if (beyond(scanned.quantity, limit))
      return refuse(tooMuch(rows.text(row, QStringLiteral("物品编码")),
                            rows.text(row, QStringLiteral("物品名称")), limit, scanned.quantity,
                            header));
  }
  // A line that already holds another article is kept, and the scan takes the first free line
  // instead; a free line below 1 means every line is taken.
  const int target = l.hasArticle(line) ? l.firstFreeLine() : line;
  if (target < 1) return refuse(kLinesFull);
  leaveTypedLine(target);
  pick(target, rows, row);
  // pick writes 1 or the owed count, and the scanned quantity and its amount replace those.
  l.setCell(target, ColCount, numberText(scanned.quantity));
  l.setCell(target, ColAmount,
            LineModel::amountText(l.cell(target, ColPrice), l.cell(target, ColCount)));
  out.result = R::Added;
  out.line = target;
  return out;
}

FindOutcome ArticleSearch::myFindWP(int line, const SearchHeader& header) {
  FindOutcome out;
  if (const auto missing = missingHeader(header)) {
    out.result = FindOutcome::Result::Stopped;
    out.check = *missing;
    return out;
  }
  // The default result HasArticle is returned untouched.
  if (lines_->hasArticle(line)) return out;

  out.rows = search(lines_->cell(line, ColCode), header);
  // The return receipt always shows its finder, even empty, so the clerk sees what is on loan.
  if (kind().entry.finder == Finder::LoanLines) {
    out.result = FindOutcome::Result::Choose;
  } else if (out.rows.empty()) {
    out.result = FindOutcome::Result::NotFound;
    // Where such a line is saved as a new article the clerk is told so, unless the text does find
    // an article that is already on another line.
    const bool newArticle = kind().grid.filledByCode &&
                            findArticle6(session_->db(), lines_->cell(line, ColCode), {}).empty();
    out.check.message = newArticle ? kNewArticle : kArticleNotFound;
  } else if (out.rows.size() == 1) {
    pick(line, out.rows, 0);
    out.result = FindOutcome::Result::Picked;
  } else {
    out.result = FindOutcome::Result::Choose;
  }
  return out;
}

void ArticleSearch::pick(int line, const ResultSet& rows, int row) {
  // A row outside the result set writes nothing.
  if (row < 0 || row >= rows.size()) return;
  pick(line, [&](const QString& f) { return rows.text(row, f); });
}

void ArticleSearch::pick(int line, const RowFields& field) {
  LineModel& l = *lines_;
  const QString price = field(QStringLiteral("单价"));
  l.setCell(line, ColCode, field(QStringLiteral("物品编码")));
  l.setCell(line, ColName, field(QStringLiteral("物品名称")));
  l.setCell(line, ColSpec, field(QStringLiteral("规格")));
  l.setCell(line, ColUnit, field(QStringLiteral("单位")));
  l.setCell(line, ColPrice, price);

  if (kind().entry.finder == Finder::LoanLines) {
    // A return starts with everything still owed on the loan line.
    const QString owed = field(QStringLiteral("SYCount"));
    // Count, amount and outstanding all start at the owed SYCount. The loan storage, the lent-out
    // kind's line table and the loan line's ID point the save back at that loan line.
    l.setCell(line, ColCount, owed);
    l.setCell(line, ColAmount, LineModel::amountText(price, owed));
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("AID")));
    l.setCell(line, ColOutstanding, owed);
    l.setCell(line, ColLoanStorage, field(QStringLiteral("SID")));
    // lentOutKind throws Error when no kind is lent out.
    l.setCell(line, ColLoanTable, lentOutKind().lineTable);
    l.setCell(line, ColLoanLine, field(QStringLiteral("ID")));
    return;
  }

  l.setCell(line, ColCount, QStringLiteral("1"));
  // With a count of 1 the amount is the price itself.
  l.setCell(line, ColAmount, price);
  if (kind().entry.finder == Finder::Stock) {
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("AID")));
    if (kind().grid.stockColumn >= 0)
      l.setCell(line, kind().grid.stockColumn, field(QStringLiteral("库存数量")));
  } else {
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("ID")));
  }
  // Only grids that show the return-days column get the settings' theGH value.
  if (kind().grid.visibleColumns > ColReturnDays)
    l.setCell(line, ColReturnDays, QString::number(session_->settings.theGH));
}

QString ArticleSearch::finderCaption(const SearchHeader& header) const {
  if (kind().entry.finder == Finder::Stock)
    return header.storageText + QStringLiteral(" 物品 查找");
  if (kind().entry.finder == Finder::LoanLines)
    return header.returner + QStringLiteral(" 借用 物品 查找");
  return QStringLiteral("物品 查找");
}

}  // namespace rx::docs
