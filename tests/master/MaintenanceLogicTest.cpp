/*
 * These tests drive the master-data logic. MaintenanceLogic pairs a Descriptor (a table, its
 * editable fields and list SQL) with the Session; it checks a Record field by field, saves new
 * rows and edits, lists rows and removes them, and every refusal comes back with a message and the
 * field to focus. Most cases start from validRecord and break one thing, then assert the message,
 * the focus and that the table's row count did not move. The fixture turns stock warnings on at
 * 1/50/99, so default thresholds can be read back. One test runs a separate worker process to
 * enter the same article code from two programs at once.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "master/ArticleInfo.h"
#include "master/Descriptors.h"
#include "master/Thresholds.h"
#include "support/TestDb.h"
#include "support/Workers.h"
#include "workers/NewArticle.h"

namespace rx::master {
namespace {

// Wraps a single-value query in fieldInt. It serves for counts and also for length(MAddress) in
// the over-long text test.
qint64 count(Db& db, const QString& sql, const QVariantList& params = {}) {
  return fieldInt(db.scalar(sql, params));
}

// A record that passes every check of its screen.
Record validRecord(const Descriptor& d) {
  Record r;
  // Number fields get "12.5" and every other field gets "值" plus its own name. The same descriptor
  // therefore always gives the same values, so tests that add several rows must vary the unique
  // fields themselves (++code, ++n).
  for (const EditField& f : d.fields)
    r.insert(f.name, f.kind == EditField::Kind::Number ? "12.5" : "值" + f.name);
  return r;
}

class MasterLogic : public ::testing::Test {
 protected:
  test::TestDb t;
  Db& db = t.db();
  Session& s = t.session();
  // Each test turns warnings on with 1/50/99. Rows created here are later expected to read back
  // "是", 1, 50, 99, which the threshold tests see as "15099".
  void SetUp() override {
    s.settings.theYJ = true;
    s.settings.YJMin = 1;
    s.settings.YJMid = 50;
    s.settings.YJMax = 99;
  }
  // Every save made through add() is expected to pass its checks; the new row's id is returned for
  // later queries.
  qint64 add(const Descriptor& d, Record r) {
    const SaveResult res = MaintenanceLogic(d, s).saveNew(r);
    EXPECT_FALSE(res.check.failed()) << res.check.message.toStdString();
    return res.id;
  }
};

// Each case empties the failing field and every field checked after it, so the expected message
// proves which check runs first. For example, with all six article fields emptied 物品编码 is named;
// with only 物品编码 left valid, 物品分类 is named. 部门名称 of a person is chosen, not typed, hence "请选择".
// The price must be a plain number: "12元", blanks and "1e3" are refused, and the 16 digits of
// "1000000000000000" exceed 12 significant digits.
TEST_F(MasterLogic, ChecksRunInOrderWithTheirMessagesAndFocusAndWriteNothing) {
  struct Case {
    const Descriptor* d;
    Record changes;  // applied to a valid record
    QString message;
    QString focus;
  };
  const Record allEmptyPerson{{"工号", ""}, {"部门名称", ""}, {"人员姓名", ""}};
  const std::vector<Case> cases{
      {&departments(), {{"部门名称", ""}}, "部门名称 不能为空！请重新录入！", "部门名称"},
      {&storages(), {{"仓库名称", ""}}, "仓库名称 不能为空！请重新录入！", "仓库名称"},
      {&merchants(), {{"商家名称", ""}}, "商家名称 不能为空！请重新录入！", "商家名称"},
      {&articleTypes(), {{"分类名称", ""}}, "分类名称 不能为空！请重新录入！", "分类名称"},
      {&persons(), allEmptyPerson, "工号 不能为空！请重新录入！", "工号"},
      {&persons(),
       {{"部门名称", ""}, {"人员姓名", ""}},
       "部门名称 不能为空！请选择 部门名称！",
       "部门名称"},
      {&persons(), {{"人员姓名", ""}}, "人员姓名 不能为空！请重新录入！", "人员姓名"},
      {&articles(),
       {{"物品编码", ""},
        {"物品分类", ""},
        {"物品名称", ""},
        {"规格", ""},
        {"单位", ""},
        {"单价", ""}},
       "物品编码 不能为空！请重新录入！",
       "物品编码"},
      {&articles(),
       {{"物品分类", ""}, {"物品名称", ""}, {"规格", ""}, {"单位", ""}, {"单价", ""}},
       "物品分类 不能为空！",
       "物品分类"},
      {&articles(),
       {{"物品名称", ""}, {"规格", ""}, {"单位", ""}, {"单价", ""}},
       "物品名称 不能为空！请重新录入！",
       "物品名称"},
      {&articles(),
       {{"规格", ""}, {"单位", ""}, {"单价", ""}},
       "规格 不能为空！请重新录入！",
       "规格"},
      {&articles(), {{"单位", ""}, {"单价", ""}}, "单位 不能为空！请重新录入！", "单位"},
      {&articles(), {{"单价", ""}}, "单价 不能为空！请重新录入！", "单价"},
      {&articles(), {{"单价", "12元"}}, "单价 必须是数字！请重新录入！", "单价"},
      {&articles(), {{"单价", "  "}}, "单价 必须是数字！请重新录入！", "单价"},
      {&articles(), {{"单价", "1e3"}}, "单价 必须是数字！请重新录入！", "单价"},
      {&articles(),
       {{"单价", "1000000000000000"}},
       "单价 超过 12 位有效数字！请重新录入！",
       "单价"},
  };
  for (const Case& c : cases) {
    Record r = validRecord(*c.d);
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) r[it.key()] = it.value();
    const QString table = c.d->table;
    const qint64 before = count(db, "select count(*) from " + table);
    MaintenanceLogic logic(*c.d, s);
    // The same record goes through saveNew and saveEdit(1, …). Both must refuse with the same
    // message and focus, and the table's row count taken before must be unchanged after both.
    for (bool isNew : {true, false}) {
      const SaveResult res = isNew ? logic.saveNew(r) : logic.saveEdit(1, r);
      ASSERT_TRUE(res.check.failed()) << c.message.toStdString();
      EXPECT_EQ(res.check.message, c.message);
      EXPECT_EQ(res.check.focus, c.focus);
    }
    EXPECT_EQ(count(db, "select count(*) from " + table), before) << table.toStdString();
  }
}

// A name of three blanks passes the empty check and is stored unchanged. A price of blanks, by
// contrast, is refused as not a number in the case table above.
TEST_F(MasterLogic, NameOfBlanksOnlyIsNotEmpty) {
  const qint64 id = add(departments(), {{"部门名称", "   "}, {"备注", ""}});
  EXPECT_EQ(fieldText(db.scalar("select DName from SDepartment where ID=?", {id})), "   ");
}

// For every descriptor saveNew refuses a second "甲". For an edit, keptUnique decides the outcome.
// Departments, storages, persons and article types accept renaming row 乙 to 甲, leaving two rows
// with 甲. Merchants and articles refuse with the same "添加重复" message, leaving one.
TEST_F(MasterLogic, UniquenessIsTestedOnNewRowsOnlyUnlessTheDatabaseKeepsItUnique) {
  struct Case {
    const Descriptor* d;
    QString field;
    QString message;
    bool keptUnique;  // a unique index refuses a modification to a value another row holds
  };
  const std::vector<Case> cases{{&departments(), "部门名称", "部门名称 添加重复！", false},
                                {&storages(), "仓库名称", "仓库名称 添加重复！", false},
                                {&merchants(), "商家名称", "商家名称 添加重复！", true},
                                {&persons(), "工号", "工号 添加重复！", false},
                                {&articleTypes(), "分类名称", "分类名称 添加重复！", false},
                                {&articles(), "物品编码", "物品编码 添加重复！", true}};
  for (const Case& c : cases) {
    MaintenanceLogic logic(*c.d, s);
    Record a = validRecord(*c.d);
    a[c.field] = "甲";
    Record b = validRecord(*c.d);
    b[c.field] = "乙";
    add(*c.d, a);
    const qint64 idB = add(*c.d, b);
    const qint64 rows = count(db, "select count(*) from " + c.d->table);

    const SaveResult again = logic.saveNew(a);
    ASSERT_TRUE(again.check.failed()) << c.d->className.toStdString();
    EXPECT_EQ(again.check.message, c.message);
    EXPECT_EQ(count(db, "select count(*) from " + c.d->table), rows);

    // Renaming the second row to the first one's value is accepted, unless the value is one the
    // database keeps unique: then the screen's own message refuses it and nothing changes.
    const SaveResult renamed = logic.saveEdit(idB, a);
    EXPECT_EQ(renamed.check.failed(), c.keptUnique) << c.d->className.toStdString();
    if (renamed.check.failed()) {
      EXPECT_EQ(renamed.check.message, c.message);
    }
    // Maps the field's caption to its database column through the descriptor's fields; it yields
    // an empty string if the caption is absent.
    const QString column = [&] {
      for (const EditField& f : c.d->fields)
        if (f.name == c.field) return f.column;
      return QString();
    }();
    EXPECT_EQ(count(db, "select count(*) from " + c.d->table + " where " + column + "=?", {"甲"}),
              c.keptUnique ? 1 : 2);
  }
}

// Two programs entering one new article code at once, the first with its save still open while
// the second's runs: the article screen's save is refused with its own message and writes nothing;
// a purchase receipt's line takes the article the first entered (as for any code already there).
// Either way one article carries the code.
TEST(NewArticleCode, TwoProgramsEnteringOneCodeAtOnceKeepOneArticle) {
  struct Case {
    const char* first;
    const char* second;
    const char* refusal;  // of the second; empty: it saved
  };
  // Each case gives the role of the first program, then the second. The second's refusal is empty
  // when it saved, which happens only when it is a purchase receipt.
  const Case cases[] = {
      {"purchase", "screen", "物品编码 添加重复！"},
      {"screen", "screen", "物品编码 添加重复！"},
      {"screen", "purchase", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    test::TestDb t;
    Db& db = t.db();
    db.exec("insert into SStorage(SName,Remark,thePY) values('甲仓库','','')");
    QProcess first;
    // The worker gets the test database's connection arguments, then its role, the article code
    // and a further value it is passed.
    first.start(QStringLiteral(RONGXI_TEST_WORKERS "/rongxi_article_worker"),
                test::workerDatabaseArguments(t) + QStringList{c.first, "X0001", "1000"});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Its save has run; its transaction stays open a second longer.
    while (!first.canReadLine()) ASSERT_TRUE(first.waitForReadyRead(30000));
    ASSERT_EQ(first.readLine().trimmed(), "saved");

    Session& s = t.session();
    s.myLoginDate = "2024-03-15";
    s.myUserName = "乙";
    s.readSettings();
    const Check second = test::enterNewArticle(s, c.second, "X0001");
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();

    EXPECT_EQ(second.message, c.refusal);
    EXPECT_EQ(count(db, "select count(*) from UArticle where theNum='X0001'"), 1);
    const qint64 receipts = count(db, "select count(*) from UIn_CG");
    // One receipt per purchase role among the two programs: a bool added to a bool gives 0, 1 or
    // 2.
    EXPECT_EQ(receipts,
              (c.first == std::string("purchase")) + (c.second == std::string("purchase")));
    if (receipts > 0) {  // every line is of the one article
      EXPECT_EQ(count(db,
                      "select count(*) from UIn_CG_Bill L, UArticle A where L.AID=A.ID and "
                      "A.theNum='X0001'"),
                receipts);
    }
  }
}

// keyedListSql appends thePY and ID to the list SQL of departments and persons; the other four
// descriptors' list SQL is returned as is. After 乙 is renamed 甲, two rows show the same 部门名称.
// remove(second, shown) still deletes only the row keyed `second`, and the row keyed `first`
// stays.
TEST_F(MasterLogic, RowsAreAddressedByKeyEvenWhereTheListShowsNone) {
  MaintenanceLogic logic(departments(), s);
  EXPECT_EQ(logic.keyedListSql(),
            "select DName as 部门名称,Remark as 备注,thePY,ID from SDepartment");
  EXPECT_EQ(MaintenanceLogic(persons(), s).keyedListSql(),
            "select theNum as 工号,DName as 部门名称,PName as 人员姓名,theJob as 职务,"
            "thePhone as 联系方式,theIDCard as 身份证号,theAddress as 住址,Remark as 备注,thePY,ID"
            " from SPerson order by DName COLLATE pinyin");
  for (const Descriptor* d : {&storages(), &merchants(), &articleTypes(), &articles()})
    EXPECT_EQ(MaintenanceLogic(*d, s).keyedListSql(), d->listSql);

  const qint64 first = add(departments(), {{"部门名称", "甲"}});
  const qint64 second = add(departments(), {{"部门名称", "乙"}});
  ASSERT_FALSE(logic.saveEdit(second, {{"部门名称", "甲"}, {"备注", "改过"}}).check.failed());
  const Record shown = MaintenanceLogic::record(logic.list(), 1);
  EXPECT_EQ(shown.value("部门名称"), "甲");
  EXPECT_EQ(shown.value("备注"), "改过");
  EXPECT_FALSE(logic.remove(second, shown).failed());
  EXPECT_EQ(count(db, "select count(*) from SDepartment"), 1);
  EXPECT_EQ(count(db, "select count(*) from SDepartment where ID=?", {first}), 1);
}

// The captions come back in the list's column order, with the hidden key columns thePY, theDate
// and ID last.
TEST_F(MasterLogic, ListsShowTheirColumnsInOrderUnderTheirCaptions) {
  const ResultSet rs = MaintenanceLogic(articles(), s).list();
  EXPECT_EQ(rs.columns, QStringList({"物品分类", "物品编码", "物品名称", "规格", "单位", "单价",
                                     "备注", "库存预警", "最低库存", "安全库存", "最高库存",
                                     "thePY", "theDate", "ID"}));
  EXPECT_EQ(MaintenanceLogic(departments(), s).list().columns,
            QStringList({"部门名称", "备注", "thePY", "ID"}));
}

// Each save recomputes the article's pinyin code from its name. 中国软件 gives ZGRJ. A code typed by
// hand through saveArticlePinyin lasts only until the next saveEdit or saveArticleInfo, which
// turns it back into CK for 仓库. Departments behave the same way: a stored 'X' becomes ZS.
TEST_F(MasterLogic, PinyinIsRecomputedOnEverySaveOverwritingAManualCode) {
  MaintenanceLogic logic(articles(), s);
  Record r = validRecord(articles());
  r["物品名称"] = "中国软件";
  const qint64 id = add(articles(), r);
  auto py = [&] { return fieldText(db.scalar("select thePY from UArticle where ID=?", {id})); };
  EXPECT_EQ(py(), "ZGRJ");
  ASSERT_FALSE(saveArticlePinyin(db, id, "zgrj 手改").failed());
  EXPECT_EQ(py(), "zgrj 手改");
  r["物品名称"] = "仓库";
  ASSERT_FALSE(logic.saveEdit(id, r).check.failed());
  EXPECT_EQ(py(), "CK");
  ASSERT_FALSE(saveArticlePinyin(db, id, "manual").failed());
  Record info = *loadArticle(db, id);
  ASSERT_FALSE(saveArticleInfo(db, id, info).failed());
  EXPECT_EQ(py(), "CK");

  // Every list that stores a name's code recomputes it on modification too.
  const qint64 dep = add(departments(), {{"部门名称", "张三"}});
  db.exec("update SDepartment set thePY='X' where ID=?", {dep});
  ASSERT_FALSE(
      MaintenanceLogic(departments(), s).saveEdit(dep, {{"部门名称", "张三"}}).check.failed());
  EXPECT_EQ(fieldText(db.scalar("select thePY from SDepartment where ID=?", {dep})), "ZS");
}

// SPYKey holds one row per initials reading of a row's name. Sorting by theInitials makes the
// comparison independent of insert order. Each save replaces the keys rather than adding to them:
// 重庆's three keys give way to 长城's three. saveArticleInfo with 乐 leaves only l and y, and remove()
// deletes all of them.
TEST_F(MasterLogic, EverySaveOfANamedRowWritesTheKeysOfItsName) {
  auto keys = [&](const Descriptor& d, qint64 id) {
    const ResultSet rs =
        db.query("select theInitials from SPYKey where theTable=? and RID=? order by theInitials",
                 {d.table, id});
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << rs.text(r, "theInitials");
    return out;
  };
  for (const Descriptor* d :
       {&departments(), &persons(), &storages(), &merchants(), &articles(), &users()}) {
    SCOPED_TRACE(d->table.toStdString());
    MaintenanceLogic logic(*d, s);
    Record r = validRecord(*d);
    r[d->nameField] = "重庆";
    const qint64 id = add(*d, r);
    EXPECT_EQ(keys(*d, id), (QStringList{"cq", "q", "zq"}));
    r[d->nameField] = "长城";
    ASSERT_FALSE(logic.saveEdit(id, r).check.failed());
    EXPECT_EQ(keys(*d, id), (QStringList{"c", "cc", "zc"}));
    if (d == &articles()) {
      Record info = *loadArticle(db, id);
      info[kName] = "乐";
      ASSERT_FALSE(saveArticleInfo(db, id, info).failed());
      EXPECT_EQ(keys(*d, id), (QStringList{"l", "y"}));
    }
    ASSERT_FALSE(logic.remove(id, r).failed());
    EXPECT_EQ(keys(*d, id), QStringList());
  }
}

// A text longer than its column is refused with its field named, on new rows and on edits: an
// over-long value stored before is never cut by an unrelated edit.
TEST_F(MasterLogic, TextLongerThanItsColumnIsRefusedNeverCut) {
  struct Case {
    const Descriptor* d;
    const char* field;
    int length;
    const char* refusal;  // "" when accepted
  };
  const std::vector<Case> cases{
      {&merchants(), "地址", 255, ""},
      {&merchants(), "地址", 256, "地址 不能超过 255 个字！请重新录入！"},
      {&merchants(), "备注", 10000, "备注 不能超过 255 个字！请重新录入！"},
      {&persons(), "工号", 16, ""},
      {&persons(), "工号", 17, "工号 不能超过 16 个字！请重新录入！"},
      {&articles(), "规格", 256, "规格 不能超过 255 个字！请重新录入！"},
  };
  // The counter suffixes the unique fields so no case is refused as a repeat of an earlier case's
  // row instead of for its length.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.length));
    Record r = validRecord(*c.d);
    for (auto it = r.begin(); it != r.end(); ++it)
      if (it.key() == "工号" || it.key() == "物品编码" || it.key() == "商家名称")
        it.value() += QString::number(++n);
    // The text repeats one character `length` times, so the limit counts characters. 255 passes
    // and 256 fails for a merchant address; 16 passes and 17 fails for 工号.
    r[c.field] = QString(c.length, QChar(0x5730));
    const SaveResult res = MaintenanceLogic(*c.d, s).saveNew(r);
    EXPECT_EQ(res.check.message, QString::fromUtf8(c.refusal));
    if (res.check.failed()) {
      EXPECT_EQ(res.check.focus, QString::fromUtf8(c.field));
    }
  }

  // A supplier whose address was stored long by an older program: changing only its phone number
  // is refused and the address stays whole.
  MaintenanceLogic logic(merchants(), s);
  const qint64 id = add(merchants(), {{"商家名称", "旧商家"}});
  db.exec("update UMerchant set MAddress=? where ID=?", {QString(10000, 'x'), id});
  Record row;
  for (const EditField& f : merchants().fields) row[f.name] = "";
  row["商家名称"] = "旧商家";
  row["地址"] = QString(10000, 'x');
  row["电话号码"] = "0591-1234";
  const SaveResult edited = logic.saveEdit(id, row);
  ASSERT_TRUE(edited.check.failed());
  EXPECT_EQ(edited.check.message, "地址 不能超过 255 个字！请重新录入！");
  EXPECT_EQ(count(db, "select length(MAddress) from UMerchant where ID=?", {id}), 10000);
  EXPECT_EQ(count(db, "select count(*) from UMerchant where MPhone='0591-1234'"), 0);
}

// deleteRefusal and remove give the same refusal while the department has persons. Once SPerson is
// emptied, both pass and the row goes.
TEST_F(MasterLogic, DepartmentWithPersonsCannotBeDeleted) {
  MaintenanceLogic logic(departments(), s);
  const qint64 id = add(departments(), {{"部门名称", "财务部"}});
  add(persons(), {{"工号", "001"}, {"部门名称", "财务部"}, {"人员姓名", "张三"}});
  const Record row{{"部门名称", "财务部"}};
  EXPECT_EQ(logic.deleteRefusal(id, row).message, "该 部门 下有 人员 记录，不能删除！");
  EXPECT_EQ(logic.remove(id, row).message, "该 部门 下有 人员 记录，不能删除！");
  EXPECT_EQ(count(db, "select count(*) from SDepartment"), 1);
  db.exec("delete from SPerson");
  EXPECT_FALSE(logic.deleteRefusal(id, row).failed());
  EXPECT_FALSE(logic.remove(id, row).failed());
  EXPECT_EQ(count(db, "select count(*) from SDepartment"), 0);
}

TEST_F(MasterLogic, AStorageHoldingStockCannotBeDeletedAndSaysWhatItHolds) {
  const qint64 a = add(storages(), {{"仓库名称", "一号库"}});
  const qint64 b = add(storages(), {{"仓库名称", "二号库"}});
  Record article = validRecord(articles());
  article["物品名称"] = "复印纸";
  article["单位"] = "箱";
  const qint64 paper = add(articles(), article);
  article["物品编码"] = "2";
  article["物品名称"] = "中性笔";
  article["单位"] = "支";
  const qint64 pen = add(articles(), article);
  const auto stock = [&](qint64 aid, qint64 sid, double q) {
    db.exec("insert into UWare(AID,SID,WCount) values(?,?,?)", {aid, sid, q});
  };
  MaintenanceLogic logic(storages(), s);
  const Record rowA{{"仓库名称", "一号库"}};

  // Stock of any sign or fraction refuses; rows at zero are not named.
  struct Case {
    std::vector<std::pair<qint64, double>> stock;
    const char* refusal;  // "" when the storage may go
  };
  const std::vector<Case> cases{
      {{{paper, 2.5}}, "一号库 有库存（复印纸 2.5箱），不能删除！"},
      {{{paper, 0}, {pen, -3}}, "一号库 有库存（中性笔 -3支），不能删除！"},
      {{{pen, 5}, {paper, 1}}, "一号库 有库存（中性笔 5支、复印纸 1箱），不能删除！"},
      {{{paper, 0}, {pen, 0}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    db.exec("delete from UWare");
    for (const auto& [aid, q] : c.stock) stock(aid, a, q);
    stock(pen, b, 7);  // another storage's stock is no obstacle
    EXPECT_EQ(logic.deleteRefusal(a, rowA).message, QString::fromUtf8(c.refusal));
  }
  // A refused delete leaves the storage and its stock book as they were.
  db.exec("delete from UWare");
  stock(paper, a, 5);
  stock(pen, b, 7);
  EXPECT_EQ(logic.remove(a, rowA).message, "一号库 有库存（复印纸 5箱），不能删除！");
  EXPECT_EQ(count(db, "select count(*) from SStorage"), 2);
  EXPECT_EQ(count(db, "select count(*) from UWare where SID=?", {a}), 1);

  // Many articles: the first three and how many in all.
  db.exec("delete from UWare");
  stock(paper, a, 1);
  stock(pen, a, 2);
  for (int i = 3; i <= 5; ++i) {
    article["物品编码"] = QString::number(i);
    article["物品名称"] = QStringLiteral("文件夹%1").arg(i);
    article["单位"] = "个";
    stock(add(articles(), article), a, i);
  }
  EXPECT_EQ(logic.deleteRefusal(a, rowA).message,
            "一号库 有库存（复印纸 1箱、中性笔 2支、文件夹3 3个 等 5 种），不能删除！");
}

// Deleting storage a removes its zero-quantity UWare rows and keeps b's row. The purchase receipt
// naming storage a survives the delete.
TEST_F(MasterLogic, DeletingAnEmptyStorageRemovesItsStockBookRowsButNotItsDocuments) {
  const qint64 a = add(storages(), {{"仓库名称", "一号库"}});
  const qint64 b = add(storages(), {{"仓库名称", "二号库"}});
  db.exec("insert into UWare(AID,SID,WCount) values(1,?,0),(2,?,0),(1,?,7)", {a, a, b});
  db.exec("insert into UIn_CG(theNum,SID,SName) values('2403150001',?,'一号库')", {a});
  EXPECT_FALSE(MaintenanceLogic(storages(), s).remove(a, {{"仓库名称", "一号库"}}).failed());
  EXPECT_EQ(count(db, "select count(*) from UWare where SID=?", {a}), 0);
  EXPECT_EQ(count(db, "select count(*) from UWare where SID=?", {b}), 1);
  EXPECT_EQ(count(db, "select count(*) from SStorage"), 1);
  EXPECT_EQ(count(db, "select count(*) from UIn_CG"), 1);
}

// The article is refused whenever any of its UWare rows is non-zero. A refused delete keeps every
// stock row; an allowed one removes its zero rows with the article. Storage ids start at 101 so
// the rows of one article differ, and both tables are emptied after each case so list() row 0 is
// this case's article.
TEST_F(MasterLogic, ArticleWithStockOfAnySignOrFractionCannotBeDeleted) {
  struct Case {
    std::vector<double> stock;
    bool refused;
  };
  const std::vector<Case> cases{{{}, false},   {{0, 0}, false}, {{-2, 0}, true},
                                {{0.5}, true}, {{-0.5}, true},  {{0, 3}, true}};
  MaintenanceLogic logic(articles(), s);
  int code = 0;
  for (const Case& c : cases) {
    Record r = validRecord(articles());
    r["物品编码"] = QString::number(++code);
    r["物品名称"] = "打印纸";
    const qint64 id = add(articles(), r);
    qint64 storage = 100;
    for (double q : c.stock)
      db.exec("insert into UWare(AID,SID,WCount) values(?,?,?)", {id, ++storage, q});
    const Record row = MaintenanceLogic::record(logic.list(), 0);
    const auto refusal = logic.remove(id, row);
    EXPECT_EQ(refusal.failed(), c.refused) << code;
    EXPECT_EQ(refusal.message, c.refused ? "打印纸 有库存，不能删除！" : "");
    EXPECT_EQ(count(db, "select count(*) from UArticle where ID=?", {id}), c.refused ? 1 : 0);
    EXPECT_EQ(count(db, "select count(*) from UWare where AID=?", {id}),
              c.refused ? static_cast<qint64>(c.stock.size()) : 0);
    db.exec("delete from UWare");
    db.exec("delete from UArticle");
  }
}

// Only lines with theDel 0 count. The message names each document kind with its number of lines,
// and after three kinds adds "等 N 种". The last case lists 借用出库单, 归还入库单, 物品调拨单, which is not the
// order the lines were inserted. Each article also gets a zero UWare row, which goes with an
// allowed delete and stays after a refusal.
TEST_F(MasterLogic, ArticleNamedByLiveDocumentLinesCannotBeDeleted) {
  struct Line {
    const char* table;
    int deleted;
  };
  struct Case {
    std::vector<Line> lines;
    const char* refusal;  // "" when the article may go
  };
  const std::vector<Case> cases{
      {{}, ""},
      {{{"UIn_CG_Bill", 1}, {"UOut_JC_Bill", 1}}, ""},  // only lines marked deleted
      {{{"UIn_CG_Bill", 0}}, "打印纸 有单据明细（采购入库单 1 条），不能删除！"},
      {{{"USQ_Bill", 0}}, "打印纸 有单据明细（物品申请单 1 条），不能删除！"},
      {{{"UIn_CG_Bill", 0}, {"UIn_CG_Bill", 0}, {"UIn_CG_Bill", 1}, {"UOut_LY_Bill", 0}},
       "打印纸 有单据明细（采购入库单 2 条、领用出库单 1 条），不能删除！"},
      {{{"UDB_Bill", 0},
        {"UIn_BY_Bill", 0},
        {"UOut_BS_Bill", 0},
        {"UIn_GH_Bill", 0},
        {"UOut_JC_Bill", 0}},
       "打印纸 有单据明细（借用出库单 1 条、归还入库单 1 条、物品调拨单 1 条 等 5 "
       "种），不能删除！"},
  };
  MaintenanceLogic logic(articles(), s);
  int code = 0;
  for (const Case& c : cases) {
    Record r = validRecord(articles());
    r["物品编码"] = QString::number(++code);
    r["物品名称"] = "打印纸";
    const qint64 id = add(articles(), r);
    db.exec("insert into UWare(AID,SID,WCount) values(?,1,0)", {id});
    for (const Line& l : c.lines)
      db.exec(QStringLiteral("insert into %1(theNum,AID,theCount,theDel) values('1',?,1,?)")
                  .arg(l.table),
              {id, l.deleted});
    const auto refusal = logic.remove(id, {{"物品名称", "打印纸"}});
    EXPECT_EQ(refusal.message, QString::fromUtf8(c.refusal)) << code;
    EXPECT_EQ(count(db, "select count(*) from UArticle where ID=?", {id}), *c.refusal ? 1 : 0);
    EXPECT_EQ(count(db, "select count(*) from UWare where AID=?", {id}), *c.refusal ? 1 : 0);
  }
}

// New types and articles copy the warning settings that held when they were saved; changing the
// settings afterwards alters no stored row. The article's theDate is the session's login date. An
// edit leaves YJMin 3 and the day 2024-01-01 as stored, read back as "32024-01-01".
TEST_F(MasterLogic, NewTypesAndArticlesTakeTheSettingsDefaultsAndArticlesTheLoginDate) {
  const qint64 type = add(articleTypes(), {{"分类名称", "办公用品"}});
  const qint64 art = add(articles(), validRecord(articles()));
  s.settings.YJMin = 7;
  s.settings.theYJ = false;
  for (const QString& table : {QString("UAType"), QString("UArticle")}) {
    const ResultSet rs = db.query("select theYJ,YJMin,YJMid,YJMax from " + table + " where ID=?",
                                  {table == "UAType" ? type : art});
    EXPECT_EQ(rs.text(0, "theYJ"), "是");
    EXPECT_EQ(rs.text(0, "YJMin"), "1");
    EXPECT_EQ(rs.text(0, "YJMid"), "50");
    EXPECT_EQ(rs.text(0, "YJMax"), "99");
  }
  EXPECT_EQ(fieldText(db.scalar("select theDate from UArticle where ID=?", {art})), "2024-03-15");
  // A modification leaves the thresholds and the creation day alone.
  db.exec("update UArticle set YJMin=3, theDate='2024-01-01' where ID=?", {art});
  ASSERT_FALSE(
      MaintenanceLogic(articles(), s).saveEdit(art, validRecord(articles())).check.failed());
  EXPECT_EQ(fieldText(db.scalar("select YJMin||theDate from UArticle where ID=?", {art})),
            "32024-01-01");
}

TEST_F(MasterLogic, TypeThresholdsOverwriteEveryArticleOfTheTypeAndNoOther) {
  for (const char* t : {"办公用品", "劳保用品"}) add(articleTypes(), {{"分类名称", t}});
  int code = 0;
  auto article = [&](const char* type) {
    Record r = validRecord(articles());
    r["物品分类"] = type;
    r["物品编码"] = QString::number(++code);
    return add(articles(), r);
  };
  // a2's thresholds are set by hand so the test can show that a save by type overwrites them too.
  const qint64 a1 = article("办公用品"), a2 = article("办公用品"), other = article("劳保用品");
  db.exec("update UArticle set YJMin=42, theYJ='否' where ID=?", {a2});  // set one by one

  // Saving by type writes the type row and every article of that type: "2", "0.5", "80" read back
  // as "20.580". The other type and its article keep the fixture's 1/50/99, read as "15099".
  ASSERT_FALSE(saveThresholds(db, kModeAType, "办公用品", {true, "2", "0.5", "80"}).failed());
  for (qint64 id : {a1, a2}) {
    const ResultSet rs = db.query("select theYJ,YJMin,YJMid,YJMax from UArticle where ID=?", {id});
    EXPECT_EQ(rs.text(0, "theYJ"), "是");
    EXPECT_EQ(rs.text(0, "YJMin"), "2");
    EXPECT_EQ(rs.text(0, "YJMid"), "0.5");
    EXPECT_EQ(rs.text(0, "YJMax"), "80");
  }
  EXPECT_EQ(fieldText(db.scalar("select CAST(YJMin AS TEXT)||CAST(YJMid AS TEXT)||CAST(YJMax AS "
                                "TEXT) from UAType where theName='办公用品'")),
            "20.580");
  EXPECT_EQ(fieldText(db.scalar("select CAST(YJMin AS TEXT)||CAST(YJMid AS TEXT)||CAST(YJMax AS "
                                "TEXT) from UArticle where ID=?",
                                {other})),
            "15099");
  EXPECT_EQ(fieldText(db.scalar("select CAST(YJMin AS TEXT)||CAST(YJMid AS TEXT)||CAST(YJMax AS "
                                "TEXT) from UAType where theName='劳保用品'")),
            "15099");

  // Unticked: "否" is written, the numbers as shown.
  ASSERT_FALSE(saveThresholds(db, kModeAType, "办公用品", {false, "3", "4", "5"}).failed());
  EXPECT_EQ(fieldText(db.scalar("select theYJ||YJMin from UArticle where ID=?", {a1})), "否3");

  // One article from the article screen or the stock list.
  ASSERT_FALSE(
      saveThresholds(db, kModeUWare, QString::number(other), {true, "9", "9", "9"}).failed());
  EXPECT_EQ(fieldText(db.scalar("select theYJ||YJMin from UArticle where ID=?", {other})), "是9");
  EXPECT_EQ(fieldText(db.scalar("select YJMin from UArticle where ID=?", {a1})), "3");
}

TEST_F(MasterLogic, ThresholdBoxesEmptyOrNotANumberAreRefusedBeforeAnyStatement) {
  add(articleTypes(), {{"分类名称", "办公用品"}});
  struct Case {
    ThresholdInput in;
    QString message;
    QString focus;
  };
  // The checks run minimum, then safety, then maximum, and they apply even with warnings unticked.
  // "2.." and "." are refused as numbers. Since every case fails, the type row still reads
  // "是15099" afterwards.
  const std::vector<Case> cases{{{true, "", "", ""}, "最低库存 不能为空！", kMin},
                                {{true, "1", "", ""}, "安全库存 不能为空！", kMid},
                                {{true, "1", "2", ""}, "最高库存 不能为空！", kMax},
                                {{false, "", "2", "3"}, "最低库存 不能为空！", kMin},
                                {{false, "1", "2..", "3"}, "安全库存 必须是数字！", kMid},
                                {{true, "1", "2", "."}, "最高库存 必须是数字！", kMax}};
  for (const Case& c : cases) {
    const auto failed = saveThresholds(db, kModeAType, "办公用品", c.in);
    ASSERT_TRUE(failed.failed());
    EXPECT_EQ(failed.message, c.message);
    EXPECT_EQ(failed.focus, c.focus);
  }
  EXPECT_EQ(fieldText(db.scalar("select theYJ||CAST(YJMin AS TEXT)||CAST(YJMid AS "
                                "TEXT)||CAST(YJMax AS TEXT) from UAType")),
            "是15099");
  // Each save mode maps to the class of the screen that opened the threshold dialog.
  EXPECT_EQ(thresholdCaller(kModeAType), "TfrmAType");
  EXPECT_EQ(thresholdCaller(kModeUArticle), "TfrmArticle_M");
  EXPECT_EQ(thresholdCaller(kModeUWare), "TfrmWare_Q");
}

// With warnings on, only ID is hidden. With them off, the four warning columns join thePY, theDate
// and ID among the hidden ones, and fixed widths still apply to the rest.
TEST_F(MasterLogic, GridLayoutFollowsTheWarningSwitch) {
  GridLayout on = gridLayout(articleTypes(), s.settings);
  EXPECT_EQ(on.hidden, QStringList({"ID"}));
  EXPECT_EQ(on.widths.value("最低库存"), 60);
  s.settings.theYJ = false;
  GridLayout off = gridLayout(articles(), s.settings);
  for (const char* c : {"thePY", "theDate", "ID", "库存预警", "最低库存", "安全库存", "最高库存"})
    EXPECT_TRUE(off.hidden.contains(c)) << c;
  EXPECT_EQ(off.widths.value("物品名称"), 180);
  EXPECT_EQ(off.widths.value("单价"), 60);
}

// Every merchant field, quote, %, _ and backslash included, comes back from list() exactly as
// saved, and saving it again is refused as a repeat. The repeat check compares exact text, not a
// LIKE pattern, so "A_C" and "A%" are both accepted beside "ABC".
TEST_F(MasterLogic, QuotesPercentAndUnderscoreAreStoredAndFoundVerbatim) {
  const QString tricky = R"(O'Brien "甲" 50%_off\)";
  MaintenanceLogic logic(merchants(), s);
  Record r = validRecord(merchants());
  for (auto it = r.begin(); it != r.end(); ++it) it.value() = tricky + it.key();
  const qint64 id = add(merchants(), r);
  const Record shown = MaintenanceLogic::record(logic.list(), 0);
  for (auto it = r.begin(); it != r.end(); ++it) EXPECT_EQ(shown.value(it.key()), it.value());
  EXPECT_EQ(logic.saveNew(r).check.message, "商家名称 添加重复！");
  // A pattern character is no pattern: "A_C" is not a repeat of "ABC".
  add(departments(), {{"部门名称", "ABC"}});
  add(departments(), {{"部门名称", "A_C"}});
  add(departments(), {{"部门名称", "A%"}});
  EXPECT_EQ(count(db, "select count(*) from SDepartment"), 3);
  EXPECT_FALSE(logic.remove(id, shown).failed());
}

TEST_F(MasterLogic, ArticleDialogsLoadOneArticleCheckInOrderAndSave) {
  const qint64 id = add(articles(), validRecord(articles()));
  // loadArticle gives an empty result for an id with no article.
  EXPECT_FALSE(loadArticle(db, id + 1));
  Record r = *loadArticle(db, id);
  EXPECT_EQ(r.value(kPrice), "12.5");
  struct Case {
    QStringList emptied;
    QString message;
  };
  // As in the screen checks, each case empties the failing field and all fields after it. The
  // first field emptied is both the one named in the message and the one focused. A comma decimal,
  // "1,5", is refused as not a number.
  const std::vector<Case> cases{
      {{kCode, kType, kName, kStandard, kUnit, kPrice}, "物品编码 不能为空！"},
      {{kType, kName, kStandard, kUnit, kPrice}, "物品分类 不能为空！"},
      {{kName, kStandard, kUnit, kPrice}, "物品名称 不能为空！"},
      {{kStandard, kUnit, kPrice}, "规格 不能为空！"},
      {{kUnit, kPrice}, "单位 不能为空！"},
      {{kPrice}, "单价 不能为空！"}};
  for (const Case& c : cases) {
    Record bad = r;
    for (const QString& f : c.emptied) bad[f] = "";
    const auto failed = saveArticleInfo(db, id, bad);
    ASSERT_TRUE(failed.failed());
    EXPECT_EQ(failed.message, c.message);
    EXPECT_EQ(failed.focus, c.emptied.first());
  }
  r[kPrice] = "1,5";
  EXPECT_EQ(saveArticleInfo(db, id, r).message, "单价 必须是数字！");
  r[kPrice] = "3";
  r[kName] = "它's 100%_";
  ASSERT_FALSE(saveArticleInfo(db, id, r).failed());
  EXPECT_EQ(loadArticle(db, id)->value(kName), "它's 100%_");
  EXPECT_EQ(loadArticle(db, id)->value(kPrice), "3");
  // An empty pinyin code is refused. articleDialogCaller maps a non-empty argument to
  // TfrmArticle_Q and an empty one to TfrmWare_Q.
  EXPECT_EQ(saveArticlePinyin(db, id, "").message, "拼音码 不能为空！");
  EXPECT_EQ(articleDialogCaller("2"), "TfrmArticle_Q");
  EXPECT_EQ(articleDialogCaller(""), "TfrmWare_Q");
}

}  // namespace
}  // namespace rx::master
