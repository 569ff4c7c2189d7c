#include <gtest/gtest.h>

#include <tuple>

#include "data/Movements.h"
#include "data/StockBook.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// A document header row as an entry screen leaves it: entered on theDate, dated myDate.
void addHeader(Db& db, const QString& table, const QString& theDate, const QString& myDate,
               int theDel = 0) {
  // Numbers are unique per table; the counting looks only at the login day.
  static int n = 0;
  db.exec("insert into " + table + "(theNum, theUser, myDate, theDate, theDel) values(?,?,?,?,?)",
          {QStringLiteral("T%1").arg(++n), QStringLiteral("管理员"), myDate, theDate, theDel});
}

struct Ledger {
  QString type, num;
  qint64 sid, aid;
  double in, out, kc;
};

std::vector<Ledger> ledger(Db& db) {
  const ResultSet rs =
      db.query("select theType, theNum, SID, AID, theIn, theOut, KCCount from UWList order by ID");
  std::vector<Ledger> out;
  for (int i = 0; i < rs.size(); ++i)
    out.push_back({rs.text(i, "theType"), rs.text(i, "theNum"), rs.integer(i, "SID"),
                   rs.integer(i, "AID"), rs.real(i, "theIn"), rs.real(i, "theOut"),
                   rs.real(i, "KCCount")});
  return out;
}

int rows(Db& db, const QString& table) {
  return db.scalar("select count(*) from " + table).toInt();
}

class StockBookTest : public ::testing::Test {
 protected:
  test::TestDb t;
  Db& db = t.db();
  StockBook book{t.session()};

  QString draw(const QString& table) {
    Transaction tx(db);
    const QString n = book.NewNum(table);
    tx.commit();
    return n;
  }
};

TEST_F(StockBookTest, NumbersCountPerTableAndPerLoginDayIncludingDeletedDocuments) {
  EXPECT_EQ(draw("UIn_CG"), "2403150001");
  addHeader(db, "UIn_CG", "2024-03-15", "2024-03-15");
  EXPECT_EQ(draw("UIn_CG"), "2403150002");
  // Counting is per table: the first requisition issue of the day starts again at 0001.
  EXPECT_EQ(draw("UOut_LY"), "2403150001");
  // A document deleted in its register still counts, so its number is never handed out again.
  addHeader(db, "UIn_CG", "2024-03-15", "2024-03-15", 1);
  EXPECT_EQ(draw("UIn_CG"), "2403150003");
  // The login day counts, not the document date: a document dated last year but entered today
  // takes today's sequence; documents entered on other days do not count.
  addHeader(db, "UIn_CG", "2024-03-15", "2023-01-02");
  addHeader(db, "UIn_CG", "2024-03-14", "2024-03-15");
  addHeader(db, "UIn_CG", "2024-03-16", "2024-03-15");
  EXPECT_EQ(draw("UIn_CG"), "2403150004");
  t.session().myLoginDate = "2024-03-14";
  EXPECT_EQ(draw("UIn_CG"), "2403140002");
  // Article codes are drawn from the articles entered on the login day.
  t.session().myLoginDate = "2024-03-15";
  db.exec(
      "insert into UArticle(theNum, AName, theDate) values('2403150001', '铅笔', '2024-03-15')");
  EXPECT_EQ(draw("UArticle"), "2403150002");
}

TEST_F(StockBookTest, SequenceHasAtLeastFourDigitsAndGrowsPastThem) {
  Transaction tx(db);
  const std::vector<std::pair<int, QString>> cases{
      {9, "2403150010"}, {99, "2403150100"}, {999, "2403151000"}, {9999, "24031510000"}};
  int have = 0;
  for (const auto& [count, expected] : cases) {
    for (; have < count; ++have) addHeader(db, "UDB", "2024-03-15", "2024-03-15");
    EXPECT_EQ(book.NewNum("UDB"), expected) << count;
  }
}

