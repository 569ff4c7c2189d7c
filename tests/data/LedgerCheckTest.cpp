// The ledger invariant: breaks the program makes on purpose are told apart from real ones.
#include <gtest/gtest.h>

#include <functional>

#include "data/LedgerCheck.h"
#include "data/Movements.h"
#include "data/StockBook.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// Each case builds a fresh Fixture. Its StockBook is built on the test database's session. The
// receive and issue helpers each book one document line and commit it before the case goes on to
// change tables with raw SQL.
struct Fixture {
  test::TestDb t;
  StockBook book{t.session()};
  Db& db() { return t.db(); }
  // One purchase line of the article into the storage, as a save books it.
  void receive(const QString& number, const QString& article, const QString& storage,
               const QString& quantity) {
    // The save and its stock-book change are committed together, so a later raw statement in the
    // case sees the booked line.
    Transaction tx(db());
    // The document type code is passed as it stands. The two trailing fields stay empty in every
    // line these helpers book.
    applySave(book, "UIn_CG", {number, article, storage, "", ""}, quantity);
    tx.commit();
  }
  void issue(const QString& number, const QString& article, const QString& storage,
             const QString& quantity) {
    Transaction tx(db());
    applySave(book, "UOut_LY", {number, article, storage, "", ""}, quantity);
    tx.commit();
  }
};

// checkLedger sorts each finding into a real error or a known break. Each case states both counts
// and a piece of the first finding's text.
TEST(LedgerCheck, KnownBreaksAreToldApartFromErrors) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> history;
    int errors, known;
    QString says;  // part of the first finding's text
  };
  // In every case, at most one of the two expected counts is nonzero. Documents alone give
  // neither.
  const Case cases[] = {
      {"documents only",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         f.issue("2", "1", "1", "2.5");
         f.receive("3", "2", "1", "1");
       },
       0, 0, ""},
      {"opening stock from an import, then documents",
       [](Fixture& f) {
         // Stock of 10 is written straight into UWare with no receipt line behind it. Issuing 3
         // afterwards still leaves one known break and no error.
         f.db().exec("insert into UWare(AID,WCount,SID) values(1,10,1)");
         f.issue("1", "1", "1", "3");
       },
       0, 1, "期初库存 10"},
      {"opening stock without any movement",
       [](Fixture& f) { f.db().exec("insert into UWare(AID,WCount,SID) values(1,4,1)"); }, 0, 1,
       "没有出入库记录"},
      {"stock row deleted from the stock list",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         // The ledger keeps the receipt of 5 while its stock row is gone. This counts as one known
         // break.
         f.db().exec("delete from UWare");
       },
       0, 1, "库存记录已删除"},
      {"stock row deleted, then stock again from zero",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         f.db().exec("delete from UWare");
         // After the deletion, a new receipt creates stock again. The checker names this as a
         // restart rather than a mismatch.
         f.receive("2", "1", "1", "2");
       },
       0, 1, "从零重新开始"},
      {"stock-book correction after an opening stock",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         f.db().exec("update UWare set WCount=8");  // as an import adds to a stock
         Transaction tx(f.db());
         // The single UWare row is looked up by its ID and set to 6 in a committed transaction, as
         // a stock-book correction books it.
         correctStockBook(f.book, f.db().scalar("select ID from UWare").toString(), "6");
         tx.commit();
       },
       0, 1, "库存调整直接设定库存"},
      {"stock changed behind the ledger's back",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         // The ledger says 5 but the stock row says 7, with no known cause. This gives one error
         // whose text quotes the 7.
         f.db().exec("update UWare set WCount=7");
       },
       1, 0, "库存数量 7"},
      // Only a file from before the unique index can hold them: the index is dropped here.
      {"two stock-book rows of one article and storage whose sum matches the ledger",
       [](Fixture& f) {
         // Dropping the unique index lets two rows of article 1 in storage 1 exist. Their sum, 3 +
         // 2 = 5, equals the ledger, yet the duplicate alone is one error.
         f.db().exec("DROP INDEX UWare_AID_SID");
         f.receive("1", "1", "1", "5");
         f.db().exec("update UWare set WCount=3");
         f.db().exec("insert into UWare(AID,WCount,SID) values(1,2,1)");
       },
       1, 0, "（2 条库存记录）"},
      {"two stock-book rows and no movement",
       [](Fixture& f) {
         f.db().exec("DROP INDEX UWare_AID_SID");
         f.db().exec("insert into UWare(AID,WCount,SID) values(1,0,1),(1,0,1)");
       },
       1, 0, "有 2 条库存记录"},
      {"a ledger row that does not follow from the one before",
       [](Fixture& f) {
         f.receive("1", "1", "1", "5");
         f.receive("2", "1", "1", "1");
         f.receive("3", "1", "1", "1");
         // The three receipts give ledger values 5, 6 and 7. Setting row '2' to 9 yields two
         // errors, and the first one names 6, which is 5 + 1.
         f.db().exec("update UWList set KCCount=9 where theNum='2'");
       },
       2, 0, "应为 6"},
  };
  // Every case gets its own Fixture and database, so no history leaks into the next. SCOPED_TRACE
  // tags failures with the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.history(f);
    const LedgerReport r = checkLedger(f.db());
    EXPECT_EQ(r.errors(), c.errors);
    EXPECT_EQ(r.known(), c.known);
    // The text is checked only when a finding exists. Cases that expect no findings carry an empty
    // says.
    if (!r.findings.empty()) {
      EXPECT_TRUE(r.findings.front().text.contains(c.says))
          << r.findings.front().text.toStdString();
    }
  }
}

}  // namespace
}  // namespace rx
