#include <gtest/gtest.h>

#include <QThread>
#include <thread>

#include "data/Database.h"
#include "data/Db.h"
#include "data/LedgerCheck.h"
#include "data/TextValues.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentSave.h"
#include "documents/PurchaseReceipt.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::docs {
namespace {

// Two storages with stock of one article in each, and a loan of that article out of storage B.
class DocumentSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session());
    t.session().myUserName = "管理员";
    t.session().myLoginDate = "2024-03-10";
    t.session().settings.theFKC = false;
    a = test::addStorage(db(), "甲仓库");
    b = test::addStorage(db(), "乙仓库");
    pen = test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5);
    test::addStock(db(), pen, a, 10);
    test::addStock(db(), pen, b, 10);
    db().exec(
        "insert into UOut_JC_Bill(theNum,AID,SID,theCount,Remark,myID,thePrice,theDel,"
        "GHCount,theGH) values('2403090001',?,?,5,'',1,2.5,0,0,7)",
        {pen, b});
    loanLine = db().lastInsertId();
  }
  Db& db() { return t.db(); }

  DocumentHeader header(const DocumentKind& k) const {
    DocumentHeader h = test::documentHeader(k, QDate(2024, 3, 10), a, b);
    h.remark = "备注";
    return h;
  }
  DocumentLine line(const DocumentKind& k, int gridLine, const QString& count,
                    const QString& price = "2.5") const {
    DocumentLine l;
    l.line = gridLine;
    l.code = "0001";
    l.name = "中性笔";
    l.articleId = QString::number(pen);
    l.countText = count;
    l.count = decimalValue(count);
    l.priceText = price;
    l.price = decimalValue(price);
    if (k.grid.visibleColumns > ColReturnDays) {
      l.returnDaysText = "7";
      l.returnDays = 7;
    }
    if (kindOf(k) == Kind::Return) {
      l.loanStorage = QString::number(b);
      l.loanTable = "UOut_JC_Bill";
      l.loanLine = QString::number(loanLine);
    }
    return l;
  }
  SaveResult save(Kind kind, const DocumentHeader& h, const std::vector<DocumentLine>& lines) {
    const DocumentKind& k = documentKind(kind);
    auto part = makeDocumentPart(kind);
    return DocumentSave(t.session(), k, part.get()).save(h, lines);
  }
  double stock(qint64 storage) {
    return db().scalar("select WCount from UWare where AID=? and SID=?", {pen, storage}).toDouble();
  }

  test::TestDb t;
  qint64 a = 0, b = 0, pen = 0, loanLine = 0;
};