TEST_F(StockBookTest, NumberingRefusesUnknownTablesAndRunsOnlyInsideATransaction) {
  EXPECT_THROW(book.NewNum("UIn_CG"), StockError);  // no transaction: the count could race
  Transaction tx(db);
  for (const QString& bad : QStringList{"SUser", "UIn_CG_Bill", "UWList", "", "UIn_CG Where 1=1 --",
                                        "UIn_CG; DROP TABLE UWare"})
    EXPECT_THROW(book.NewNum(bad), StockError) << bad.toStdString();
  EXPECT_EQ(book.NewNum("uin_cg"), "2403150001");  // table names ignore case, as in SQL
  for (const QString& day : QStringList{"", "2024-02-30", "15.03.2024", "2024-3-15"}) {
    t.session().myLoginDate = day;
    EXPECT_THROW(book.NewNum("UIn_CG"), StockError) << day.toStdString();
  }
  EXPECT_EQ(rows(db, "UWare"), 0);
}

TEST_F(StockBookTest, SaveWareWithAnEmptyArgumentDoesNothing) {
  for (const auto& [a, q, s] : std::vector<std::tuple<QString, QString, QString>>{
           {"", "5", "1"}, {"1", "", "1"}, {"1", "5", ""}}) {
    book.SaveWare(a, q, s);
  }
  EXPECT_EQ(rows(db, "UWare"), 0);
}

TEST_F(StockBookTest, TextThatIsNotANumberIsRefusedBeforeAnyStatement) {
  book.SaveWare("1", "4", "1");
  for (const QString& bad :
       QStringList{"abc", "2,5", "1e3", "5-", "--5", "2.5.1", ".", "-", "五", "inf", "0x10",
                   "1 000", "1000000000000000", "1234567890.123", "0.1234567890123"}) {
    EXPECT_THROW(book.SaveWare("1", bad, "1"), InputError) << bad.toStdString();
    EXPECT_THROW(book.mySaveUWList("采购入库", "2403150001", "1", "1", bad, "0"), InputError)
        << bad.toStdString();
    EXPECT_THROW(applySave(book, "UIn_CG", {"2403150001", "1", "1", "", ""}, bad), InputError)
        << bad.toStdString();
  }
  EXPECT_THROW(book.SaveWare("1", "4", "仓库"), InputError);
  EXPECT_THROW(book.SaveWare("1 or 1=1", "4", "1"), InputError);
  EXPECT_THROW(book.myRetKCCount("1", ""), InputError);
  EXPECT_EQ(book.myRetKCCount("1", "1"), "4");
  EXPECT_EQ(rows(db, "UWList"), 0);
  // What a clerk may type is accepted as the number it means.
  for (const auto& [text, value] : std::vector<std::pair<QString, double>>{
           {"5", 5},
           {"2.5", 2.5},
           {"-5", -5},
           {".5", 0.5},
           {"5.", 5},
           {" 3 ", 3},
           {"007", 7},
           // Twelve significant digits are kept; zeros before or after them are not digits.
           {"999999999999", 999999999999},
           {"0.000123456789012", 0.000123456789012},
           {"007.500000000000", 7.5},
           {"+5", 5},
           {"0000000000000000001", 1},
           {"120000000000.000000", 120000000000}}) {
    ASSERT_TRUE(decimalValue(text).has_value()) << text.toStdString();
    EXPECT_DOUBLE_EQ(*decimalValue(text), value) << text.toStdString();
  }
}

TEST_F(StockBookTest, ReceivingOntoStockAddsAndTheLedgerRecordsTheStockAfterTheChange) {
  book.SaveWare("7", "4", "2");
  EXPECT_EQ(book.myRetKCCount("2", "7"), "4");
  applySave(book, "UIn_CG", {"2403150001", "7", "2", "", ""}, "2.5");
  EXPECT_EQ(book.myRetKCCount("2", "7"), "6.5");
  EXPECT_EQ(rows(db, "UWare"), 1);
  const auto l = ledger(db);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].type, "采购入库");
  EXPECT_EQ(l[0].num, "2403150001");
  EXPECT_EQ(l[0].sid, 2);
  EXPECT_EQ(l[0].aid, 7);
  EXPECT_EQ(l[0].in, 2.5);
  EXPECT_EQ(l[0].out, 0);
  EXPECT_EQ(l[0].kc, 6.5);
  // Numbers are stored as numbers, the ledger is stamped with the login day and the user.
  if (db.onServer()) return;  // the server's columns have one type each
  const ResultSet rs = db.query(
      "select typeof(WCount) w, (select typeof(theIn) || typeof(theOut) || typeof(KCCount) || "
      "theDate || UName from UWList) l from UWare");
  EXPECT_EQ(rs.text(0, "w"), "real");
  EXPECT_EQ(rs.text(0, "l"), "realrealreal2024-03-15管理员");
}

