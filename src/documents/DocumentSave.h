// The save of a stock document, written once for the eight kinds. Every kind runs the same
// sequence:
//
//   checks (header, then the lines, read once from the grid) → one transaction → the checks that
//   need the stored data as it is now (stock, outstanding loans) → NewNum → header row → for each
//   filled line: its article, its stock movements from the movement table, its line row → commit.
//
// What differs between kinds is data in the kind's descriptor (check messages, the column lists of
// the two statements, the stock verb) plus a small DocumentPart for the kinds that do more (the
// purchase receipt's supplier and new articles, the return receipt's loan lines). A failed check
// writes nothing; a database error rolls the whole document back and propagates.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "data/Check.h"
#include "data/Session.h"
#include "documents/DocumentKinds.h"
#include "documents/LineModel.h"

namespace rx {
class StockBook;
}

namespace rx::docs {

// What the header boxes of an entry screen hold.
struct DocumentHeader {
  QDate date;
  QString storageId;      // key of the storage box (the source storage on the transfer)
  QString storageName;    // what the storage box shows; empty when nothing is chosen
  QString destinationId;  // the transfer's destination box
  QString destinationName;
  QStringList persons;  // the kind's person boxes, in the kind's order
  QString department;   // the invisible department label a person pick fills
  QString remark;
  // The request the document was started from (its lines taken over), or empty.
  QString sourceRequest{};
};

// One filled line of the grid, read once; the checks and the save both use it.
struct DocumentLine {
  int line = 0;  // grid line 1 … 99
  QString code, name, spec, unit, remark;
  QString articleId;  // empty only on the purchase receipt's new-article lines
  QString countText, priceText, returnDaysText;
  std::optional<double> count, price;
  std::optional<qint64> returnDays;
  // The return receipt's loan line: its storage, table and id (hidden cells).
  QString loanStorage, loanTable, loanLine;
};

// The filled lines of the grid in line order.
std::vector<DocumentLine> readLines(const LineModel& lines);

// The refusal of a quantity beyond the stock of the storage the kind takes goods out of:
// "0001 中性笔 的库存不足，不能领用！\n主仓库 现有库存 2，本单数量 3。" (the storage named when
// known).
QString stockShortMessage(const DocumentKind& kind, const QString& code, const QString& name,
                          const QString& storageName, double stock, double wanted);

struct SaveResult {
  Check check;     // failed: nothing was written
  QString number;  // the new document's number
};

// The state of one save in progress, handed to the kind's part.
struct SaveContext {
  Session& session;
  StockBook& book;
  const DocumentKind& kind;
  const DocumentHeader& header;
  QString number;  // empty until NewNum has run
};

// What a kind adds to the shared save. The default does nothing more.
class DocumentPart {
 public:
  virtual ~DocumentPart() = default;
  // The header checks in the kind's order. The default: the storage box, the destination box and
  // that the two differ, then each person box followed by its department label.
  virtual Check checkHeader(const DocumentKind& kind, const DocumentHeader& header) const;
  // Line checks after the shared ones (quantity, price, return days).
  virtual Check checkLines(Session& session, const DocumentKind& kind,
                           const std::vector<DocumentLine>& lines) const;
  // Inside the transaction, before anything is written: checks against the stored data.
  virtual Check checkStored(SaveContext& ctx, const std::vector<DocumentLine>& lines);
  // Inside the transaction, before the number is drawn (the purchase receipt's supplier).
  virtual void beforeNumber(SaveContext& ctx);
  // A header column the shared save does not know; an invalid value is an error.
  virtual QVariant headerValue(const SaveContext& ctx, const QString& column) const;
  // The line's article (the purchase receipt finds or creates it by its code).
  virtual qint64 article(SaveContext& ctx, const DocumentLine& line);
  // The stored article the line names before anything is written, 0 when none: the picked one
  // (the purchase receipt also finds a code typed in full). Its stock is locked with the rest.
  virtual qint64 storedArticle(Session& session, const DocumentLine& line) const;
  // After the line's row and stock (the purchase price, a loan line's returned count).
  virtual void afterLine(SaveContext& ctx, const DocumentLine& line, qint64 article);
};

// Shared checks, usable by a part that orders its header checks differently.
Check checkStorageBoxes(const DocumentKind& kind, const DocumentHeader& header);
Check checkPersonBoxes(const DocumentKind& kind, const DocumentHeader& header);
// The header texts and the text cells of the lines against their columns' widths: a value too
// long is refused, never cut. Runs after every other check.
Check checkTextWidths(const DocumentKind& kind, const DocumentHeader& header,
                      const std::vector<DocumentLine>& lines);

class DocumentSave {
 public:
  // part may be nullptr for kinds that need nothing beyond their descriptor.
  DocumentSave(Session& session, const DocumentKind& kind, DocumentPart* part = nullptr);

  // Every check that runs before the transaction, in order; the first failure is returned.
  Check check(const DocumentHeader& header, const std::vector<DocumentLine>& lines) const;
  // Checks, then writes the document in one transaction.
  SaveResult save(const DocumentHeader& header, const LineModel& lines);
  SaveResult save(const DocumentHeader& header, const std::vector<DocumentLine>& lines);

 private:
  // The stock the document takes out, summed per article and storage, against the stock book
  // now (inside the transaction). Kinds with a stock verb, unless negative stock is allowed.
  Check checkStock(SaveContext& ctx, const std::vector<DocumentLine>& lines) const;
  void lockStock(Db& db, const DocumentHeader& header,
                 const std::vector<DocumentLine>& lines) const;
  QVariant headerValue(const SaveContext& ctx, const QString& column) const;
  QVariant lineValue(const SaveContext& ctx, const DocumentLine& line, const QString& column,
                     qint64 article, int lineNumber) const;
  QString lineStorage(const DocumentLine& line, const DocumentHeader& header) const;

  Session* session_;
  const DocumentKind* kind_;
  DocumentPart* part_;
  DocumentPart defaultPart_;
};

// "第 3 行 X100 数量“1..2”不是有效的数字！请重新录入！"
QString notANumberMessage(int line, const QString& code, const QString& field, const QString& text);

}  // namespace rx::docs