// Every kind books its movements with their sign, storage and ledger column: receipts add,
// issues take out, the transfer does both, the request moves nothing.
TEST_F(DocumentSaveTest, EachKindBooksItsMovementsSignStorageAndLedgerColumn) {
  struct Row {
    QString text;
    bool inB;  // storage B (else A)
    double in, out;
  };
  struct Case {
    Kind kind;
    double a, b;  // change of the stock in A and in B
    std::vector<Row> ledger;
  };
  const Case cases[] = {
      {Kind::Request, 0, 0, {}},
      {Kind::Requisition, -2, 0, {{"领用出库", false, 0, 2}}},
      {Kind::Loan, -2, 0, {{"借用出库", false, 0, 2}}},
      {Kind::Return, 0, 2, {{"归还入库", true, 2, 0}}},
      {Kind::Transfer, -2, 2, {{"调拨出库", false, 0, 2}, {"调拨入库", true, 2, 0}}},
      {Kind::WriteOff, -2, 0, {{"报损出库", false, 0, 2}}},
      {Kind::Surplus, 2, 0, {{"报溢入库", false, 2, 0}}},
  };
  int documents = 0;
  for (const Case& c : cases) {
    const DocumentKind& k = documentKind(c.kind);
    SCOPED_TRACE(k.headerTable.toStdString());
    const double beforeA = stock(a), beforeB = stock(b);
    const SaveResult r = save(c.kind, header(k), {line(k, 1, "2")});
    ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
    ++documents;
    EXPECT_EQ(r.number, "2403100001");  // each kind counts its own table
    EXPECT_EQ(stock(a), beforeA + c.a);
    EXPECT_EQ(stock(b), beforeB + c.b);
    EXPECT_EQ(db().scalar("select count(*) from " + k.headerTable + " where theNum=?", {r.number})
                  .toInt(),
              1);
    const ResultSet lines = db().query(
        "select AID, theCount, myID from " + k.lineTable + " where theNum=?", {r.number});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.integer(0, "myID"), 1);
    EXPECT_EQ(lines.real(0, "theCount"), 2);
    // Each movement text belongs to one kind, so it finds this document's rows.
    for (const Row& expected : c.ledger) {
      const ResultSet row =
          db().query("select SID, theIn, theOut, KCCount from UWList where theNum=? and theType=?",
                     {r.number, expected.text});
      ASSERT_EQ(row.size(), 1) << expected.text.toStdString();
      EXPECT_EQ(row.integer(0, "SID"), expected.inB ? b : a);
      EXPECT_EQ(row.real(0, "theIn"), expected.in);
      EXPECT_EQ(row.real(0, "theOut"), expected.out);
      // The balance after the movement is the stock book's figure for that storage now.
      EXPECT_EQ(row.real(0, "KCCount"), stock(expected.inB ? b : a));
    }
  }
  EXPECT_EQ(documents, 7);
  EXPECT_EQ(test::count(db(), "UWList"), 7);
}

TEST_F(DocumentSaveTest, TheHeaderAndLineRowsCarryEveryColumnOfTheKind) {
  const DocumentKind& loan = documentKind(Kind::Loan);
  DocumentHeader h = header(loan);
  h.persons = QStringList{"借用人", "审批人", "经办人"};
  std::vector<DocumentLine> lines{line(loan, 3, "1.5", "4")};
  lines[0].remark = "急用";
  lines[0].returnDaysText = "30";
  lines[0].returnDays = 30;
  const SaveResult r = save(Kind::Loan, h, lines);
  ASSERT_FALSE(r.check.failed());
  const ResultSet head = db().query("select * from UOut_JC where theNum=?", {r.number});
  EXPECT_EQ(head.text(0, "theLYPro"), "借用人");
  EXPECT_EQ(head.text(0, "thePZPro"), "审批人");
  EXPECT_EQ(head.text(0, "theBGPro"), "经办人");
  EXPECT_EQ(head.text(0, "myDate"), "2024-03-10");
  EXPECT_EQ(head.text(0, "theUser"), "管理员");
  EXPECT_EQ(head.text(0, "DName"), "行政部");
  EXPECT_EQ(head.text(0, "SName"), "甲仓库");
  EXPECT_EQ(head.text(0, "Remark"), "备注");
  EXPECT_EQ(head.integer(0, "theDel"), 0);
  const ResultSet bill = db().query("select * from UOut_JC_Bill where theNum=?", {r.number});
  EXPECT_EQ(bill.integer(0, "SID"), a);
  EXPECT_EQ(bill.real(0, "thePrice"), 4);
  EXPECT_EQ(bill.real(0, "theCount"), 1.5);
  EXPECT_EQ(bill.integer(0, "theGH"), 30);
  EXPECT_EQ(bill.real(0, "GHCount"), 0);
  EXPECT_EQ(bill.text(0, "Remark"), "急用");

  const ResultSet transfer = [&] {
    const DocumentKind& k = documentKind(Kind::Transfer);
    const SaveResult t2 = save(Kind::Transfer, header(k), {line(k, 1, "1")});
    return db().query(
        "select h.DBName, h.RKName, l.DBID, l.RKID from UDB h, UDB_Bill l "
        "where h.theNum=l.theNum and h.theNum=?",
        {t2.number});
  }();
  EXPECT_EQ(transfer.text(0, "DBName"), "甲仓库");
  EXPECT_EQ(transfer.text(0, "RKName"), "乙仓库");
  EXPECT_EQ(transfer.integer(0, "DBID"), a);
  EXPECT_EQ(transfer.integer(0, "RKID"), b);
}