TEST_F(StockBookTest, FractionsAddUpToTheQuantitiesTheClerkTyped) {
  for (const char* q : {"0.1", "0.2"})
    applySave(book, "UIn_CG", {"2403150001", "7", "2", "", ""}, q);
  EXPECT_EQ(book.myRetKCCount("2", "7"), "0.3");
  EXPECT_EQ(fieldInt(db.scalar("select WCount=0.3 from UWare")), 1);
  applySave(book, "UOut_LY", {"2403150002", "7", "2", "", ""}, "0.3");
  EXPECT_EQ(book.myRetKCCount("2", "7"), "0");
  EXPECT_EQ(ledger(db).back().kc, 0);
  applySave(book, "UIn_CG", {"2403150003", "7", "2", "", ""}, "123456.789");
  EXPECT_EQ(book.myRetKCCount("2", "7"), "123456.789");
}

TEST_F(StockBookTest, FirstIssueFromAStorageCreatesTheRowWithNegativeStock) {
  EXPECT_EQ(book.myRetKCCount("3", "9"), "0");
  applySave(book, "UOut_LY", {"2403150001", "9", "3", "", ""}, "3");
  EXPECT_EQ(book.myRetKCCount("3", "9"), "-3");
  const auto l = ledger(db);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].type, "领用出库");
  EXPECT_EQ(l[0].in, 0);
  EXPECT_EQ(l[0].out, 3);
  EXPECT_EQ(l[0].kc, -3);
}

TEST_F(StockBookTest, TransferWritesOutOfTheSourceThenIntoTheDestination) {
  book.SaveWare("5", "8", "1");
  applySave(book, "UDB", {"2403150001", "5", "", "1", "2"}, "5");
  EXPECT_EQ(book.myRetKCCount("1", "5"), "3");
  EXPECT_EQ(book.myRetKCCount("2", "5"), "5");
  const auto l = ledger(db);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].type, "调拨出库");
  EXPECT_EQ(l[0].sid, 1);
  EXPECT_EQ(l[0].out, 5);
  EXPECT_EQ(l[0].kc, 3);
  EXPECT_EQ(l[1].type, "调拨入库");
  EXPECT_EQ(l[1].sid, 2);
  EXPECT_EQ(l[1].in, 5);
  EXPECT_EQ(l[1].kc, 5);
}

// Saving then deleting a line of any kind leaves every storage as it was, with the kind's texts.
TEST_F(StockBookTest, DeletingALineReversesItsSavedMovement) {
  struct Case {
    QString header;
    QStringList saved, deleted;  // ledger texts
  };
  const std::vector<Case> cases{
      {"UIn_CG", {"采购入库"}, {"采购删除"}},
      {"UOut_LY", {"领用出库"}, {"领用删除"}},
      {"UOut_JC", {"借用出库"}, {"借用删除"}},
      {"UIn_GH", {"归还入库"}, {"归还删除"}},
      {"UDB", {"调拨出库", "调拨入库"}, {"调拨删除", "调拨删除"}},
      {"UOut_BS", {"报损出库"}, {"报损删除"}},
      {"UIn_BY", {"报溢入库"}, {"报溢删除"}},
      {"USQ", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.toStdString());
    db.exec("delete from UWList");
    db.exec("delete from UWare");
    book.SaveWare("4", "10", "1");
    book.SaveWare("4", "10", "2");
    const LineStock line{"2403150007", "4", "1", "1", "2"};
    applySave(book, c.header, line, "2.5");
    applyDelete(book, c.header, line, "2.5");
    EXPECT_EQ(book.myRetKCCount("1", "4"), "10");
    EXPECT_EQ(book.myRetKCCount("2", "4"), "10");
    QStringList texts;
    for (const Ledger& l : ledger(db)) {
      texts << l.type;
      EXPECT_EQ(l.num, "2403150007");
      EXPECT_EQ(l.in + l.out, 2.5);
    }
    EXPECT_EQ(texts, c.saved + c.deleted);
  }
}

TEST_F(StockBookTest, TransferDeletionTakesFromTheDestinationFirst) {
  applyDelete(book, "UDB", {"2403150001", "5", "", "1", "2"}, "5");
  const auto l = ledger(db);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].sid, 2);
  EXPECT_EQ(l[0].out, 5);
  EXPECT_EQ(l[0].kc, -5);
  EXPECT_EQ(l[1].sid, 1);
  EXPECT_EQ(l[1].in, 5);
  EXPECT_EQ(l[1].kc, 5);
}

