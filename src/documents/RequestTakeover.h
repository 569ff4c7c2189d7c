// Starting a purchase receipt, requisition issue or loan issue from a request: the request's
// header values go into the new document's header and its live lines into the grid. The request
// itself is not changed.
#pragma once

#include <QString>
#include <optional>

#include "data/Session.h"
#include "documents/LineModel.h"

namespace rx::docs {

struct RequestHeader {
  QString myDate;    // yyyy-mm-dd
  QString theSQPro;  // applicant: purchaser, recipient or borrower of the new document
  QString theBGPro;  // handler
  QString DName;     // the applicant's department
  QString Remark;
};

// The request's header, when exactly one header row has that number.
std::optional<RequestHeader> readRequestHeader(Db& db, const QString& number);

// Writes the request's live lines into the grid from firstLine on, one line each: 物品编码 …
// 备注, the article id, and on the loan issue the default return days. Returns the number of
// lines written.
// Records in the request that it became the document numbered `into`, in the caller's
// transaction. A request converted before keeps its first document.
void markRequestConverted(Db& db, const QString& number, const QString& into);
// The ids of the articles on live lines of live requests not converted yet: a statement to use
// as "AID IN (…)".
QString openRequestArticlesSql();

int takeOverRequestLines(Session& session, LineModel& lines, const QString& number,
                         int firstLine = 1);

}  // namespace rx::docs
