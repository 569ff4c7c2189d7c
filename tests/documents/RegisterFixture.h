// A database with two storages, an article with stock in both, and helpers that save a document
// of any kind through the document save, for the register tests (logic and screens).
#pragma once

#include <QDate>

#include "data/Db.h"
#include "data/LedgerCheck.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "documents/PurchaseReceipt.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::test {

class RegisterBed {
 public:
  RegisterBed() {
    useSettings(t.session());
    t.session().myUserName = "管理员";
    t.session().myLoginDate = "2024-03-10";
    t.session().settings.theFKC = false;
    t.session().clock = [] { return QDate(2024, 3, 10); };
    a = addStorage(db(), "甲仓库");
    b = addStorage(db(), "乙仓库");
    pen = addArticle(db(), "0001", "中性笔", "ZXB", 2.5);
    addStock(db(), pen, a, 20);
    addStock(db(), pen, b, 20);
  }
  Db& db() { return t.db(); }
  Session& session() { return t.session(); }

  // Saves a document of the kind with one line of the pen: receipts and issues in storage A, the
  // transfer from A to B, the return of a loan line out of A (of the loan numbered `ofLoan`, or
  // of a new loan of the same count). Returns its number.
  QString save(docs::Kind kind, double count, const QDate& date = QDate(2024, 3, 10),
               double price = 2.5, const QString& ofLoan = {}) {
    QString number;
    const Check c = trySave(kind, count, date, price, ofLoan, &number);
    EXPECT_FALSE(c.failed()) << c.message.toStdString();
    return number;
  }
  // The same, returning the save's check (the number, when saved, in *number).
  Check trySave(docs::Kind kind, double count, const QDate& date, double price = 2.5,
                const QString& ofLoan = {}, QString* number = nullptr) {
    using namespace docs;
    const DocumentKind& k = documentKind(kind);
    if (kind == Kind::Purchase) {
      LineModel lines(k);
      lines.setCell(1, ColCode, "0001");
      lines.setCell(1, ColPrice, QString::number(price));
      lines.setCell(1, ColCount, QString::number(count));
      lines.setCell(1, k.grid.articleIdColumn, QString::number(pen));
      PurchaseHeader h;
      h.date = date;
      h.merchantName = "东方文具";
      h.purchaser = h.handler = "张三";
      h.storageId = QString::number(a);
      h.storageName = "甲仓库";
      const PurchaseResult r = PurchaseReceipt(t.session()).save(h, lines);
      if (number) *number = r.number;
      return r.check;
    }
    DocumentHeader h = documentHeader(k, date, a, b);
    h.remark = "备注";
    DocumentLine l;
    l.line = 1;
    l.code = "0001";
    l.name = "中性笔";
    l.articleId = QString::number(pen);
    l.countText = QString::number(count);
    l.count = count;
    l.priceText = QString::number(price);
    l.price = price;
    if (k.grid.visibleColumns > ColReturnDays) {
      l.returnDaysText = "7";
      l.returnDays = 7;
    }
    if (kind == Kind::Return) {
      const QString loan = ofLoan.isEmpty() ? save(Kind::Loan, count, date) : ofLoan;
      l.loanStorage = QString::number(a);
      l.loanTable = "UOut_JC_Bill";
      l.loanLine = db().scalar("select ID from UOut_JC_Bill where theNum=?", {loan}).toString();
    }
    auto part = makeDocumentPart(kind);
    const SaveResult r = DocumentSave(t.session(), k, part.get()).save(h, {l});
    if (number) *number = r.number;
    return r.check;
  }
  qint64 lineId(docs::Kind kind, const QString& number) {
    return db()
        .scalar("select ID from " + docs::documentKind(kind).lineTable + " where theNum=?",
                {number})
        .toLongLong();
  }
  double stock(qint64 storage) {
    return db().scalar("select WCount from UWare where AID=? and SID=?", {pen, storage}).toDouble();
  }
  // The ledger chain of every article and storage still adds up to the stock book.
  void expectLedgerHolds() {
    const LedgerReport report = checkLedger(db());
    for (const LedgerFinding& f : report.findings)
      if (f.kind == LedgerFinding::Kind::Error) ADD_FAILURE() << f.text.toStdString();
  }

  TestDb t;
  qint64 a = 0, b = 0, pen = 0;
};

}  // namespace rx::test
