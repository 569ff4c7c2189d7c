#include <gtest/gtest.h>

#include "documents/FinderQueries.h"
#include "documents/QuantityCorrection.h"
#include "documents/RegisterCommands.h"
#include "documents/RegisterFixture.h"
#include "documents/Registers.h"
#include "support/KindNames.h"
#include "support/TestServer.h"
#include "views/Summaries.h"

namespace rx::registers {
namespace {

using docs::Kind;

class RegistersTest : public ::testing::Test, public test::RegisterBed {
 protected:
  ResultSet documents(Kind kind, const QDate& from, const QDate& to, const QString& number = {}) {
    const RegisterDescriptor& r = registerOf(kind);
    query::CriteriaValues v = query::initialValues(r.upper, session().today());
    v["date"].from = from;
    v["date"].to = to;
    v["number"].text = number;
    return query::run(db(), r.upper, v);
  }
  RegisterCommands commands(Kind kind) {
    return RegisterCommands(session(), docs::documentKind(kind));
  }
  QStringList visible(const ResultSet& rs, const QStringList& hidden) {
    QStringList v;
    for (const QString& c : rs.columns)
      if (!hidden.contains(c)) v << c;
    return v;
  }
};

// Each register lists the live documents of the date range, newest number first, with the
// captions of its kind; its line list shows the document's lines with the technical columns
// hidden.
TEST_F(RegistersTest, EachRegisterListsItsDocumentsAndLinesWithItsCaptions) {
  struct Case {
    Kind kind;
    QStringList upper;
    QStringList lowerVisible;
  };
  const QStringList priced{"编号", "物品编码", "物品分类", "物品名称", "规格",
                           "单位", "单价",     "数量",     "金额",     "备注"};
  const Case cases[] = {
      {Kind::Request,
       {"编号", "申请日期", "部门名称", "申请人", "经办人", "制单人", "备注"},
       priced},
      {Kind::Purchase,
       {"编号", "采购日期", "供应商", "采购人", "经办人", "入库仓库", "制单人", "备注"},
       priced},
      {Kind::Requisition,
       {"编号", "领用日期", "部门名称", "领用人", "经办人", "出库仓库", "制单人", "备注"},
       priced},
      {Kind::Loan,
       {"编号", "借用日期", "部门名称", "借用人", "审批人", "经办人", "出库仓库", "制单人", "备注"},
       {"编号", "物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "数量", "金额",
        "归还数", "备注", "归还天数"}},
      {Kind::Return,
       {"编号", "归还日期", "归还人", "经办人", "制单人", "备注"},
       {"编号", "物品编码", "物品分类", "物品名称", "规格", "单位", "数量", "备注"}},
      {Kind::Transfer,
       {"编号", "调拨日期", "调拨仓库", "入库仓库", "经办人", "制单人", "备注"},
       priced},
      {Kind::WriteOff,
       {"编号", "报损日期", "审批人", "经办人", "出库仓库", "制单人", "备注"},
       priced},
      {Kind::Surplus,
       {"编号", "报溢日期", "审批人", "经办人", "入库仓库", "制单人", "备注"},
       priced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(docs::documentKind(c.kind).headerTable.toStdString());
    const QString first = save(c.kind, 2, QDate(2024, 3, 1));
    const QString second = save(c.kind, 3, QDate(2024, 3, 10));
    const ResultSet rs = documents(c.kind, QDate(2024, 3, 1), QDate(2024, 3, 10));
    EXPECT_EQ(rs.columns, c.upper);
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs.text(0, "编号"), second);  // newest number first
    EXPECT_EQ(rs.text(1, "编号"), first);
    EXPECT_EQ(rs.text(0, "制单人"), "管理员");
    // Both ends of the range count; a day outside it does not.
    EXPECT_EQ(documents(c.kind, QDate(2024, 3, 2), QDate(2024, 3, 10)).size(), 1);
    EXPECT_EQ(documents(c.kind, QDate(2024, 2, 1), QDate(2024, 3, 1)).size(), 1);
    // Part of a number finds every document containing it; wildcards typed are plain text.
    EXPECT_EQ(documents(c.kind, QDate(2024, 1, 1), QDate(2024, 12, 31), second.right(4)).size(), 1);
    EXPECT_EQ(documents(c.kind, QDate(2024, 1, 1), QDate(2024, 12, 31), "%").size(), 0);

    const RegisterDescriptor& r = registerOf(c.kind);
    const ResultSet l = lines(db(), r, second);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(visible(l, r.lowerLayout.hidden), c.lowerVisible);
    EXPECT_EQ(l.text(0, "物品名称"), "中性笔");
    EXPECT_EQ(l.real(0, "数量"), 3);
    for (const QString& h : r.lowerLayout.hidden) EXPECT_GE(l.column(h), 0) << h.toStdString();
    EXPECT_EQ(l.text(0, "ID"), QString::number(lineId(c.kind, second)));
  }
}

TEST_F(RegistersTest, MenusAndExportFollowTheKind) {
  const RegisterDescriptor& cg = registerOf(Kind::Purchase);
  EXPECT_EQ(cg.upper.commands.front().caption, "打印采购入库单 &P");
  EXPECT_EQ(cg.upper.commands.back().caption, "删除采购入库单 &D");
  ASSERT_EQ(cg.lowerCommands.size(), 3u);
  EXPECT_EQ(cg.lowerCommands[0].objectName, "N3");
  EXPECT_EQ(cg.lowerCommands[2].caption, "删除明细 &D");
  EXPECT_EQ(registerOf(Kind::Return).lowerCommands.size(), 1u);  // no correction there
  EXPECT_EQ(registerOf(Kind::Requisition).lowerCommands[0].objectName, "M1");
  // Numbers and dates are kept as text, except the transfer's date; the storage column of the
  // requisition and loan lists is not exported.
  const auto& ly = registerOf(Kind::Requisition).upper.exportSpec;
  EXPECT_EQ(ly.caption, "领用表");
  EXPECT_EQ(ly.columns.size(), 7u);
  EXPECT_TRUE(ly.columns[0].keepText);
  EXPECT_TRUE(ly.columns[1].keepText);
  EXPECT_FALSE(registerOf(Kind::Transfer).upper.exportSpec.columns[1].keepText);
  EXPECT_EQ(registerOf(Kind::Request).upper.commands.size(), 7u);  // print, delete, conversions
  EXPECT_EQ(findRegister("TfrmDB_Q"), &registerOf(Kind::Transfer));
}

// The purchase register's totals cover the live lines of the date range whatever the number box
// says; an empty range sums to "0".
TEST_F(RegistersTest, PurchaseTotalsIgnoreTheNumberBox) {
  save(Kind::Purchase, 4, QDate(2024, 3, 1), 2.5);
  const QString n = save(Kind::Purchase, 2, QDate(2024, 3, 5), 10);
  const RegisterDescriptor& r = registerOf(Kind::Purchase);
  query::CriteriaValues v = query::initialValues(r.upper, QDate(2024, 3, 10));
  v["number"].text = n;
  Totals t = totals(db(), r, v);
  EXPECT_EQ(t.count, "6");
  EXPECT_EQ(t.amount, "30");
  v["date"].from = QDate(2023, 1, 1);
  v["date"].to = QDate(2023, 1, 2);
  t = totals(db(), r, v);
  EXPECT_EQ(t.count, "0");
  EXPECT_EQ(t.amount, "0");
}

// Deleting a line reverses the kind's movement with the quantity stored, writes the kind's ledger
// rows, and leaves the ledger chain whole.
TEST_F(RegistersTest, DeletingALineReversesItsStockWithTheKindsLedgerRows) {
  struct Row {
    QString text;
    bool inB;
    double in, out;
  };
  struct Case {
    Kind kind;
    double a, b;  // stock change in A and B by the deletion
    std::vector<Row> ledger;
  };
  const Case cases[] = {
      {Kind::Request, 0, 0, {}},
      {Kind::Purchase, -3, 0, {{"采购删除", false, 0, 3}}},
      {Kind::Requisition, 3, 0, {{"领用删除", false, 3, 0}}},
      {Kind::Loan, 3, 0, {{"借用删除", false, 3, 0}}},
      {Kind::Return, -3, 0, {{"归还删除", false, 0, 3}}},
      {Kind::Transfer, 3, -3, {{"调拨删除", true, 0, 3}, {"调拨删除", false, 3, 0}}},
      {Kind::WriteOff, 3, 0, {{"报损删除", false, 3, 0}}},
      {Kind::Surplus, -3, 0, {{"报溢删除", false, 0, 3}}},
  };
  for (const Case& c : cases) {
    const docs::DocumentKind& k = docs::documentKind(c.kind);
    SCOPED_TRACE(k.headerTable.toStdString());
    const QString number = save(c.kind, 3);
    const double beforeA = stock(a), beforeB = stock(b);
    const qint64 ledgerBefore = test::count(db(), "UWList");
    const Check done = commands(c.kind).deleteLine(QString::number(lineId(c.kind, number)));
    ASSERT_FALSE(done.failed()) << done.message.toStdString();
    EXPECT_EQ(stock(a), beforeA + c.a);
    EXPECT_EQ(stock(b), beforeB + c.b);
    EXPECT_EQ(lines(db(), registerOf(c.kind), number).size(), 0);
    EXPECT_EQ(test::count(db(), "UWList"), ledgerBefore + static_cast<qint64>(c.ledger.size()));
    const ResultSet rows =
        db().query("select theType, SID, theIn, theOut, theNum from UWList where ID>? order by ID",
                   {ledgerBefore});
    for (std::size_t i = 0; i < c.ledger.size() && i < static_cast<std::size_t>(rows.size()); ++i) {
      const int r = static_cast<int>(i);
      EXPECT_EQ(rows.text(r, "theType"), c.ledger[i].text);
      EXPECT_EQ(rows.integer(r, "SID"), c.ledger[i].inB ? b : a);
      EXPECT_EQ(rows.real(r, "theIn"), c.ledger[i].in);
      EXPECT_EQ(rows.real(r, "theOut"), c.ledger[i].out);
      EXPECT_EQ(rows.text(r, "theNum"), number);
    }
    // Deleting it again finds nothing to delete and changes nothing.
    EXPECT_TRUE(commands(c.kind).deleteLine(QString::number(lineId(c.kind, number))).failed());
    EXPECT_EQ(stock(a), beforeA + c.a);
    expectLedgerHolds();
  }
}

// A document is deleted only after its last live line: the guard refuses before, the deletion
// then takes it off the list.
TEST_F(RegistersTest, ADocumentIsDeletedOnlyWithoutLiveLines) {
  for (const docs::DocumentKind& k : docs::documentKinds()) {
    if (!k.reg.lineDeletion) continue;  // deleted as a whole (the count)
    SCOPED_TRACE(k.headerTable.toStdString());
    const QString number = save(kindOf(k), 1);
    RegisterCommands cmd = commands(kindOf(k));
    EXPECT_TRUE(cmd.hasLiveLines(number));
    EXPECT_EQ(cmd.deleteDocument(number).message, k.reg.deleteGuardMessage);
    EXPECT_EQ(
        db().scalar("select theDel from " + k.headerTable + " where theNum=?", {number}).toInt(),
        0);
    ASSERT_FALSE(cmd.deleteLine(QString::number(lineId(kindOf(k), number))).failed());
    EXPECT_FALSE(cmd.hasLiveLines(number));
    EXPECT_FALSE(cmd.deleteDocument(number).failed());
    EXPECT_EQ(
        db().scalar("select theDel from " + k.headerTable + " where theNum=?", {number}).toInt(),
        1);
    EXPECT_EQ(documents(kindOf(k), QDate(2024, 1, 1), QDate(2024, 12, 31), number).size(), 0);
  }
}

// A correction reverses the stored quantity and books the new one: two ledger rows with the
// kind's adjustment text, even when nothing changed; a request line only changes.
TEST_F(RegistersTest, CorrectionBooksTheReversalAndTheNewQuantity) {
  struct Case {
    Kind kind;
    QString to;
    double change;  // of the stock in A
    QString text;
    double firstIn, firstOut, secondIn, secondOut;
  };
  const Case cases[] = {
      {Kind::Purchase, "3", -2, "采购调整", 0, 5, 3, 0},
      {Kind::Purchase, "5", 0, "采购调整", 0, 5, 5, 0},
      {Kind::Requisition, "3", 2, "领用调整", 5, 0, 0, 3},
      {Kind::Loan, "8", -3, "借用调整", 5, 0, 0, 8},
      {Kind::Request, "3", 0, "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const docs::DocumentKind& k = docs::documentKind(c.kind);
    SCOPED_TRACE(k.headerTable.toStdString() + " → " + c.to.toStdString());
    const QString number = save(c.kind, 5);
    const double before = stock(a);
    const qint64 ledgerBefore = test::count(db(), "UWList");
    const CorrectionTarget target{"中性笔 修改数量",
                                  "5",
                                  QString::number(pen),
                                  "5",
                                  QString::number(a),
                                  k.lineTable,
                                  QString::number(lineId(c.kind, number)),
                                  number};
    const Check done = saveCorrection(session(), target, c.to);
    ASSERT_FALSE(done.failed()) << done.message.toStdString();
    EXPECT_EQ(stock(a), before + c.change);
    EXPECT_EQ(
        db().scalar("select theCount from " + k.lineTable + " where theNum=?", {number}).toDouble(),
        c.to.toDouble());
    const ResultSet rows = db().query(
        "select theType, theIn, theOut from UWList where ID>? order by ID", {ledgerBefore});
    if (c.text.isEmpty()) {
      EXPECT_EQ(rows.size(), 0);
      continue;
    }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.text(0, "theType"), c.text);
    EXPECT_EQ(rows.real(0, "theIn"), c.firstIn);
    EXPECT_EQ(rows.real(0, "theOut"), c.firstOut);
    EXPECT_EQ(rows.real(1, "theIn"), c.secondIn);
    EXPECT_EQ(rows.real(1, "theOut"), c.secondOut);
    expectLedgerHolds();
  }
}

// The correction reverses what is stored now, not the figure the screen showed: another program
// may have corrected the line since the list was read.
TEST_F(RegistersTest, CorrectionReversesTheStoredQuantityNotTheShownOne) {
  const QString number = save(Kind::Purchase, 5);
  const qint64 line = lineId(Kind::Purchase, number);
  ASSERT_FALSE(saveCorrection(session(),
                              {"中性笔 修改数量", "5", QString::number(pen), "5",
                               QString::number(a), "UIn_CG_Bill", QString::number(line), number},
                              "7")
                   .failed());
  EXPECT_EQ(stock(a), 27);
  // The screen still shows 5 and corrects to 6: the stock must end at 20 + 6.
  ASSERT_FALSE(saveCorrection(session(),
                              {"中性笔 修改数量", "5", QString::number(pen), "5",
                               QString::number(a), "UIn_CG_Bill", QString::number(line), number},
                              "6")
                   .failed());
  EXPECT_EQ(stock(a), 26);
  expectLedgerHolds();
}

TEST_F(RegistersTest, AnEmptyQuantityIsRefusedBeforeAnythingIsWritten) {
  const QString number = save(Kind::Purchase, 5);
  const qint64 ledgerBefore = test::count(db(), "UWList");
  for (const QString& mode : {QString("UIn_CG_Bill"), kStockMode}) {
    const QString row = mode == kStockMode
                            ? db().scalar("select ID from UWare where SID=?", {a}).toString()
                            : QString::number(lineId(Kind::Purchase, number));
    const Check c = saveCorrection(
        session(),
        {"中性笔 修改数量", "5", QString::number(pen), "5", QString::number(a), mode, row, number},
        "  ");
    EXPECT_EQ(c.message, "数量 不能为空！请重新录入！");
    EXPECT_EQ(c.focus, "Edit1");
  }
  EXPECT_EQ(test::count(db(), "UWList"), ledgerBefore);
  EXPECT_EQ(stock(a), 25);
}

// A correction is one transaction: when its last write, the line's new quantity, fails, the stock
// and the ledger rows written before it are gone too.
TEST_F(RegistersTest, ACorrectionWhoseLineUpdateFailsLeavesStockLedgerAndLineAsTheyWere) {
  const QString number = save(Kind::Purchase, 5);
  const qint64 line = lineId(Kind::Purchase, number);
  test::refuseWrites(db(), "refuse_line", "UPDATE", "UIn_CG_Bill", "NEW.theCount = 3", "disk full");
  const double before = stock(a);
  const qint64 ledgerBefore = test::count(db(), "UWList");
  const CorrectionTarget t{"中性笔 修改数量",  "5",           QString::number(pen),  "5",
                           QString::number(a), "UIn_CG_Bill", QString::number(line), number};
  EXPECT_THROW(saveCorrection(session(), t, "3"), DbError);
  EXPECT_EQ(stock(a), before);
  EXPECT_EQ(test::count(db(), "UWList"), ledgerBefore);
  EXPECT_EQ(db().scalar("select theCount from UIn_CG_Bill where ID=?", {line}).toDouble(), 5);
  test::dropRefusal(db(), "refuse_line", "UIn_CG_Bill");
  expectLedgerHolds();
}

// The kinds without a correction command refuse it with the register's own message, before
// anything is written.
TEST_F(RegistersTest, KindsWithoutACorrectionCommandRefuseIt) {
  for (const Kind kind : {Kind::Return, Kind::Transfer, Kind::WriteOff, Kind::Surplus}) {
    const docs::DocumentKind& k = docs::documentKind(kind);
    SCOPED_TRACE(k.headerTable.toStdString());
    ASSERT_TRUE(k.reg.modifyQuantityItem.isEmpty());
    const QString number = save(kind, 2);
    const double before = stock(a);
    const qint64 ledgerBefore = test::count(db(), "UWList");
    const CorrectionTarget t{"中性笔 修改数量",
                             "2",
                             QString::number(pen),
                             "2",
                             QString::number(a),
                             k.lineTable,
                             QString::number(lineId(kind, number)),
                             number};
    try {
      saveCorrection(session(), t, "1");
      ADD_FAILURE() << "corrected";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), "“" + k.lineTable + "”的数量不能在这里修改。");
    }
    EXPECT_EQ(stock(a), before);
    EXPECT_EQ(test::count(db(), "UWList"), ledgerBefore);
  }
}

