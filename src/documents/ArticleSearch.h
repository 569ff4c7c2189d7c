// The article search of the entry screens' grids (myFindWP) and the pick rules of the article
// finders, without any widget. The screen shows the finder when the search asks it to, and hands
// the row the user picked back to pick().
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "data/Check.h"
#include "data/Session.h"
#include "documents/LineModel.h"

namespace rx::docs {

inline const QString kArticleNotFound = QStringLiteral("物品不存在或已选择！请重新录入！");
// The purchase receipt enters a code that matches no article at all as a new article.
inline const QString kNewArticle =
    QStringLiteral("未找到该物品，保存时将作为新物品录入！请填写 物品名称、规格、单位 和 单价。");

// A scan with every line taken.
inline const QString kLinesFull = QStringLiteral("明细已满，不能再添加物品！");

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

// A scanned text: the code, and the quantity "12*A0001" asks for (1 without a prefix).
struct ScannedCode {
  QString code;
  double quantity = 1;
};
ScannedCode parseScan(const QString& text);

struct ScanOutcome {
  enum class Result {
    Stopped,    // the storage (or returner) is missing, as for a search
    Added,      // the article's line was added with the scanned quantity
    Increased,  // the article was on a line already: its quantity grew by the scanned one
    Jumped,     // the kind only moves to the article's line: the cursor goes to line, column
    Refused,    // the kind cannot take the article: the message, nothing added
    NotFound,   // the purchase receipt's new article: the code stays, the message says so
  };
  Result result = Result::Refused;
  Check check;
  int line = 0;
  int column = ColCode;
};

class ArticleSearch {
 public:
  ArticleSearch(Session& session, LineModel& lines) : session_(&session), lines_(&lines) {}

  // Searches for the line's 物品编码 text with the kind's finder statement, leaving out the
  // articles already on a line.
  FindOutcome myFindWP(int line, const SearchHeader& header);
  // A scan ended in the line's 物品编码 (see ScanPart): the scanned article goes on its own line,
  // whatever line the code was typed into, so a second scan of it adds to that line instead of
  // being left out as already chosen. The kind's finder statement decides what may be taken
  // (what the storage holds, what the returner has out); the text typed into a line without an
  // article leaves it again unless the article goes there.
  ScanOutcome scan(int line, const SearchHeader& header);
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
  // The refusal of a search without the storage (or returner) it searches in.
  std::optional<Check> missingHeader(const SearchHeader& header) const;
  // The finder field with the most a line of the kind may hold, or empty without a limit.
  QString limitField() const;
  // The most the line's article may come to on this kind, when the kind has a limit: what the
  // loan line still owes, or the stock at pick time where the stock is checked.
  std::optional<double> available(int line) const;
  QString tooMuch(const QString& code, const QString& name, double available, double wanted,
                  const SearchHeader& header) const;

  Session* session_;
  LineModel* lines_;
};

}  // namespace rx::docs
