/*
 * Tests the purchase receipt save: it checks the header and the grid in a fixed order, writes
 * supplier, new articles, header, lines, stock, ledger and prices in one go, and keeps to a lock
 * order when other connections save at once. The fixture logs a session in with settings and adds
 * one storage, two articles and four pens in stock. header() and picked() build a valid receipt
 * that each test then changes. written() snapshots the affected tables, so a test can prove that a
 * save which stops left no trace.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <thread>

#include "data/Database.h"
#include "data/TextValues.h"
#include "documents/DocFixtures.h"
#include "documents/PurchaseReceipt.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::docs {
namespace {

// Each test gets its own database through t; store, pen and paper are the IDs that SetUp gives
// back.
class PurchaseReceiptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::useSettings(t.session());
    store = test::addStorage(db(), "主仓库");
    pen = test::addArticle(db(), "0001", "中性笔", "ZXB", 2.5, "办公用品", "0.5mm", "支");
    paper = test::addArticle(db(), "0002", "打印纸", "DYZ", 25, "办公用品", "A4", "包");
    // The pen starts with 4 in stock, so later totals add to it: buying 3 gives 7, and buying 2
    // gives 6.
    test::addStock(db(), pen, store, 4);
  }
  Db& db() { return t.db(); }

  // Every field is filled and valid, so a case that clears or lengthens one field fails on that
  // field alone. supplierId is left unset, so a save made from this header enters or finds its
  // supplier by name.
  PurchaseHeader header() const {
    PurchaseHeader h;
    h.date = QDate(2024, 3, 10);
    h.merchantName = "东方文具";
    h.merchantPhone = "0591-1234";
    h.merchantContact = "王经理";
    h.merchantAddress = "榕城路1号";
    h.merchantRemark = "月结";
    h.purchaser = "张三";
    h.handler = "李四";
    h.storageId = QString::number(store);
    h.storageName = "主仓库";
    h.remark = "三月采购";
    return h;
  }
  // A picked line, as the finder leaves it, with the quantity and price typed over.
  void picked(LineModel& lines, int line, qint64 article, const QString& code, const QString& name,
              const QString& price, const QString& count, const QString& remark = "") {
    lines.setCell(line, ColCode, code);
    lines.setCell(line, ColName, name);
    lines.setCell(line, ColPrice, price);
    lines.setCell(line, ColCount, count);
    lines.setCell(line, ColRemark, remark);
    // The article ID goes in column 9, as text. Lines typed by hand leave this column empty.
    lines.setCell(line, 9, QString::number(article));
  }
  qint64 rows(const QString& table) { return test::count(db(), table); }
  // Every table a purchase save writes, with its row count.
  std::vector<qint64> written() {
    // The two sums catch changes to stock and to current prices, which add no rows and so would
    // not show in the row counts.
    return {rows("UIn_CG"),
            rows("UIn_CG_Bill"),
            rows("UWList"),
            rows("UWare"),
            rows("UMerchant"),
            rows("UArticle"),
            db().scalar("select sum(WCount) from UWare").toLongLong(),
            db().scalar("select sum(APrice) from UArticle").toLongLong()};
  }

  test::TestDb t;
  qint64 store = 0, pen = 0, paper = 0;
};

TEST_F(PurchaseReceiptTest, ChecksRunInOrderAndTheFirstFailureWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(PurchaseHeader&, LineModel&)> change;
    QString message;
    QString focus;
    // Header failures leave line and column at 0; only grid failures name a cell.
    int line = 0;
    int column = 0;
  };
  // The order of the cases follows the order of the checks: supplier name, purchaser, handler,
  // storage, an empty grid, every quantity, every price, new-article names, and the lengths last.
  const Case cases[] = {
      {"no supplier at all, and no purchaser either",
       [](PurchaseHeader& h, LineModel&) {
         h.merchantName.clear();
         h.purchaser.clear();
       },
       "商家名称 不能为空！请录入 商家名称！", "Edit1"},
      {"no purchaser", [](PurchaseHeader& h, LineModel&) { h.purchaser.clear(); },
       "采购人 不能为空！请选择 采购人！", "Edit7"},
      {"no handler", [](PurchaseHeader& h, LineModel&) { h.handler.clear(); },
       "经办人 不能为空！请选择 经办人！", "Edit8"},
      {"neither purchaser nor handler: the purchaser first",
       [](PurchaseHeader& h, LineModel&) {
         // With both names cleared, only the purchaser is reported, because the checks stop at the
         // first failure.
         h.purchaser.clear();
         h.handler.clear();
       },
       "采购人 不能为空！请选择 采购人！", "Edit7"},
      {"no storage", [](PurchaseHeader& h, LineModel&) { h.storageName.clear(); },
       "入库仓库 不能为空！请选择 入库仓库！", "DBLookupComboBox1"},
      {"no lines", [](PurchaseHeader&, LineModel& l) { l.clearAll(); }, "采购入库明细 不能为空！",
       "StringGrid1", 1, ColCode},
      {"empty quantity", [](PurchaseHeader&, LineModel& l) { l.setCell(5, ColCount, ""); },
       "0002 数量 不能为空！", "StringGrid1", 5, ColCount},
      {"zero quantity", [](PurchaseHeader&, LineModel& l) { l.setCell(5, ColCount, "0"); },
       "0002 打印纸 数量不能小于或等于0！", "StringGrid1", 5, ColCount},
      {"quantity that is no number",
       [](PurchaseHeader&, LineModel& l) { l.setCell(5, ColCount, "1..2"); },
       "第 5 行 0002 数量“1..2”不是有效的数字！请重新录入！", "StringGrid1", 5, ColCount},
      {"empty price", [](PurchaseHeader&, LineModel& l) { l.setCell(2, ColPrice, ""); },
       "0001 单价 不能为空！", "StringGrid1", 2, ColPrice},
      {"price that is no number",
       [](PurchaseHeader&, LineModel& l) { l.setCell(2, ColPrice, "2.5."); },
       "第 2 行 0001 单价“2.5.”不是有效的数字！请重新录入！", "StringGrid1", 2, ColPrice},
      {"every quantity is checked before any price",
       [](PurchaseHeader&, LineModel& l) {
         l.setCell(2, ColPrice, "");
         l.setCell(5, ColCount, "0");
       },
       "0002 打印纸 数量不能小于或等于0！", "StringGrid1", 5, ColCount},
      {"lines are checked in line order",
       [](PurchaseHeader&, LineModel& l) {
         // Two empty quantities: the lower line, 2, is the one reported.
         l.setCell(2, ColCount, "");
         l.setCell(5, ColCount, "");
       },
       "0001 数量 不能为空！", "StringGrid1", 2, ColCount},
      {"a typed line that becomes a new article needs its quantity too",
       [](PurchaseHeader&, LineModel& l) { l.setCell(7, ColCode, "X100"); }, "X100 数量 不能为空！",
       "StringGrid1", 7, ColCount},
      {"a new article needs its name, after every quantity and price is checked",
       [](PurchaseHeader&, LineModel& l) {
         // X100 lacks only its name and X200 lacks its price; the price failure wins, because
         // names are checked after prices.
         l.setCell(7, ColCode, "X100");
         l.setCell(7, ColPrice, "3");
         l.setCell(7, ColCount, "1");
         l.setCell(8, ColCode, "X200");
         l.setCell(8, ColPrice, "");
         l.setCell(8, ColCount, "1");
       },
       "X200 单价 不能为空！", "StringGrid1", 8, ColPrice},
      {"a new article without a name",
       [](PurchaseHeader&, LineModel& l) {
         l.setCell(7, ColCode, "X100");
         l.setCell(7, ColSpec, "重型");
         l.setCell(7, ColPrice, "3");
         l.setCell(7, ColCount, "1");
       },
       "X100 物品名称 不能为空！", "StringGrid1", 7, ColName},
      {"a new article whose name is only blanks",
       [](PurchaseHeader&, LineModel& l) {
         l.setCell(7, ColCode, "X100");
         // A full-width space and two ASCII spaces count as an empty name.
         l.setCell(7, ColName, "　  ");
         l.setCell(7, ColPrice, "3");
         l.setCell(7, ColCount, "1");
       },
       "X100 物品名称 不能为空！", "StringGrid1", 7, ColName},
      // Text longer than its column is refused whole, never cut; each check after the others.
      {"a pasted phone number of 10,000 characters",
       [](PurchaseHeader& h, LineModel&) { h.merchantPhone = QString(10000, '1'); },
       "电话号码 不能超过 255 个字！请重新录入！", "Edit2"},
      {"a contact one past the width",
       [](PurchaseHeader& h, LineModel&) { h.merchantContact = QString(256, QChar(0x738B)); },
       "联系人 不能超过 255 个字！请重新录入！", "Edit3"},
      {"an address and a supplier remark too long: the address first",
       [](PurchaseHeader& h, LineModel&) {
         h.merchantAddress = QString(300, 'a');
         h.merchantRemark = QString(300, 'a');
       },
       "地址 不能超过 255 个字！请重新录入！", "Edit4"},
      {"a supplier remark too long",
       [](PurchaseHeader& h, LineModel&) { h.merchantRemark = QString(256, 'a'); },
       "备注 不能超过 255 个字！请重新录入！", "Edit5"},
      {"a purchaser too long",
       [](PurchaseHeader& h, LineModel&) { h.purchaser = QString(256, 'a'); },
       "采购人 不能超过 255 个字！请重新录入！", "Edit7"},
      {"a document remark too long",
       [](PurchaseHeader& h, LineModel&) { h.remark = QString(256, 'a'); },
       "备注 不能超过 255 个字！请重新录入！", "Edit6"},
      {"a line remark too long",
       [](PurchaseHeader&, LineModel& l) { l.setCell(5, ColRemark, QString(256, 'a')); },
       "第 5 行 备注 不能超过 255 个字！请重新录入！", "StringGrid1", 5, ColRemark},
      {"a new article's standard too long",
       [](PurchaseHeader&, LineModel& l) {
         // The standard is a new article's field, so this line must be complete in every other way
         // to reach the length check.
         l.setCell(7, ColCode, "X100");
         l.setCell(7, ColName, "新物品");
         l.setCell(7, ColSpec, QString(256, 'a'));
         l.setCell(7, ColPrice, "3");
         l.setCell(7, ColCount, "1");
       },
       "第 7 行 规格 不能超过 255 个字！请重新录入！", "StringGrid1", 7, ColSpec},
  };
  // The snapshot is taken once, before all the cases. A case that wrote anything would fail both
  // itself and every case after it.
  const std::vector<qint64> before = written();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurchaseHeader h = header();
    // A fresh grid and a fresh receipt object for each case keep earlier cases from leaking state
    // into later ones.
    LineModel lines(documentKind(Kind::Purchase));
    picked(lines, 2, pen, "0001", "中性笔", "2.5", "3");
    picked(lines, 5, paper, "0002", "打印纸", "25", "1");
    c.change(h, lines);
    PurchaseReceipt receipt(t.session());
    const PurchaseResult r = receipt.save(h, lines);
    EXPECT_EQ(r.check.message, c.message);
    EXPECT_EQ(r.check.focus, c.focus);
    EXPECT_EQ(r.check.line, c.line);
    EXPECT_EQ(r.check.column, c.column);
    EXPECT_TRUE(r.number.isEmpty());
    // The supplier is created by the save itself: a save that stops creates none.
    EXPECT_EQ(written(), before);
  }
}

TEST_F(PurchaseReceiptTest, SaveWritesHeaderLinesStockLedgerPricesAndNewMasterRowsOnce) {
  LineModel lines(documentKind(Kind::Purchase));
  // The typed price 2.8 replaces the pen's stored 2.5 both on the line and, after the save, as its
  // current price.
  picked(lines, 2, pen, "0001", "中性笔", "2.8", "3", "蓝色");
  // Line 5: a code that matched no article, typed by hand: a new article.
  lines.setCell(5, ColCode, "X100");
  lines.setCell(5, ColName, "订书机");
  lines.setCell(5, ColSpec, "重型");
  lines.setCell(5, ColUnit, "台");
  lines.setCell(5, ColPrice, "30");
  lines.setCell(5, ColCount, "2");
  picked(lines, 99, paper, "0002", "打印纸", "26", "1.5");  // the last line of the grid

  PurchaseReceipt receipt(t.session());
  // The number comes from the login day, not the document date: 2024-03-15 gives 240315, followed
  // by a counter starting at 0001.
  const PurchaseResult r = receipt.save(header(), lines);
  ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
  EXPECT_EQ(r.number, "2403150001");

  const ResultSet m = db().query("select * from UMerchant");
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m.integer(0, "ID"), r.supplierId);
  EXPECT_EQ(m.text(0, "MName"), "东方文具");
  EXPECT_EQ(m.text(0, "MPhone"), "0591-1234");
  EXPECT_EQ(m.text(0, "MProson"), "王经理");
  EXPECT_EQ(m.text(0, "MAddress"), "榕城路1号");
  EXPECT_EQ(m.text(0, "Remark"), "月结");
  // thePY is filled by the save itself; header() supplies none.
  EXPECT_EQ(m.text(0, "thePY"), "DFWJ");

  const ResultSet h = db().query("select * from UIn_CG");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "theNum"), "2403150001");
  EXPECT_EQ(h.text(0, "theUser"), "管理员");
  EXPECT_EQ(h.text(0, "myDate"), "2024-03-10");   // the document date
  EXPECT_EQ(h.text(0, "theDate"), "2024-03-15");  // the login day
  EXPECT_EQ(h.text(0, "theCGPro"), "张三");
  EXPECT_EQ(h.text(0, "theBGPro"), "李四");
  EXPECT_EQ(h.integer(0, "MID"), r.supplierId);
  EXPECT_EQ(h.integer(0, "SID"), store);
  EXPECT_EQ(h.text(0, "SName"), "主仓库");
  EXPECT_EQ(h.text(0, "Remark"), "三月采购");
  EXPECT_EQ(h.integer(0, "theDel"), 0);

  const ResultSet a = db().query("select * from UArticle where theNum='X100'");
  ASSERT_EQ(a.size(), 1);
  const qint64 stapler = a.integer(0, "ID");
  EXPECT_EQ(a.text(0, "AName"), "订书机");
  EXPECT_EQ(a.text(0, "AStandard"), "重型");
  EXPECT_EQ(a.text(0, "AUnit"), "台");
  EXPECT_EQ(a.real(0, "APrice"), 30);
  EXPECT_EQ(a.text(0, "thePY"), "DSJ");
  // A new article gets no type, and its YJ fields are copied from the session settings that
  // useSettings put in place.
  EXPECT_EQ(a.text(0, "AType"), "");
  EXPECT_EQ(a.text(0, "theDate"), "2024-03-15");
  const SettingsRecord& s = t.session().settings;
  EXPECT_EQ(a.real(0, "YJMin"), s.YJMin);
  EXPECT_EQ(a.real(0, "YJMid"), s.YJMid);
  EXPECT_EQ(a.real(0, "YJMax"), s.YJMax);
  EXPECT_EQ(a.text(0, "theYJ"), yesNoText(s.theYJ));

  // Lines numbered 1, 2, 3 although they stood on grid lines 2, 5 and 99.
  const ResultSet b = db().query("select * from UIn_CG_Bill order by myID");
  ASSERT_EQ(b.size(), 3);
  const qint64 ids[] = {pen, stapler, paper};
  const double prices[] = {2.8, 30, 26};
  const double counts[] = {3, 2, 1.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.integer(i, "myID"), i + 1);
    EXPECT_EQ(b.text(i, "theNum"), "2403150001");
    EXPECT_EQ(b.integer(i, "AID"), ids[i]);
    EXPECT_EQ(b.real(i, "APrice"), prices[i]);
    EXPECT_EQ(b.real(i, "theCount"), counts[i]);
    EXPECT_EQ(b.integer(i, "SID"), store);
    EXPECT_EQ(b.integer(i, "theDel"), 0);
  }
  EXPECT_EQ(b.text(0, "Remark"), "蓝色");

  // Stock raised; the ledger row records the stock after the movement.
  const auto stock = [&](qint64 article) {
    return db()
        .scalar("select WCount from UWare where AID=? and SID=?", {article, store})
        .toDouble();
  };
  // The pen had 4 and gains 3, giving 7. The stapler and the paper had no stock row before, so
  // they hold just the quantities bought.
  EXPECT_EQ(stock(pen), 7);
  EXPECT_EQ(stock(stapler), 2);
  EXPECT_EQ(stock(paper), 1.5);
  const ResultSet w = db().query("select * from UWList order by ID");
  ASSERT_EQ(w.size(), 3);
  // Each article appears once on this receipt, so each ledger balance equals its final stock.
  const double balances[] = {7, 2, 1.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.text(i, "theType"), "采购入库");
    EXPECT_EQ(w.text(i, "theNum"), "2403150001");
    EXPECT_EQ(w.integer(i, "SID"), store);
    EXPECT_EQ(w.integer(i, "AID"), ids[i]);
    EXPECT_EQ(w.real(i, "theIn"), counts[i]);
    EXPECT_EQ(w.real(i, "theOut"), 0);
    EXPECT_EQ(w.real(i, "KCCount"), balances[i]);
    EXPECT_EQ(w.text(i, "theDate"), "2024-03-15");
    EXPECT_EQ(w.text(i, "UName"), "管理员");
  }
  // The price just paid becomes the article's current price.
  EXPECT_EQ(db().scalar("select APrice from UArticle where ID=?", {pen}).toDouble(), 2.8);
  EXPECT_EQ(db().scalar("select APrice from UArticle where ID=?", {paper}).toDouble(), 26);

  // A second receipt the same day: the next number; the supplier typed again by name and the
  // new article's code typed again are reused, the supplier's stored details unchanged.
  PurchaseHeader again = header();
  // The phone is changed, but the supplier is matched by name and reused without rewriting its
  // stored details.
  again.merchantPhone = "999";
  LineModel second(documentKind(Kind::Purchase));
  // Only code, price and quantity are given. The code resolves to the stapler created by the first
  // save, so no fourth article appears.
  second.setCell(1, ColCode, "X100");
  second.setCell(1, ColPrice, "31");
  second.setCell(1, ColCount, "1");
  const PurchaseResult r2 = receipt.save(again, second);
  ASSERT_FALSE(r2.check.failed());
  EXPECT_EQ(r2.number, "2403150002");
  EXPECT_EQ(r2.supplierId, r.supplierId);
  EXPECT_EQ(rows("UMerchant"), 1);
  EXPECT_EQ(db().scalar("select MPhone from UMerchant").toString(), "0591-1234");
  EXPECT_EQ(rows("UArticle"), 3);
  // 2 from the first receipt plus 1 from this one gives 3.
  EXPECT_EQ(stock(stapler), 3);
  EXPECT_EQ(db().scalar("select APrice from UArticle where ID=?", {stapler}).toDouble(), 31);
  EXPECT_EQ(db().scalar("select AID from UIn_CG_Bill where theNum='2403150002'").toLongLong(),
            stapler);
}

TEST_F(PurchaseReceiptTest, ACodeTypedInFullNamesItsArticleWithoutAName) {
  // Typed, never searched: the code is an existing article's, so the line is that article.
  LineModel lines(documentKind(Kind::Purchase));
  lines.setCell(3, ColCode, "0002");
  lines.setCell(3, ColPrice, "24");
  lines.setCell(3, ColCount, "2");
  // No name is given and there is no value in column 9, yet the save succeeds: the code alone
  // finds the stored paper.
  const PurchaseResult r = PurchaseReceipt(t.session()).save(header(), lines);
  ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
  EXPECT_EQ(rows("UArticle"), 2);
  EXPECT_EQ(db().scalar("select AID from UIn_CG_Bill").toLongLong(), paper);
  EXPECT_EQ(db().scalar("select AName from UArticle where ID=?", {paper}).toString(), "打印纸");
}

TEST_F(PurchaseReceiptTest, PickedSupplierIsUsedAsItIs) {
  const qint64 picked_ = test::addSupplier(db(), "西部电器", "XBDQ");
  PurchaseHeader h = header();
  h.supplierId = QString::number(picked_);
  // Because supplierId is set, the edited name is neither stored nor used to enter a new supplier.
  h.merchantName = "改过的名字";  // editing the name after a pick keeps the picked supplier
  LineModel lines(documentKind(Kind::Purchase));
  picked(lines, 1, pen, "0001", "中性笔", "2.5", "1");
  const PurchaseResult r = PurchaseReceipt(t.session()).save(h, lines);
  ASSERT_FALSE(r.check.failed());
  EXPECT_EQ(r.supplierId, picked_);
  EXPECT_EQ(rows("UMerchant"), 1);
  EXPECT_EQ(db().scalar("select MID from UIn_CG").toLongLong(), picked_);
}

TEST_F(PurchaseReceiptTest, AFailureHalfWayLeavesNoRowOfTheSaveAnywhere) {
  // The engine refuses the second line: everything before it must go as well.
  test::refuseInserts(db(), "fail_second_line", "UIn_CG_Bill", "NEW.myID = 2", "disk full");
  LineModel lines(documentKind(Kind::Purchase));
  picked(lines, 1, pen, "0001", "中性笔", "9.5", "3");
  lines.setCell(2, ColCode, "X100");
  lines.setCell(2, ColName, "订书机");
  lines.setCell(2, ColPrice, "30");
  lines.setCell(2, ColCount, "2");
  const std::vector<qint64> before = written();
  PurchaseReceipt receipt(t.session());
  // A database failure reaches the caller as a DbError, not as a failed check.
  EXPECT_THROW(receipt.save(header(), lines), DbError);
  EXPECT_EQ(written(), before);  // no supplier, article, header, line, stock, ledger or price
  // The whole save is rolled back and no transaction is left open on the connection.
  EXPECT_FALSE(db().inTransaction());

  test::dropRefusal(db(), "fail_second_line", "UIn_CG_Bill");
  const PurchaseResult r = receipt.save(header(), lines);
  EXPECT_EQ(r.number, "2403150001");  // the failed save used up no number
  // With the refusal dropped, the same grid saves both lines.
  EXPECT_EQ(rows("UIn_CG_Bill"), 2);
}

// Two clerks' purchase receipts naming the same new supplier, the second saved while the first
// has entered it but not yet committed (it waits for a third program that holds the receipts'
// numbering): the second finds the first's supplier instead of entering it again.
TEST_F(PurchaseReceiptTest, TwoClerksEnteringTheSameNewSupplierAtOnceMakeOneSupplier) {
  // A third connection holds the UIn_CG numbering lock inside an open transaction, so both saves
  // block when they reach the numbering.
  auto third = t.connectAgain();
  Transaction numbering(*third);
  third->lockName("UIn_CG");
  auto second = t.connectAgain();
  Session other(*second, t.home());
  // Sharing the clock gives the second clerk the same login day, and so the same number sequence.
  other.clock = t.session().clock;
  other.logIn(QString::fromUtf8(kAdministratorName));
  test::useSettings(other);

  // Of different articles, so that the stock locks do not keep the two apart.
  const auto save = [this](Session& s, qint64 article, const QString& code,
                           PurchaseResult& result) {
    return std::thread([this, &s, article, code, &result] {
      LineModel lines(documentKind(Kind::Purchase));
      picked(lines, 1, article, code, "物品", "3", "1");
      PurchaseHeader h = header();
      h.merchantName = "新开文具店";
      try {
        result = PurchaseReceipt(s).save(h, lines);
      } catch (const std::exception& e) {
        result.check = Check{QString::fromUtf8(e.what()), {}};
      }
    });
  };
  PurchaseResult first, next;
  std::thread a = save(t.session(), pen, "0001", first);
  // The waits give clerk one time to enter the supplier and block on the numbering before clerk
  // two starts, and clerk two time to block in turn.
  QThread::msleep(300);
  std::thread b = save(other, paper, "0002", next);
  QThread::msleep(300);
  // Committing releases the numbering, so both saves go on and finish.
  numbering.commit();
  a.join();
  b.join();
  EXPECT_FALSE(first.check.failed()) << first.check.message.toStdString();
  EXPECT_FALSE(next.check.failed()) << next.check.message.toStdString();
  EXPECT_EQ(db().scalar("select count(*) from UMerchant where MName=?", {"新开文具店"}).toInt(), 1);
  EXPECT_EQ(first.supplierId, next.supplierId);
}

// A line whose code is typed in full (no pick) names a stored article: its stock is locked with
// the others before the number, as for a picked line. Locked only when the line is written, the
// save would hold the numbering while waiting for the stock, and another clerk's receipt of the
// pen would hold the stock while waiting for the numbering.
TEST_F(PurchaseReceiptTest, ACodeTypedInFullHasItsStockLockedBeforeTheNumber) {
  auto other = t.connectAgain();
  Transaction receipt(*other);
  // The other connection holds the pen's stock lock in this store, so the save blocks on the stock
  // before it takes a number.
  other->lockStock({{store, pen}});
  PurchaseResult result;
  std::thread save([&] {
    LineModel lines(documentKind(Kind::Purchase));
    lines.setCell(1, ColCode, "0001");
    lines.setCell(1, ColPrice, "3");
    lines.setCell(1, ColCount, "2");
    try {
      result = PurchaseReceipt(t.session()).save(header(), lines);
    } catch (const std::exception& e) {
      result.check = Check{QString::fromUtf8(e.what()), {}};
    }
  });
  QThread::msleep(300);
  try {
    // The other receipt now takes the numbering. If the save held it already, each side would wait
    // on the other, and the catch would report the failure.
    other->lockName("UIn_CG");
    receipt.commit();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the other receipt: " << e.what();
  }
  save.join();
  EXPECT_FALSE(result.check.failed()) << result.check.message.toStdString();
  // The other transaction only locked the stock, so the pen goes from 4 to 4 + 2 = 6.
  EXPECT_EQ(db().scalar("select WCount from UWare where AID=? and SID=?", {pen, store}).toDouble(),
            6);
}

}  // namespace
}  // namespace rx::docs
