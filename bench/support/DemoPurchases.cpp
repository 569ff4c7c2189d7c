/*
 * Builds what the purchase receipt screen would hold for a demo purchase: a header with the
 * supplier's name, persons and storage, and one line per demo line with the article's details,
 * price and quantity. It then saves that through docs::PurchaseReceipt. savePurchasesThroughEntry
 * replays a DemoDocuments stream and saves only its UIn_CG documents.
 */
#include "support/DemoPurchases.h"
#include "support/KindNames.h"

#include <QElapsedTimer>

namespace rx::bench {

docs::PurchaseHeader demoPurchaseHeader(Db& db, const DemoDocument& doc) {
  docs::PurchaseHeader h;
  h.date = doc.dated;
  h.supplierId = QString::number(doc.supplier);
  // Only the merchant name is read from the database. Every other header field is copied from the
  // demo document.
  h.merchantName =
      db.scalar(QStringLiteral("select MName from UMerchant where ID=?"), {doc.supplier})
          .toString();
  h.purchaser = doc.person;
  h.handler = doc.handler;
  h.storageId = QString::number(doc.storage);
  h.storageName = demoStorageName(doc.storage);
  return h;
}

void fillDemoPurchaseLines(Db& db, const DemoDocument& doc, docs::LineModel& lines) {
  lines.clearAll();
  int line = 0;
  for (const DemoLine& l : doc.lines) {
    // Grid rows are 1-based. A line whose article is missing still uses up its row number, so that
    // row stays empty.
    if (++line > docs::kLineCount) break;
    const ResultSet a =
        db.query(QStringLiteral("select theNum, AName, AStandard, AUnit from UArticle where ID=?"),
                 {l.article});
    if (a.empty()) continue;
    lines.setCell(line, docs::ColCode, a.text(0, QStringLiteral("theNum")));
    lines.setCell(line, docs::ColName, a.text(0, QStringLiteral("AName")));
    lines.setCell(line, docs::ColSpec, a.text(0, QStringLiteral("AStandard")));
    lines.setCell(line, docs::ColUnit, a.text(0, QStringLiteral("AUnit")));
    lines.setCell(line, docs::ColPrice, numberText(l.price));
    lines.setCell(line, docs::ColCount, numberText(l.quantity));
    lines.setCell(line, lines.kind().grid.articleIdColumn, QString::number(l.article));
    lines.keyReleased(line);
  }
}

QString saveDemoPurchase(Session& session, const DemoDocument& doc) {
  // The login day is set before the save so the entry is dated doc.entered.
  session.myLoginDate = Session::dateText(doc.entered);
  docs::LineModel lines(docs::documentKind(docs::Kind::Purchase));
  fillDemoPurchaseLines(session.db(), doc, lines);
  const docs::PurchaseResult r =
      docs::PurchaseReceipt(session).save(demoPurchaseHeader(session.db(), doc), lines);
  if (r.check.failed()) throw DbError(r.check.message, QStringLiteral("demo purchase"));
  return r.number;
}

int savePurchasesThroughEntry(Session& session, const DemoSize& demoSize, int limit,
                              const std::function<void(const QString&)>& progress) {
  QElapsedTimer clock;
  clock.start();
  DemoDocuments docs(demoSize);
  DemoDocument doc;
  int saved = 0;
  // Skipped kinds are still drawn from the stream, so the purchases match the stream's. For
  // example, with limit 3 the loop ends right after the third saved purchase.
  while ((limit < 0 || saved < limit) && docs.next(doc)) {
    if (doc.header != QLatin1String("UIn_CG")) continue;
    saveDemoPurchase(session, doc);
    // Progress is reported only every thousand saves, with the time elapsed since the call began.
    if (++saved % 1000 == 0 && progress)
      progress(QStringLiteral("采购入库单 %1 张：%2 ms").arg(saved).arg(clock.elapsed()));
  }
  return saved;
}

}  // namespace rx::bench
