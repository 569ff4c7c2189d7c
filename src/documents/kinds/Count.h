// 盘点单: the stock count. A count sheet lists the articles of one storage with their book
// quantity when the sheet was made; the counters write what they find on the shelves, the clerk
// types the counted figures in, and posting (过账) books, in one transaction, the difference
// between each counted figure and the stock at posting time, so the stock becomes what was
// counted. An uncounted line books nothing. A posted count is not edited again; deleting it
// reverses exactly what it booked.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/Check.h"
#include "data/Session.h"
#include "report/Report.h"

namespace rx::docs::count {

inline constexpr const char* kHeaderTable = "UPD";
inline constexpr const char* kLineTable = "UPD_Bill";
inline constexpr const char* kOpen = "未过账";
inline constexpr const char* kPosted = "已过账";

struct CountLine {
  qint64 article = 0;
  QString code, name, type, spec, unit;
  double price = 0;
  double book = 0;                // the stock when the sheet was made (or the line added)
  std::optional<double> counted;  // empty: not counted yet
  QString remark;
  double difference = 0;  // what posting booked (counted - stock then); 0 before posting
};

struct CountSheet {
  QString number;  // empty until first saved
  QString date;    // yyyy-mm-dd
  qint64 storage = 0;
  QString storageName;
  QString counter;  // 盘点人
  QString type;     // the article type the sheet was made for (empty: all)
  QString remark;
  bool posted = false;
  std::vector<CountLine> lines;
};

// The grid's columns, as the entry screen shows them and the checks name them.
enum Column { ColNo, ColCode, ColName, ColSpec, ColUnit, ColBook, ColCounted, ColDiff, ColRemark };

// Every article with a stock-book row in the storage and its stock, sorted by type and code;
// narrowed to one article type, and to rows whose stock is not zero.
std::vector<CountLine> makeSheet(Db& db, qint64 storage, const QString& type, bool onlyWithStock);
// One article by its exact code (a label scanned, a code typed), with its stock in the storage.
std::optional<CountLine> articleByCode(Db& db, qint64 storage, const QString& code);
// The same for an article picked in a finder.
std::optional<CountLine> articleById(Db& db, qint64 storage, qint64 article);

// The counted figure of a line as typed: empty text is "not counted". A text that is no number
// or below zero where negative stock is not allowed is refused.
Check parseCounted(const Session& s, const QString& text, int line, std::optional<double>* out);

// Checks the sheet before it is saved: storage, counter, lines, counted figures, text widths.
Check checkSheet(const Session& s, const CountSheet& sheet);
// Saves the sheet as 未过账 in one transaction: a new sheet draws its number (written back into
// the sheet); a stored one is replaced, refused when it was posted or deleted meanwhile.
Check saveSheet(Session& s, CountSheet& sheet);
// The stored sheet; nullopt when the number is unknown or deleted.
std::optional<CountSheet> loadSheet(Db& db, const QString& number);

// A counted line whose stock moved after the sheet was made.
struct Drift {
  QString code, name;
  double bookThen = 0, bookNow = 0, counted = 0;
};
std::vector<Drift> drift(Db& db, const QString& number);
// The question posting asks before it books: the lines whose stock moved (book then / book now /
// counted) and whether to post against the figures counted; or, when none moved, a plain
// confirmation.
QString postQuestion(const std::vector<Drift>& moved);
inline const QString kPostCaption = QStringLiteral("过账");
inline const QString kPostedMessage = QStringLiteral("盘点单 过账成功！");

// Posts the stored sheet, one transaction: each counted line books counted - stock now as
// "盘点盘盈" (in) or "盘点盘亏" (out) with the count's number, and the sheet becomes 已过账.
Check post(Session& s, const QString& number);
// Deletes a stored sheet; a posted one reverses what it booked ("盘盈删除" / "盘亏删除"), refused
// where that takes stock below zero while negative stock is not allowed.
Check remove(Session& s, const QString& number);

// The count sheet to take to the shelves: code, name, spec, unit, optionally the book quantity,
// an empty column for the counted figure; totals per page and signature lines.
report::Report printSheet(Db& db, const QString& number, bool showBook);

}  // namespace rx::docs::count