// Fractions returned add up to the loan exactly: 0.6 and 0.3 of 0.9 leave nothing out for the
// finder, the lists and the guards alike; deleting the returns puts the whole loan out again and
// leaves no remainder (0.1 + 0.2 - 0.1 - 0.2) in the way of deleting the loan line.
TEST_F(RegistersTest, FractionalReturnsBringTheWholeLoanBackAndTakeItAwayAgain) {
  struct Case {
    double lent, first, second;
  };
  for (const Case& c : {Case{0.9, 0.6, 0.3}, Case{0.3, 0.1, 0.2}}) {
    SCOPED_TRACE(c.lent);
    const QString loan = save(Kind::Loan, c.lent, QDate(2024, 3, 1));
    const qint64 loanLine = lineId(Kind::Loan, loan);
    const QString first = save(Kind::Return, c.first, QDate(2024, 3, 2), 2.5, loan);
    const QString second = save(Kind::Return, c.second, QDate(2024, 3, 3), 2.5, loan);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const auto returned = [&] {
      return db().scalar("select GHCount from UOut_JC_Bill where ID=?", {loanLine}).toDouble();
    };
    EXPECT_EQ(returned(), c.lent);
    const views::SummaryDescriptor& list = views::summaryList(docs::documentKind(Kind::Loan));
    query::CriteriaValues v = query::initialValues(list.query, QDate(2024, 3, 10));
    // As saved now, and as an older file may hold the sum: returned all the same.
    for (const double stored : {c.lent, c.first + c.second}) {
      db().exec("update UOut_JC_Bill set GHCount=? where ID=?", {stored, loanLine});
      EXPECT_EQ(docs::findArticle4(db(), "", "张三", {}).size(), 0);
      for (const auto& [status, rows] : std::vector<std::pair<views::LoanStatus, int>>{
               {views::Overdue, 0}, {views::NotReturned, 0}, {views::Returned, 1}}) {
        v["status"].choice = status;
        EXPECT_EQ(query::run(db(), list.query, v).size(), rows) << status;
      }
      v["status"].choice = views::AllLoans;
      EXPECT_EQ(views::sums(db(), list, v).value("未还数量").toDouble(), 0);
    }
    for (const QString& giveBack : {first, second})
      ASSERT_FALSE(commands(Kind::Return)
                       .deleteLine(QString::number(lineId(Kind::Return, giveBack)))
                       .failed());
    EXPECT_EQ(returned(), 0);
    EXPECT_EQ(docs::findArticle4(db(), "", "张三", {}).size(), 1);
    const Check deleted = commands(Kind::Loan).deleteLine(QString::number(loanLine));
    EXPECT_FALSE(deleted.failed()) << deleted.message.toStdString();
  }
  expectLedgerHolds();
}