TEST_F(StockBookTest, CorrectionReversesTheOldQuantityAndEntersTheNewOne) {
  struct Case {
    QString header, text, oldQ, newQ;
    double in1, out1, in2, out2, stockAfter;  // stock starts at 10
  };
  const std::vector<Case> cases{
      {"UIn_CG", "采购调整", "5", "3", 0, 5, 3, 0, 8},
      {"UIn_CG", "采购调整", "5", "5", 0, 5, 5, 0, 10},  // unchanged: still two rows
      {"UOut_LY", "领用调整", "5", "3", 5, 0, 0, 3, 12},
      {"UOut_JC", "借用调整", "2", "4.5", 2, 0, 0, 4.5, 7.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.header + " " + c.oldQ + "->" + c.newQ).toStdString());
    db.exec("delete from UWList");
    db.exec("delete from UWare");
    book.SaveWare("4", "10", "1");
    applyCorrection(book, c.header, {"2403150002", "4", "1", "", ""}, c.oldQ, c.newQ);
    const auto l = ledger(db);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].type, c.text);
    EXPECT_EQ(l[1].type, c.text);
    EXPECT_EQ(l[0].in, c.in1);
    EXPECT_EQ(l[0].out, c.out1);
    EXPECT_EQ(l[1].in, c.in2);
    EXPECT_EQ(l[1].out, c.out2);
    EXPECT_EQ(l[0].kc, 10 + c.in1 - c.out1);
    EXPECT_EQ(l[1].kc, c.stockAfter);
    EXPECT_EQ(book.stock(1, 4), c.stockAfter);
  }
  // A request line's correction moves nothing; kinds without corrections are refused.
  db.exec("delete from UWList");
  applyCorrection(book, "USQ", {"2403150002", "4", "0", "", ""}, "5", "3");
  EXPECT_EQ(rows(db, "UWList"), 0);
  EXPECT_THROW(applyCorrection(book, "UDB", {"1", "4", "", "1", "2"}, "5", "3"), StockError);
  EXPECT_THROW(applySave(book, "UIn_CG_Bill", {"1", "4", "1", "", ""}, "5"), StockError);
  // The new entry is never left out: a bad new quantity stops before the reversal.
  EXPECT_THROW(applyCorrection(book, "UIn_CG", {"1", "4", "1", "", ""}, "5", ""), InputError);
  EXPECT_EQ(rows(db, "UWList"), 0);
}

TEST_F(StockBookTest, StockBookCorrectionWritesOneRowForTheDifference) {
  struct Case {
    QString stored, wanted;
    int ledgerRows;
    double in, out;
  };
  const std::vector<Case> cases{
      {"4", "4", 0, 0, 0},     {"4", "10", 1, 6, 0}, {"10", "4", 1, 0, 6},
      {"2.5", "4", 1, 1.5, 0},  // a fraction received through a document can be corrected too
      {"-3", "0", 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.stored + "->" + c.wanted).toStdString());
    db.exec("delete from UWList");
    db.exec("delete from UWare");
    book.SaveWare("6", c.stored, "2");
    const QString id = db.scalar("select ID from UWare").toString();
    correctStockBook(book, id, c.wanted);
    EXPECT_EQ(book.myRetKCCount("2", "6"), numberText(c.wanted.toDouble()));
    const auto l = ledger(db);
    ASSERT_EQ(static_cast<int>(l.size()), c.ledgerRows);
    if (l.empty()) continue;
    EXPECT_EQ(l[0].type, "库存调整");
    EXPECT_EQ(l[0].num, "");
    EXPECT_EQ(l[0].sid, 2);
    EXPECT_EQ(l[0].aid, 6);
    EXPECT_EQ(l[0].in, c.in);
    EXPECT_EQ(l[0].out, c.out);
    EXPECT_EQ(l[0].kc, c.wanted.toDouble());
  }
  // Stock built up from fractions carries binary noise (0.1 + 0.2 is 0.30000000000000004):
  // setting the 0.3 the clerk sees is no change, and a real change books the shown difference.
  for (const auto& [wanted, rowsAfter, in] : {std::tuple{"0.3", 0, 0.0}, {"0.7", 1, 0.4}}) {
    db.exec("delete from UWList");
    db.exec("delete from UWare");
    book.SaveWare("6", "0.1", "2");
    book.SaveWare("6", "0.2", "2");
    correctStockBook(book, db.scalar("select ID from UWare").toString(), wanted);
    ASSERT_EQ(rows(db, "UWList"), rowsAfter) << wanted;
    if (rowsAfter) {
      EXPECT_EQ(numberText(ledger(db)[0].in), numberText(in));
    }
  }
  // A row deleted meanwhile (from another screen) is reported instead of booking a movement.
  EXPECT_THROW(correctStockBook(book, "999", "5"), StockError);
  EXPECT_EQ(rows(db, "UWList"), 1);
}