// The stock a document takes out is read inside the save's transaction and summed per article:
// two lines of one article beyond the stock, a storage changed after picking, or another program
// issuing between pick and save cannot drive it below zero.
TEST_F(DocumentSaveTest, StockIsCheckedAtSaveTimeSummingTheLinesOfOneArticle) {
  const DocumentKind& ly = documentKind(Kind::Requisition);
  // 6 + 5 of a stock of 10, each line alone within the stock.
  SaveResult r = save(Kind::Requisition, header(ly), {line(ly, 1, "6"), line(ly, 2, "5")});
  ASSERT_TRUE(r.check.failed());
  EXPECT_EQ(r.check.message,
            "0001 中性笔 的库存不足，不能领用！\n甲仓库 现有库存 10，本单数量 11。");
  EXPECT_EQ(r.check.line, 1);
  EXPECT_EQ(r.check.column, ColCount);
  EXPECT_EQ(test::count(db(), "UOut_LY"), 0);
  EXPECT_EQ(test::count(db(), "UWList"), 0);

  // Another connection issues 4 after the clerk picked the line showing 10.
  {
    auto other = t.connectAgain();
    other->exec("update UWare set WCount=WCount-4 where AID=? and SID=?", {pen, a});
  }
  r = save(Kind::Requisition, header(ly), {line(ly, 1, "7")});
  ASSERT_TRUE(r.check.failed());
  EXPECT_TRUE(r.check.message.contains("现有库存 6，本单数量 7")) << r.check.message.toStdString();
  // The storage changed after the line was picked in A: the save checks B, where it goes out.
  db().exec("update UWare set WCount=1 where AID=? and SID=?", {pen, b});
  DocumentHeader inB = header(ly);
  inB.storageId = QString::number(b);
  inB.storageName = "乙仓库";
  r = save(Kind::Requisition, inB, {line(ly, 1, "2")});
  EXPECT_TRUE(r.check.message.contains("乙仓库 现有库存 1，本单数量 2"))
      << r.check.message.toStdString();
  // Exactly the stock passes; the transfer checks its source storage.
  r = save(Kind::Requisition, header(ly), {line(ly, 1, "6")});
  ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
  EXPECT_EQ(stock(a), 0);
  const DocumentKind& db_ = documentKind(Kind::Transfer);
  r = save(Kind::Transfer, header(db_), {line(db_, 1, "1")});
  EXPECT_TRUE(r.check.message.startsWith("0001 中性笔 的库存不足，不能调拨！"));
  // With negative stock allowed the check does not run.
  t.session().settings.theFKC = true;
  r = save(Kind::Transfer, header(db_), {line(db_, 1, "1")});
  EXPECT_FALSE(r.check.failed());
  EXPECT_EQ(stock(a), -1);
  // Fractions are compared as shown: 0.1 + 0.2 on two lines takes all of a stock of 0.3.
  t.session().settings.theFKC = false;
  db().exec("update UWare set WCount=0.3 where AID=? and SID=?", {pen, a});
  r = save(Kind::Requisition, header(ly), {line(ly, 1, "0.1"), line(ly, 2, "0.2")});
  ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
  EXPECT_EQ(stock(a), 0);
}