// A quantity as stored goes back through deletion and correction as the number it is, however it
// would be written as text.
TEST_F(RegistersTest, StoredQuantitiesAreReversedAsNumbers) {
  session().settings.theFKC = true;
  for (const double stored : {1e15, 1.0 / 3}) {
    SCOPED_TRACE(stored);
    const QString number = save(Kind::Purchase, 5);
    const qint64 line = lineId(Kind::Purchase, number);
    db().exec("update UIn_CG_Bill set theCount=? where ID=?", {stored, line});
    db().exec("update UWare set WCount=25 where AID=? and SID=?", {pen, a});
    const CorrectionTarget t{"中性笔 修改数量",  "5",           QString::number(pen),  "5",
                             QString::number(a), "UIn_CG_Bill", QString::number(line), number};
    ASSERT_FALSE(saveCorrection(session(), t, "4").failed());
    EXPECT_NEAR(stock(a), 25 - stored + 4, 1e-6);
    db().exec("update UIn_CG_Bill set theCount=? where ID=?", {stored, line});
    ASSERT_FALSE(commands(Kind::Purchase).deleteLine(QString::number(line)).failed());
    EXPECT_EQ(db().scalar("select theDel from UIn_CG_Bill where ID=?", {line}).toInt(), 1);
  }
}

