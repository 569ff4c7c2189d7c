// The article search of the entry screens' grids (myFindWP) and the pick rules of the article
// finders, without any widget. The screen shows the finder when the search asks it to, and hands
// the row the user picked back to pick().
#pragma once

#include <QString>
#include <functional>

#include "data/Check.h"
#include "data/Session.h"
#include "documents/LineModel.h"

namespace rx::docs {

inline const QString kArticleNotFound = QStringLiteral("物品不存在或已选择！请重新录入！");
// The purchase receipt enters a code that matches no article at all as a new article.
inline const QString kNewArticle =
    QStringLiteral("未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。");

// What the search needs from the screen's header.
struct SearchHeader {
  QString storageId;    // key value of the storage box (the source storage on the transfer)
  QString storageText;  // what the storage box shows; empty when nothing is chosen
  QString returner;     // the return receipt's 归还人
};

struct FindOutcome {
  enum class Result {
    Stopped,     // the storage (or returner) is missing: message shown, focus to that box
    HasArticle,  // the line already has an article: nothing to search
    NotFound,    // nothing matched: message shown, the typed text stays
    Picked,      // exactly one match, written into the line without a finder
    Choose,      // show the finder with rows; the user picks or closes it
  };
  Result result = Result::HasArticle;
  // Stopped: the refusal, focused on "storage" or "returner"; NotFound: the message alone.
  Check check;
  ResultSet rows;
};

class ArticleSearch {
 public:
  ArticleSearch(Session& session, LineModel& lines) : session_(&session), lines_(&lines) {}

  // Searches for the line's 物品编码 text with the kind's finder statement, leaving out the
  // articles already on a line.
  FindOutcome myFindWP(int line, const SearchHeader& header);
  // The finder statement alone (what the finder lists for a text).
  ResultSet search(const QString& text, const SearchHeader& header) const;
  // Writes a finder row into the line, as the kind's finder and caller tag require. The row is
  // read by field name (the finder's column aliases), so a sorted finder hands over its own row.
  using RowFields = std::function<QString(const QString& field)>;
  void pick(int line, const RowFields& field);
  void pick(int line, const ResultSet& rows, int row);

  // The caption of the kind's finder: "物品 查找", the storage's name + " 物品 查找", or the
  // returner's name + " 借用 物品 查找".
  QString finderCaption(const SearchHeader& header) const;

 private:
  const DocumentKind& kind() const { return lines_->kind(); }

  Session* session_;
  LineModel* lines_;
};

}  // namespace rx::docs
