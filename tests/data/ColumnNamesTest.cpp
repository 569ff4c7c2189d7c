#include <gtest/gtest.h>

#include "support/TestDb.h"

namespace rx {
namespace {

// Statements with nested joins read their columns by the plain column name, as the statements
// without them do; aliases (the grid captions) stay as written.
TEST(ColumnNames, QualifiedColumnsOfNestedJoinsAreKnownByTheirName) {
  test::TestDb t;
  Db& db = t.db();
  db.exec("INSERT INTO SStorage(SName) VALUES('一号仓库')");
  db.exec("INSERT INTO UMerchant(MName) VALUES('商家')");
  db.exec("INSERT INTO UIn_CG(theNum, MID, SID, theDel) VALUES('1', 1, 1, 0)");
  const ResultSet r = db.query(
      "select UMerchant.MName, SStorage.SName, UIn_CG.theNum as 编号, UIn_CG.ID*2 "
      "FROM UMerchant INNER JOIN (SStorage INNER JOIN UIn_CG ON SStorage.ID = UIn_CG.SID) "
      "ON UMerchant.ID = UIn_CG.MID");
  ASSERT_EQ(r.size(), 1);
  // An unnamed expression is named by its text on the file, by the server with a name of its own.
  EXPECT_EQ(r.columns.mid(0, 3), QStringList({"MName", "SName", "编号"}));
  if (!db.onServer()) {
    EXPECT_EQ(r.columns.at(3), "UIn_CG.ID*2");
  }
  EXPECT_EQ(r.text(0, "mname"), "商家");

  // UIn_CG_Bill.* beside UArticle: ID, theNum and Remark occur in both joined tables.
  db.exec("INSERT INTO UArticle(theNum, AName, Remark) VALUES('A1', '笔', '物品备注')");
  db.exec(
      "INSERT INTO UIn_CG_Bill(theNum, AID, SID, Remark, myID, theDel) "
      "VALUES('1', 1, 1, '明细备注', 1, 0)");
  const ResultSet s = db.query(
      "select UIn_CG_Bill.*, UArticle.AName, UArticle.theNum as ANum from SStorage INNER JOIN "
      "(UArticle INNER JOIN UIn_CG_Bill ON UArticle.ID = UIn_CG_Bill.AID) ON SStorage.ID = "
      "UIn_CG_Bill.SID");
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s.text(0, "Remark"), "明细备注");
  EXPECT_EQ(s.text(0, "theNum"), "1");
  EXPECT_EQ(s.text(0, "AName"), "笔");
  EXPECT_EQ(s.text(0, "ANum"), "A1");
}

}  // namespace
}  // namespace rx