// A loan line with returns cannot be deleted (its returned goods would be counted twice) nor
// corrected below what came back; the message says how much came back.
TEST_F(RegistersTest, ALoanLineWithReturnsIsNotDeletedNorCorrectedBelowThem) {
  const QString loan = save(Kind::Loan, 5);
  const qint64 line = lineId(Kind::Loan, loan);
  db().exec("update UOut_JC_Bill set GHCount=2 where ID=?", {line});
  const double before = stock(a);
  const Check refused = commands(Kind::Loan).deleteLine(QString::number(line));
  EXPECT_TRUE(refused.message.contains("已归还 2")) << refused.message.toStdString();
  EXPECT_EQ(stock(a), before);
  const CorrectionTarget t{
      "中性笔 修改数量",     "5", QString::number(pen), "5", QString::number(a), "UOut_JC_Bill",
      QString::number(line), loan};
  EXPECT_TRUE(saveCorrection(session(), t, "1").message.contains("已归还 2"));
  EXPECT_EQ(stock(a), before);
  EXPECT_FALSE(saveCorrection(session(), t, "2").failed());
  EXPECT_EQ(stock(a), before + 3);
  expectLedgerHolds();
}

// Deleting a return line puts its quantity back on the loan line: the goods are out again, the
// loan is listed as not returned and, with no returns left, the loan line may be deleted.
TEST_F(RegistersTest, DeletingAReturnLinePutsItsQuantityBackOnTheLoanLine) {
  const QString giveBack = save(Kind::Return, 3);
  const QVariant loanLine = db().scalar("select JCID from UIn_GH_Bill where theNum=?", {giveBack});
  EXPECT_EQ(db().scalar("select GHCount from UOut_JC_Bill where ID=?", {loanLine}).toDouble(), 3);
  ASSERT_FALSE(
      commands(Kind::Return).deleteLine(QString::number(lineId(Kind::Return, giveBack))).failed());
  EXPECT_EQ(db().scalar("select GHCount from UOut_JC_Bill where ID=?", {loanLine}).toDouble(), 0);
  EXPECT_FALSE(commands(Kind::Loan).deleteLine(loanLine.toString()).failed());
  expectLedgerHolds();
}

