// Month closing: the closing figures kept, the order months close in, and that nothing dated in a
// closed month is saved, deleted or corrected any more, whatever the kind; reopening.
#include <gtest/gtest.h>

#include "data/MonthClose.h"
#include "data/MonthSums.h"
#include "data/SchemaUpgrade.h"
#include "documents/RegisterCommands.h"
#include "documents/RegisterFixture.h"
#include "documents/kinds/Count.h"
#include "exchange/Import.h"

namespace rx {
namespace {

using docs::Kind;

class MonthCloseTest : public ::testing::Test, public test::RegisterBed {
 protected:
  MonthCloseTest() {
    db().exec("delete from UWare");
    day("2024-02-20");
  }
  void day(const QString& d) {
    session().myLoginDate = d;
    session().clock = [d] { return QDate::fromString(d, "yyyy-MM-dd"); };
  }
  Check close(const QString& month) { return closing::closeMonth(session(), month); }
  // "SID key quantity amount" of a month's stored movements of the pen, sorted.
  QString movements(const QString& month) {
    QStringList rows;
    const ResultSet rs = db().query(
        "select SID, theColumn, theQty, theAmount from USFC_Move where theMonth=? and AID=?",
        {month, pen});
    for (int r = 0; r < rs.size(); ++r)
      rows << rs.text(r, "SID") + " " + rs.text(r, "theColumn") + " " +
                  numberText(rs.real(r, "theQty")) + " " + numberText(rs.real(r, "theAmount"));
    rows.sort();
    return rows.join("; ");
  }
  // "closing quantity amount / the year's opening quantity amount | key quantity amount; …" of the
  // pen's row of a month over every storage, the columns its year moved so far.
  QString sums(const QString& month) {
    const QStringList keys = closing::sumKeys(db(), {month}).value(month);
    const QString text =
        db().scalar("select theSums from USFC_Sum where theMonth=? and AID=?", {month, pen})
            .toString();
    closing::MonthSumRow row;
    closing::decodeSums(text.toUtf8(), static_cast<int>(keys.size()), row);
    const auto number = [](closing::Billionths b) { return numberText(closing::valueOf(b)); };
    QStringList moved;
    for (qsizetype k = 0; k < keys.size(); ++k)
      if (row.qty[k] != 0 || row.amount[k] != 0)
        moved << keys[k] + " " + number(row.qty[k]) + " " + number(row.amount[k]);
    return number(row.closeQty) + " " + number(row.closeAmount) + " / " + number(row.openQty) +
           " " + number(row.openAmount) + " | " + moved.join("; ");
  }
  QString closedMonths() {
    QStringList months;
    const ResultSet rs = db().query("select theMonth from USFC_Month order by theMonth");
    for (int r = 0; r < rs.size(); ++r) months << rs.text(r, "theMonth");
    return months.join(',');
  }
};

TEST_F(MonthCloseTest, ClosingKeepsEachArticleAndStoragesQuantityAndValueAtTheMonthsEnd) {
  save(Kind::Purchase, 10, QDate(2024, 2, 20), 10);
  save(Kind::Requisition, 4, QDate(2024, 2, 20));
  save(Kind::Transfer, 1, QDate(2024, 2, 20));
  day("2024-03-10");
  save(Kind::Purchase, 5, QDate(2024, 3, 10), 16);  // after the month's end: not in its figures

  ASSERT_FALSE(close("2024-02").failed());
  EXPECT_EQ(closedMonths(), "2024-02");
  const ResultSet rs = db().query(
      "select SID, theCount, theAmount from USFC_Close where theMonth='2024-02' and "
      "AID=? order by SID",
      {pen});
  ASSERT_EQ(rs.size(), 2);
  EXPECT_EQ(rs.integer(0, "SID"), a);
  EXPECT_DOUBLE_EQ(rs.real(0, "theCount"), 5);
  EXPECT_DOUBLE_EQ(rs.real(0, "theAmount"), 50);
  EXPECT_EQ(rs.integer(1, "SID"), b);
  EXPECT_DOUBLE_EQ(rs.real(1, "theCount"), 1);
  EXPECT_DOUBLE_EQ(rs.real(1, "theAmount"), 10);
  // What the month moved, per storage and report column: received less issued, and its value.
  QStringList moved{QString("%1 采购入库/入 10 100").arg(a),
                    QString("%1 领用出库/出 -4 -40").arg(a),
                    QString("%1 调拨出库/出 -1 -10").arg(a), QString("%1 调拨入库/入 1 10").arg(b)};
  moved.sort();
  EXPECT_EQ(movements("2024-02"), moved.join("; "));
  // Over every storage: the closing figures, the year's opening (none: no December closed) and
  // what each column moved in the year so far, the transfer in both its columns; the next
  // month's go on from them.
  EXPECT_EQ(sums("2024-02"),
            "6 60 / 0 0 | 采购入库/入 10 100; 调拨入库/入 1 10; 领用出库/出 -4 -40; "
            "调拨出库/出 -1 -10");
  ASSERT_FALSE(close("2024-03").failed());
  EXPECT_EQ(sums("2024-03"),
            "11 140 / 0 0 | 采购入库/入 15 180; 调拨入库/入 1 10; 领用出库/出 -4 -40; "
            "调拨出库/出 -1 -10");
}

// A year opens with the December's closing figures and counts its movements afresh; an article
// that holds nothing and has not moved in the year has no row.
TEST_F(MonthCloseTest, AYearOpensWithTheDecembersFiguresAndAnArticleWithNoneHasNoRow) {
  day("2023-12-10");
  save(Kind::Purchase, 10, QDate(2023, 12, 10), 10);
  save(Kind::Requisition, 10, QDate(2023, 12, 10));
  const qint64 other = test::addArticle(db(), "0002", "铅笔", "QB", 1);
  test::addStock(db(), other, a, 3);
  day("2024-02-20");
  ASSERT_FALSE(close("2023-12").failed());
  ASSERT_FALSE(close("2024-01").failed());
  EXPECT_EQ(sums("2023-12"), "0 0 / 0 0 | 采购入库/入 10 100; 领用出库/出 -10 -100");
  const auto rows = [&](const char* month, qint64 article) {
    return db()
        .scalar("select count(*) from USFC_Sum where theMonth=? and AID=?", {month, article})
        .toInt();
  };
  EXPECT_EQ(rows("2023-12", pen), 1);
  EXPECT_EQ(rows("2024-01", pen), 0);
  EXPECT_EQ(rows("2024-01", other), 1);  // its stock opens the year
  const QString pencil = db().scalar(
                                 "select theSums from USFC_Sum where theMonth='2024-01' and "
                                 "AID=?",
                                 {other})
                             .toString();
  EXPECT_EQ(pencil, "3;;3;");  // held at no cost: 3 closing, 3 opening the year
}

// The rows as text: billionths exact at any size, nothing written for zero or for the columns
// that moved nothing, and read back as written.
TEST(MonthSums, AreWrittenAsShortDecimalsAndReadBackExactly) {
  using closing::Billionths;
  const Billionths unit = 1000000000;
  const Billionths huge = unit * unit * unit;  // 10^27: past 64 bits
  struct Case {
    closing::MonthSumRow row;
    const char* text;
  };
  const std::vector<Case> cases{
      {{0, 0, 0, 0, {0, 0}, {0, 0}}, ";;;"},
      {{6 * unit, 60 * unit, 0, 0, {10 * unit, 0}, {100 * unit, 0}}, "6;60;;;0;10;100"},
      {{-unit / 2, 1, 0, 0, {0, -4 * unit}, {0, -unit * 4012345678 / 100000000}},
       "-0.5;0.000000001;;;1;-4;-40.12345678"},
      {{huge + 7, -huge, 5 * unit, unit / 4, {huge / 10, 0}, {0, 0}},
       "1000000000000000000.000000007;-1000000000000000000;5;0.25;0;100000000000000000;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(closing::encodeSums(c.row), QString::fromLatin1(c.text));
    closing::MonthSumRow back;
    closing::decodeSums(QByteArray(c.text), 2, back);
    EXPECT_TRUE(back.closeQty == c.row.closeQty && back.closeAmount == c.row.closeAmount &&
                back.openQty == c.row.openQty && back.openAmount == c.row.openAmount &&
                back.qty == c.row.qty && back.amount == c.row.amount);
  }
  // Anything that is no number reads as zero, the fields after it as written; a column of no
  // place among the keys is passed over.
  closing::MonthSumRow bad;
  closing::decodeSums(QByteArray("x;1e5;;;0;3;;7;1;1;x;2;2"), 1, bad);
  EXPECT_TRUE(bad.closeQty == 0 && bad.closeAmount == 0 && bad.qty[0] == 3 * unit &&
              bad.amount[0] == 0);
  EXPECT_EQ(closing::valueOf(closing::billionthsOf(0.1) * 3), 0.3);
  EXPECT_EQ(closing::valueOf(huge + unit / 4), 1e18 + 0.25);
}

// An older program closed months without keeping what they moved: the upgrade stores it from
// their ledger rows, as the closing would have.
TEST_F(MonthCloseTest, TheUpgradeStoresWhatTheMonthsClosedBeforeMoved) {
  day("2024-01-20");
  save(Kind::Purchase, 10, QDate(2024, 1, 20), 10);
  day("2024-02-20");
  save(Kind::Requisition, 4, QDate(2024, 2, 20));
  day("2024-03-10");
  save(Kind::Purchase, 5, QDate(2024, 3, 10), 16);
  ASSERT_FALSE(close("2024-01").failed());
  ASSERT_FALSE(close("2024-02").failed());
  const QString jan = movements("2024-01"), feb = movements("2024-02");
  const QString janSums = sums("2024-01"), febSums = sums("2024-02");
  ASSERT_FALSE(feb.isEmpty());
  db().exec("drop table USFC_Move");
  db().exec("drop table USFC_Sum");
  db().exec("update USFC_Month set theSumKeys=''");
  const QStringList changes = SchemaUpgrade(db()).myUpdate();
  EXPECT_TRUE(changes.contains("USFC_Move：写入已结账月份的收发数 2 行"))
      << changes.join('\n').toStdString();
  // Their rows per article too, from the figures and movements stored.
  EXPECT_TRUE(changes.contains("USFC_Sum：写入已结账月份的累计收发数 2 行"))
      << changes.join('\n').toStdString();
  EXPECT_EQ(movements("2024-01"), jan);
  EXPECT_EQ(movements("2024-02"), feb);
  EXPECT_EQ(movements("2024-03"), "");
  EXPECT_EQ(sums("2024-01"), janSums);
  EXPECT_EQ(sums("2024-02"), febSums);
  EXPECT_EQ(febSums, "6 60 / 0 0 | 采购入库/入 10 100; 领用出库/出 -4 -40");
}

TEST_F(MonthCloseTest, MonthsCloseOneAfterTheOtherAndOnlyTheLastReopens) {
  day("2024-03-10");
  struct Step {
    const char* month;  // empty: reopen
    const char* refusal;
    const char* closed;  // the closed months after the step
  };
  const Step steps[] = {
      {"2024-04", "2024年4月 在登录日期之后，不能结账！", ""},
      {"2024-01", "", "2024-01"},  // the first: any month up to the login day's
      {"2024-01", "2024年1月 已结账！", "2024-01"},
      {"2024-03", "上次结账月份为 2024年1月，只能结账 2024年2月！", "2024-01"},
      {"2024-02", "", "2024-01,2024-02"},
      {"2024-03", "", "2024-01,2024-02,2024-03"},
      {"", "", "2024-01,2024-02"},
      {"", "", "2024-01"},
      {"2024-02", "", "2024-01,2024-02"},
      {"", "", "2024-01"},
      {"", "", ""},
      {"", "没有已结账的月份！", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.month);
    const Check c = *s.month ? close(s.month) : closing::reopenMonth(session());
    EXPECT_EQ(c.message, QString::fromUtf8(s.refusal));
    EXPECT_EQ(closedMonths(), s.closed);
  }
  EXPECT_EQ(db().scalar("select count(*) from USFC_Close where theMonth>'2024-01'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from USFC_Move where theMonth>'2024-01'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from USFC_Sum where theMonth>'2024-01'").toInt(), 0);
}

// Every kind: a document dated in a closed month is not saved, nor on a login day in one; its
// lines are neither deleted nor corrected, the document not deleted; after reopening all goes.
TEST_F(MonthCloseTest, NothingDatedInAClosedMonthIsSavedDeletedOrCorrected) {
  save(Kind::Purchase, 100, QDate(2024, 2, 20), 10);
  std::vector<std::pair<Kind, QString>> february;
  // The count is saved, posted and deleted as a whole (below); every other kind line by line.
  const auto byLines = [](const docs::DocumentKind& k) { return k.reg.lineDeletion; };
  for (const docs::DocumentKind& k : docs::documentKinds())
    if (byLines(k))
      february.push_back({docs::kindOf(k), save(docs::kindOf(k), 2, QDate(2024, 2, 20))});
  const auto countSheet = [&](const QString& date) {
    docs::count::CountSheet c;
    c.date = date;
    c.storage = a;
    c.storageName = "甲仓库";
    c.counter = "张三";
    c.lines = docs::count::makeSheet(db(), a, {}, false);
    for (docs::count::CountLine& l : c.lines) l.counted = l.book + 1;
    return c;
  };
  docs::count::CountSheet posted = countSheet("2024-02-20"), open = countSheet("2024-02-21");
  ASSERT_FALSE(docs::count::saveSheet(session(), posted).failed());
  ASSERT_FALSE(docs::count::post(session(), posted.number).failed());
  ASSERT_FALSE(docs::count::saveSheet(session(), open).failed());
  day("2024-03-10");
  const QString loan = save(Kind::Loan, 5, QDate(2024, 3, 10));
  ASSERT_FALSE(close("2024-02").failed());
  const int ledgerRows = db().scalar("select count(*) from UWList").toInt();

  const QString saving = "2024年2月 已结账，不能保存日期在该月的单据！";
  const QString deleting = "2024年2月 已结账，不能删除日期在该月的单据！";
  const QString correcting = "2024年2月 已结账，不能修改日期在该月的单据！";
  for (const auto& [kind, number] : february) {
    const docs::DocumentKind& k = kind;
    SCOPED_TRACE(k.headerTable.toStdString());
    EXPECT_EQ(trySave(kind, 1, QDate(2024, 2, 28), 2.5, loan).message, saving);
    registers::RegisterCommands commands(session(), k);
    const QString line = QString::number(lineId(kind, number));
    EXPECT_EQ(commands.deleteLine(line).message, deleting);
    EXPECT_EQ(commands.correctQuantity(line, "1").message, correcting);
    EXPECT_EQ(commands.deleteDocument(number).message, deleting);
  }
  docs::count::CountSheet late = countSheet("2024-02-28");
  EXPECT_EQ(docs::count::saveSheet(session(), late).message, saving);
  EXPECT_EQ(docs::count::post(session(), open.number).message,
            "2024年2月 已结账，不能过账日期在该月的单据！");
  EXPECT_EQ(docs::count::remove(session(), posted.number).message, deleting);
  // A login day in the closed month: whatever the document's own date.
  day("2024-02-29");
  for (const docs::DocumentKind& k : docs::documentKinds()) {
    if (!byLines(k)) continue;
    EXPECT_EQ(trySave(docs::kindOf(k), 1, QDate(2024, 3, 10), 2.5, loan).message, saving)
        << k.headerTable.toStdString();
  }
  EXPECT_EQ(registers::correctStockRow(
                session(),
                db().scalar("select ID from UWare where AID=? and SID=?", {pen, a}).toString(), "1")
                .message,
            correcting);
  exchange::Sheet sheet;
  sheet.header = {"物品名称", "物品编码", "规格", "单位", "单价", "备注", "库存数量", "物品分类"};
  sheet.rows = {{"中性笔", "0001", "", "", "3", "", "5", ""}};
  sheet.rowNumbers = {2};
  try {
    exchange::runImport(exchange::ImportKind::Articles, sheet, session(), {true, a});
    ADD_FAILURE() << "imported stock on a closed day";
  } catch (const exchange::ImportRefused& e) {
    EXPECT_EQ(e.message(), saving);
  }
  EXPECT_EQ(db().scalar("select count(*) from UWList").toInt(), ledgerRows);

  // Reopened, the month takes documents again.
  day("2024-03-10");
  ASSERT_FALSE(closing::reopenMonth(session()).failed());
  for (const auto& [kind, number] : february) {
    const docs::DocumentKind& k = kind;
    SCOPED_TRACE(k.headerTable.toStdString());
    EXPECT_FALSE(trySave(kind, 1, QDate(2024, 2, 28), 2.5, loan).failed());
    EXPECT_FALSE(registers::RegisterCommands(session(), k)
                     .deleteLine(QString::number(lineId(kind, number)))
                     .failed());
  }
  EXPECT_FALSE(docs::count::post(session(), open.number).failed());
  EXPECT_FALSE(docs::count::remove(session(), posted.number).failed());
  expectLedgerHolds();
}

}  // namespace
}  // namespace rx
