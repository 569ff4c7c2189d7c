/*
 * Tests the lookup lists behind the combo boxes, read from the department, storage, article type
 * and person tables. Each list is checked for its keys, shown texts and key field in entry order.
 * The person list is also filtered by department, and quotes in the filter text match literally.
 * myRetAF builds an attachment's file name from an article ID and its file type. Each test gets a
 * fresh database, and the Lookups object is bound to it.
 */
#include <gtest/gtest.h>

#include "data/Lookups.h"
#include "data/TextValues.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// keys and texts flatten a LookupList into a QStringList, so a whole list can be compared in one
// EXPECT_EQ.
QStringList keys(const LookupList& l) {
  QStringList k;
  for (const LookupRow& r : l.rows) k << r.key;
  return k;
}
QStringList texts(const LookupList& l) {
  QStringList k;
  for (const LookupRow& r : l.rows) k << r.text;
  return k;
}

class LookupsTest : public ::testing::Test {
 protected:
  // Declaration order matters: db refers to t's database and lookups uses db, so t must come
  // first.
  test::TestDb t;
  Db& db = t.db();
  Lookups lookups{db};

  void person(const QString& name, const QString& department) {
    db.exec("insert into SPerson(PName, DName) values(?, ?)", {name, department});
  }
};

TEST_F(LookupsTest, ListsShowTheRowsInTheOrderTheyWereEntered) {
  // The names are inserted out of sorted order, with a Latin one between Chinese ones, so entry
  // order differs from any sort.
  for (const QString& d : QStringList{"总务处", "财务科", "Admin", "办公室"})
    db.exec("insert into SDepartment(DName) values(?)", {d});
  for (const QString& s : QStringList{"主仓库", "备件库", "A库"})
    db.exec("insert into SStorage(SName) values(?)", {s});
  db.exec("insert into UAType(theName) values('纸张'), ('笔'), ('电子')");
  person("王五", "财务科");
  person("张三", "总务处");
  person("李四", "财务科");

  const LookupList d = lookups.DBComDepartment();
  EXPECT_EQ(keys(d), QStringList({"总务处", "财务科", "Admin", "办公室"}));
  EXPECT_EQ(texts(d), keys(d));
  EXPECT_EQ(d.keyField, "DName");
  const LookupList s = lookups.DBComStorage();
  // Storage keys are the row IDs of a fresh table, 1 to 3. find returns the row index, so "2" is
  // at index 1 and an absent key gives -1.
  EXPECT_EQ(keys(s), QStringList({"1", "2", "3"}));
  EXPECT_EQ(texts(s), QStringList({"主仓库", "备件库", "A库"}));
  EXPECT_EQ(s.keyField, "ID");
  EXPECT_EQ(s.shownField, "SName");
  EXPECT_EQ(s.find("2"), 1);
  EXPECT_EQ(s.find("0"), -1);
  EXPECT_EQ(keys(lookups.DBComAType()), QStringList({"纸张", "笔", "电子"}));
  EXPECT_EQ(keys(lookups.DBComPersonAll()), QStringList({"王五", "张三", "李四"}));
  // Filtering by department keeps entry order: 王五 comes before 李四, with 张三 of another department
  // left out.
  EXPECT_EQ(keys(lookups.DBComPerson("财务科")), QStringList({"王五", "李四"}));
}

TEST_F(LookupsTest, PersonsOfADepartment) {
  person("张三", "总务处");
  person("无名", "");
  person("O'Neil", "It's");
  struct Case {
    QString department;
    QStringList persons;
  };
  for (const Case& c : std::vector<Case>{{"办公室", {}},  // a department without persons
                                         {"", {"无名"}},  // persons whose department is empty
                                         {"It's", {"O'Neil"}},
                                         {"总务处' or '1'='1", {}}}) {
    EXPECT_EQ(keys(lookups.DBComPerson(c.department)), c.persons) << c.department.toStdString();
  }
  // No department was inserted in this test.
  EXPECT_TRUE(lookups.DBComDepartment().rows.empty());  // an empty table: an empty list
}

TEST_F(LookupsTest, AttachedFileNameIsTheArticleIdAndItsType) {
  db.exec("insert into UAFiles(AID, FType, FSize) values(27, 'doc', 1024)");
  db.exec("insert into UAFiles(AID, FType, FSize) values(30, 'pdf', 1), (30, 'jpg', 2)");
  EXPECT_EQ(lookups.myRetAF("27"), "27.doc");
  EXPECT_EQ(lookups.myRetAF("28"), "");  // no file
  // Article 30 has two file rows, and myRetAF gives an empty name for it, the same as for an
  // article with no file.
  EXPECT_EQ(lookups.myRetAF("30"), "");  // two rows: treated as no file, as the callers expect
  EXPECT_EQ(lookups.myRetAF(""), "");
  // A key that is not a plain ID raises InputError instead of returning a name.
  EXPECT_THROW(lookups.myRetAF("27) or (1=1"), InputError);
}

}  // namespace
}  // namespace rx