// Where negative stock is not allowed, a deletion or correction that would take a storage below
// zero is refused with the article and the stock there now; where it is allowed it goes through.
TEST_F(RegistersTest, ReversalsBelowZeroAreRefusedUnlessNegativeStockIsAllowed) {
  const QString number = save(Kind::Purchase, 10);  // A: 30
  save(Kind::Requisition, 25);                      // A: 5
  const qint64 line = lineId(Kind::Purchase, number);
  const Check c = commands(Kind::Purchase).deleteLine(QString::number(line));
  EXPECT_EQ(c.message, "0001 中性笔 在 甲仓库 的库存现为 5，删除后库存将小于零，不能删除！");
  const CorrectionTarget t{"中性笔 修改数量",  "10",          QString::number(pen),  "10",
                           QString::number(a), "UIn_CG_Bill", QString::number(line), number};
  EXPECT_TRUE(saveCorrection(session(), t, "4").message.contains("库存现为 5"));
  EXPECT_FALSE(saveCorrection(session(), t, "5").failed());  // 5 - 10 + 5 = 0 is fine
  EXPECT_EQ(stock(a), 0);
  session().settings.theFKC = true;
  EXPECT_FALSE(commands(Kind::Purchase).deleteLine(QString::number(line)).failed());
  EXPECT_EQ(stock(a), -5);
  expectLedgerHolds();
}