// Two programs saving the same two articles with their lines in opposite orders lock the stock
// in one order, so neither ever waits for what the other holds. A third program's save of the pen
// lines them up: the first save waits for the pen, the second starts while it waits; in the order
// of its lines the second would take the paper and wait for the pen, which the first then gets
// before it wants the paper — each waiting for the other, and the server failing one of them.
TEST_F(DocumentSaveTest, TwoProgramsSavingTheSameArticlesInOppositeOrdersBothSucceed) {
  RX_SERVER_ONLY();
  const qint64 paper = test::addArticle(db(), "0002", "复印纸", "FYZ", 20);
  const DocumentKind& by = documentKind(Kind::Surplus);
  const DocumentLine penLine = line(by, 1, "1");
  DocumentLine paperLine = line(by, 2, "1");
  paperLine.code = "0002";
  paperLine.name = "复印纸";
  paperLine.articleId = QString::number(paper);
  auto second = t.connectAgain();
  Session other(*second, t.home());
  other.clock = t.session().clock;
  other.logIn(QString::fromUtf8(kAdministratorName));
  test::useSettings(other);
  other.myLoginDate = t.session().myLoginDate;
  const auto save = [&](Session& s, std::vector<DocumentLine> lines, QString& failure) {
    return std::thread([&, lines] {
      try {
        auto part = makeDocumentPart(Kind::Surplus);
        const SaveResult r = DocumentSave(s, by, part.get()).save(header(by), lines);
        if (r.check.failed()) failure = r.check.message;
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
    });
  };
  auto third = t.connectAgain();
  Transaction pen(*third);
  third->lockStock({{a, this->pen}});
  QString firstFailure, secondFailure;
  std::thread first = save(t.session(), {penLine, paperLine}, firstFailure);
  QThread::msleep(200);
  std::thread next = save(other, {paperLine, penLine}, secondFailure);
  QThread::msleep(200);
  pen.commit();
  first.join();
  next.join();
  EXPECT_TRUE(firstFailure.isEmpty()) << firstFailure.toStdString();
  EXPECT_TRUE(secondFailure.isEmpty()) << secondFailure.toStdString();
  EXPECT_EQ(stock(a), 12);
}

TEST_F(DocumentSaveTest, ReturnsReadWhatIsStillOutAtSaveTime) {
  const DocumentKind& gh = documentKind(Kind::Return);
  // Two lines of one document on the same loan line count together: 3 + 3 of the 5 out.
  SaveResult r = save(Kind::Return, header(gh), {line(gh, 1, "3"), line(gh, 2, "3")});
  ASSERT_TRUE(r.check.failed());
  EXPECT_EQ(r.check.message, "0001 中性笔 的归还数大于借出数！\n尚未归还 5，本单归还 6。");
  EXPECT_EQ(test::count(db(), "UIn_GH"), 0);
  // Two returns of the one loan line of 5, each picked while 5 were out.
  r = save(Kind::Return, header(gh), {line(gh, 1, "3")});
  ASSERT_FALSE(r.check.failed());
  r = save(Kind::Return, header(gh), {line(gh, 1, "3")});
  ASSERT_TRUE(r.check.failed());
  EXPECT_EQ(r.check.message, "0001 中性笔 的归还数大于借出数！\n尚未归还 2，本单归还 3。");
  r = save(Kind::Return, header(gh), {line(gh, 1, "2")});
  ASSERT_FALSE(r.check.failed());
  EXPECT_EQ(db().scalar("select GHCount from UOut_JC_Bill where ID=?", {loanLine}).toDouble(), 5);
  EXPECT_EQ(stock(b), 15);
  // A loan line deleted in its register has had its stock restored: nothing more comes back.
  db().exec("update UOut_JC_Bill set GHCount=0, theDel=1 where ID=?", {loanLine});
  r = save(Kind::Return, header(gh), {line(gh, 1, "1")});
  EXPECT_TRUE(r.check.failed());
  // A hidden cell that names another table is refused before anything is written.
  std::vector<DocumentLine> forged{line(gh, 1, "1")};
  forged[0].loanTable = "UArticle";
  EXPECT_THROW(save(Kind::Return, header(gh), forged), InputError);
  EXPECT_EQ(test::count(db(), "UIn_GH"), 2);
}

// Shared line checks, across the kinds: each walk over the lines names the line at fault, and no
// line is dropped silently.
TEST_F(DocumentSaveTest, LineChecksNameTheLineAndRefuseWhatCannotBeWritten) {
  struct Case {
    Kind kind;
    QString count, price, days;
    QString message;
    int column;
  };
  const Case cases[] = {
      {Kind::Request, "2", "", "", "0001 单价 不能为空！", ColPrice},
      {Kind::Request, "", "2.5", "", "0001 数量 不能为空！", ColCount},
      {Kind::Requisition, "0", "2.5", "", "0001 中性笔 数量不能小于或等于0！", ColCount},
      {Kind::Transfer, "-1", "2.5", "", "0001 数量不能小于或等于0！", ColCount},
      {Kind::WriteOff, "1..2", "2.5", "", "第 4 行 0001 数量“1..2”不是有效的数字！请重新录入！",
       ColCount},
      {Kind::Surplus, "1", "2.5.", "", "第 4 行 0001 单价“2.5.”不是有效的数字！请重新录入！",
       ColPrice},
      // Beyond the digits a number keeps: it could not be shown, deleted or corrected as typed.
      {Kind::WriteOff, "1000000000000000", "2.5", "",
       "第 4 行 0001 数量“1000000000000000”超过 12 位有效数字！请重新录入！", ColCount},
      {Kind::Surplus, "1", "0.1234567890123", "",
       "第 4 行 0001 单价“0.1234567890123”超过 12 位有效数字！请重新录入！", ColPrice},
      {Kind::Loan, "1", "2.5", "", "0001 归还天数 不能为空！", ColReturnDays},
      {Kind::Loan, "1", "2.5", "7.5", "第 4 行 0001 归还天数“7.5”不是有效的数字！请重新录入！",
       ColReturnDays},
      {Kind::Return, "0", "", "", "0001 中性笔 数量不能小于或等于0！", ColCount},
  };
  for (const Case& c : cases) {
    const DocumentKind& k = documentKind(c.kind);
    SCOPED_TRACE((k.headerTable + " " + c.message).toStdString());
    DocumentLine l = line(k, 4, c.count, c.price);
    if (k.grid.visibleColumns > ColReturnDays) {
      l.returnDaysText = c.days;
      l.returnDays = keyValue(c.days);
    }
    const SaveResult r = save(c.kind, header(k), {l});
    EXPECT_EQ(r.check.message, c.message);
    EXPECT_EQ(r.check.focus, "StringGrid1");
    EXPECT_EQ(r.check.line, 4);
    EXPECT_EQ(r.check.column, c.column);
  }
  EXPECT_EQ(test::count(db(), "UWList"), 0);
}

// The header checks of the kinds in their order: storages, then each person box with its
// department; the purchase receipt asks for its supplier first and its storage last.
TEST_F(DocumentSaveTest, HeaderChecksRunInEachKindsOrder) {
  struct Case {
    Kind kind;
    std::function<void(DocumentHeader&)> change;
    QString message, focus;
  };
  const auto noStorage = [](DocumentHeader& h) { h.storageName.clear(); };
  const auto noPerson = [](int i) { return [i](DocumentHeader& h) { h.persons[i].clear(); }; };
  const auto noDepartment = [](DocumentHeader& h) { h.department.clear(); };
  const Case cases[] = {
      {Kind::Request, noPerson(0), "申请人 不能为空！请选择 申请人！", "Edit2"},
      {Kind::Request, noDepartment, "请按回车选择 申请人！", "Edit2"},
      {Kind::Request, noPerson(1), "经办人 不能为空！请选择 经办人！", "Edit3"},
      {Kind::Requisition, [&](DocumentHeader& h) { noStorage(h), h.persons.clear(); },
       "出库仓库 不能为空！请选择 出库仓库！", "DBLookupComboBox1"},
      {Kind::Requisition, [](DocumentHeader& h) { h.department.clear(), h.persons[1].clear(); },
       "请按回车选择 领用人！", "Edit2"},
      {Kind::Loan, noPerson(0), "借用人 不能为空！请选择 借出人！", "Edit2"},
      {Kind::Loan, noDepartment, "请按回车选择 借用人！", "Edit2"},
      {Kind::Loan, noPerson(1), "审批人 不能为空！请选择 审批人！", "Edit3"},
      {Kind::Loan, noPerson(2), "经办人 不能为空！请选择 经办人！", "Edit4"},
      {Kind::Return, noPerson(0), "归还人 不能为空！请选择 归还人！", "Edit2"},
      {Kind::Return, noDepartment, "", ""},
      {Kind::Transfer, noStorage, "调拨仓库 不能为空！请选择 调拨仓库！", "DBLookupComboBox1"},
      {Kind::Transfer, [](DocumentHeader& h) { h.destinationName.clear(); },
       "入库仓库 不能为空！请选择 入库仓库！", "DBLookupComboBox2"},
      {Kind::Transfer, [](DocumentHeader& h) { h.destinationName = h.storageName; },
       "调拨仓库 不能和 入库仓库 相同，请重新选择 调拨仓库！", "DBLookupComboBox1"},
      {Kind::Transfer, noPerson(0), "经办人 不能为空！请选择 经办人！", "Edit1"},
      {Kind::WriteOff, noPerson(0), "审批人 不能为空！请选择 审批人！", "Edit2"},
      {Kind::Surplus, noStorage, "入库仓库 不能为空！请选择 入库仓库！", "DBLookupComboBox1"},
  };
  for (const Case& c : cases) {
    const DocumentKind& k = documentKind(c.kind);
    SCOPED_TRACE((k.headerTable + " " + c.message).toStdString());
    DocumentHeader h = header(k);
    c.change(h);
    const Check check = DocumentSave(t.session(), k).check(h, {line(k, 1, "1")});
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.focus, c.focus);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(DocumentSave(t.session(), k).check(h, {}).message, c.message);
    } else {
      EXPECT_EQ(DocumentSave(t.session(), k).check(h, {}).message, k.entry.noLinesMessage);
    }
  }
}

