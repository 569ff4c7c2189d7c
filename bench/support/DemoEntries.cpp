/*
 * Turns one DemoDocument into the header and lines a clerk's screen would hand docs::DocumentSave,
 * then saves it through the program's own checks and writes. Purchase receipts go to
 * saveDemoPurchase instead. Every other header table is looked up as a DocumentKind, and its entry
 * description decides which storage, destination and person fields get filled.
 */
#include "support/DemoEntries.h"

#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "support/DemoPurchases.h"

namespace rx::bench {

QString saveDemoDocument(Session& session, const DemoDocument& doc) {
  if (doc.header == QLatin1String("UIn_CG")) return saveDemoPurchase(session, doc);
  const docs::DocumentKind* kind = docs::findByHeaderTable(doc.header);
  if (!kind) throw DbError(QStringLiteral("unknown demo document ") + doc.header, QString());
  session.myLoginDate = Session::dateText(doc.entered);
  Db& db = session.db();

  docs::DocumentHeader h;
  h.date = doc.dated;
  // Kinds with a destination, such as transfers, show their source as the header storage. Every
  // other kind uses doc.storage.
  const qint64 storage = !kind->entry.destinationLabel.isEmpty() ? doc.source : doc.storage;
  if (!kind->entry.storageLabel.isEmpty()) {
    h.storageId = QString::number(storage);
    h.storageName = demoStorageName(storage);
  }
  if (!kind->entry.destinationLabel.isEmpty()) {
    h.destinationId = QString::number(doc.destination);
    h.destinationName = demoStorageName(doc.destination);
  }
  // Each person box of the kind, in the kind's own order, gets the handler for theBGPro, the
  // approver for thePZPro, and the demo person for any other column.
  for (const docs::PersonBox& p : kind->entry.persons)
    h.persons << (p.headerColumn == QLatin1String("theBGPro")   ? doc.handler
                  : p.headerColumn == QLatin1String("thePZPro") ? doc.approver
                                                                : doc.person);
  h.department = doc.department;

  std::vector<docs::DocumentLine> lines;
  for (const DemoLine& l : doc.lines) {
    // Demo lines beyond docs::kLineCount are dropped, so a longer demo document is saved
    // shortened.
    if (static_cast<int>(lines.size()) == docs::kLineCount) break;
    docs::DocumentLine d;
    // Line numbers are 1-based and follow the kept lines.
    d.line = static_cast<int>(lines.size()) + 1;
    d.code = QStringLiteral("A%1").arg(l.article);
    d.articleId = QString::number(l.article);
    d.countText = numberText(l.quantity);
    d.count = l.quantity;
    d.priceText = numberText(l.price);
    d.price = l.price;
    d.returnDaysText = QString::number(l.returnDays);
    d.returnDays = l.returnDays;
    if (kind->entry.finder == docs::Finder::LoanLines) {
      // The loan is found by position: the row at offset loanLine among UOut_JC_Bill rows ordered
      // by ID. Loans must therefore have been entered in stream order from the stream's start. An
      // offset past the last row returns nothing, and the save throws.
      const ResultSet loan =
          db.query(QStringLiteral("select ID, SID from UOut_JC_Bill order by ID limit 1 offset ?"),
                   {l.loanLine});
      if (loan.empty()) throw DbError(QStringLiteral("demo return without its loan"), QString());
      d.loanStorage = QString::number(loan.integer(0, QStringLiteral("SID")));
      d.loanTable = QStringLiteral("UOut_JC_Bill");
      d.loanLine = QString::number(loan.integer(0, QStringLiteral("ID")));
    }
    lines.push_back(std::move(d));
  }
  auto part = docs::makeDocumentPart(*kind);
  const docs::SaveResult r = docs::DocumentSave(session, *kind, part.get()).save(h, lines);
  if (r.check.failed()) throw DbError(r.check.message, QStringLiteral("demo ") + doc.header);
  return r.number;
}

}  // namespace rx::bench