TEST_F(RegistersTest, TheStockListCorrectionWritesOneLedgerRowForTheDifference) {
  const QString ware = db().scalar("select ID from UWare where SID=?", {a}).toString();
  const CorrectionTarget t{"中性笔 修改数量",
                           "20",
                           QString::number(pen),
                           "20",
                           QString::number(a),
                           kStockMode,
                           ware,
                           {}};
  EXPECT_FALSE(saveCorrection(session(), t, "20").failed());
  EXPECT_EQ(test::count(db(), "UWList"), 0);
  EXPECT_FALSE(saveCorrection(session(), t, "26").failed());
  const ResultSet rows = db().query("select theType, theIn, theOut, theNum from UWList");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.text(0, "theType"), "库存调整");
  EXPECT_EQ(rows.real(0, "theIn"), 6);
  EXPECT_EQ(rows.text(0, "theNum"), "");
}

TEST_F(RegistersTest, ConversionsNeedTheRightToTheirEntryScreen) {
  const auto& conversions = registerOf(Kind::Request).conversions;
  ASSERT_EQ(conversions.size(), 3u);
  // The entry menu's numbers: 采购入库单 &2 is the first document entry.
  const QStringList all{"101", "102", "103", "104", "105", "106", "107", "108", "109"};
  for (const Conversion& c : conversions)
    EXPECT_TRUE(conversionAllowed(c, all)) << c.caption.toStdString();
  EXPECT_FALSE(conversionAllowed(conversions[0], {}));
  int allowed = 0;
  for (const Conversion& c : conversions) allowed += conversionAllowed(c, {"102"}) ? 1 : 0;
  EXPECT_EQ(allowed, 1);
}

}  // namespace
}  // namespace rx::registers