TEST_F(StockBookTest, ABadLineInsideADocumentLeavesNothingWritten) {
  try {
    Transaction tx(db);
    const QString num = book.NewNum("UDB");
    addHeader(db, "UDB", "2024-03-15", "2024-03-15");
    applySave(book, "UDB", {num, "5", "", "1", "2"}, "3");
    applySave(book, "UDB", {num, "6", "", "1", ""}, "3");  // destination not chosen
    tx.commit();
    FAIL() << "saved";
  } catch (const InputError& e) {
    EXPECT_TRUE(e.message().contains("入库仓库编号")) << e.what();
  }
  EXPECT_EQ(rows(db, "UDB"), 0);
  EXPECT_EQ(rows(db, "UWare"), 0);
  EXPECT_EQ(rows(db, "UWList"), 0);
}

// A counted figure replaces the stock; the ledger books the difference on the side it falls, and
// nothing where the count finds what the book holds (even when the book carries binary noise).
TEST_F(StockBookTest, ACountRuleSetsTheStockAndBooksTheDifference) {
  const std::vector<MovementRow> count{{"", MovementAction::Save, "盘点", StockPlace::Line, 0,
                                        LedgerColumn::In, MovedQuantity::Line,
                                        MovementRule::SetToCount}};
  book.SaveWare("7", "5", "2");
  struct Case {
    double counted, in, out;
    bool booked;
  };
  for (const Case& c : {Case{3, 0, 2, true}, Case{8, 5, 0, true}, Case{8, 0, 0, false}}) {
    SCOPED_TRACE(c.counted);
    const std::size_t before = ledger(db).size();
    applyRows(book, count, {"2403150001", "7", "2", "", ""}, c.counted);
    EXPECT_EQ(book.stock(2, 7), c.counted);
    const auto l = ledger(db);
    ASSERT_EQ(l.size(), before + (c.booked ? 1 : 0));
    if (!c.booked) continue;
    EXPECT_EQ(l.back().type, "盘点");
    EXPECT_EQ(l.back().num, "2403150001");
    EXPECT_EQ(l.back().in, c.in);
    EXPECT_EQ(l.back().out, c.out);
    EXPECT_EQ(l.back().kc, c.counted);
  }
  // 0.1 + 0.2 in the book, 0.3 counted: the same figure, no movement.
  book.SaveWare(5, 0.1, 3);
  book.SaveWare(5, 0.2, 3);
  const std::size_t before = ledger(db).size();
  applyRows(book, count, {"2403150002", "5", "3", "", ""}, 0.3);
  EXPECT_EQ(ledger(db).size(), before);
  EXPECT_EQ(book.myRetKCCount("3", "5"), "0.3");
  // A count of a storage with no stock-book row yet makes the row.
  applyRows(book, count, {"2403150003", "6", "4", "", ""}, 2);
  EXPECT_EQ(book.stock(4, 6), 2);
  EXPECT_EQ(ledger(db).back().in, 2);
}

TEST(MovementTable, EveryRowMovesIntoTheColumnOfItsSign) {
  for (const MovementRow& r : movementTable()) {
    SCOPED_TRACE(r.text.toStdString());
    EXPECT_TRUE(r.sign == 1 || r.sign == -1);
    EXPECT_EQ(r.column == LedgerColumn::In, r.sign > 0);
    EXPECT_LE(r.text.size(), 10);  // UWList.theType is text(10)
  }
  EXPECT_FALSE(kindMovesStock("USQ"));
  EXPECT_TRUE(kindMovesStock("UIn_BY"));
}

}  // namespace
}  // namespace rx