// After rounds of every kind, for every article and storage the ledger's balance-after values
// form an unbroken chain ending at the stock book's figure.
TEST_F(DocumentSaveTest, AMixedRunOfAllKindsLeavesAnUnbrokenLedgerChain) {
  const qint64 fresh = test::addArticle(db(), "0009", "订书机", "DSJ", 12);
  const DocumentKind& cg = documentKind(Kind::Purchase);
  for (int round = 0; round < 3; ++round) {
    LineModel bought(cg);
    bought.setCell(1, ColCode, "0009");
    bought.setCell(1, ColPrice, "12");
    bought.setCell(1, ColCount, QString::number(20 + round));
    bought.setCell(1, cg.grid.articleIdColumn, QString::number(fresh));
    PurchaseHeader ph;
    ph.date = QDate(2024, 3, 10);
    ph.merchantName = "东方文具";
    ph.purchaser = ph.handler = "张三";
    ph.storageId = QString::number(a);
    ph.storageName = "甲仓库";
    ASSERT_FALSE(PurchaseReceipt(t.session()).save(ph, bought).check.failed());
    for (Kind kind : {Kind::Request, Kind::Requisition, Kind::Loan, Kind::Transfer, Kind::WriteOff,
                      Kind::Surplus}) {
      const DocumentKind& k = documentKind(kind);
      DocumentLine l = line(k, 1, QString::number(1.5 + round));
      l.articleId = QString::number(fresh);
      const SaveResult r = save(kind, header(k), {l});
      ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
    }
    if (round == 0) {
      const DocumentKind& gh = documentKind(Kind::Return);
      const qint64 loan =
          db().scalar("select ID from UOut_JC_Bill where AID=? order by ID", {fresh}).toLongLong();
      DocumentLine l = line(gh, 1, "1");
      l.articleId = QString::number(fresh);
      l.loanStorage = QString::number(a);
      l.loanLine = QString::number(loan);
      ASSERT_FALSE(save(Kind::Return, header(gh), {l}).check.failed());
    }
  }
  const LedgerReport report = checkLedger(db());
  for (const LedgerFinding& f : report.findings)
    if (f.article == fresh) ADD_FAILURE() << f.text.toStdString();
  EXPECT_GE(report.rows, 19);
}

}  // namespace
}  // namespace rx::docs
