#include "documents/ArticleSearch.h"

#include "data/TextValues.h"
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

FindOutcome ArticleSearch::myFindWP(int line, const SearchHeader& header) {
  FindOutcome out;
  // Articles in stock are found per storage, loan lines per borrower: without them there is
  // nothing to search in.
  if (kind().entry.finder == Finder::Stock && header.storageText.isEmpty()) {
    out.result = FindOutcome::Result::Stopped;
    out.check = Check{kind().entry.searchMessage, QStringLiteral("storage")};
    return out;
  }
  if (kind().entry.finder == Finder::LoanLines && header.returner.isEmpty()) {
    out.result = FindOutcome::Result::Stopped;
    out.check = Check{kind().entry.searchMessage, QStringLiteral("returner")};
    return out;
  }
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
    l.setCell(line, ColCount, owed);
    l.setCell(line, ColAmount, LineModel::amountText(price, owed));
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("AID")));
    l.setCell(line, ColOutstanding, owed);
    l.setCell(line, ColLoanStorage, field(QStringLiteral("SID")));
    l.setCell(line, ColLoanTable, lentOutKind().lineTable);
    l.setCell(line, ColLoanLine, field(QStringLiteral("ID")));
    return;
  }

  l.setCell(line, ColCount, QStringLiteral("1"));
  l.setCell(line, ColAmount, price);
  if (kind().entry.finder == Finder::Stock) {
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("AID")));
    if (kind().grid.stockColumn >= 0)
      l.setCell(line, kind().grid.stockColumn, field(QStringLiteral("库存数量")));
  } else {
    l.setCell(line, kind().grid.articleIdColumn, field(QStringLiteral("ID")));
  }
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
