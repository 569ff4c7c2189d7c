/*
 * Tests how a query descriptor's criteria become one SQL statement with bound parameters, and how
 * that statement and a separate sum statement are run against a test database. sample() builds a
 * descriptor with a date range, a tickable LIKE filter, a storage drop-down and a two-way choice.
 * initialValues derives starting values from a given day. bind assembles the SQL text and
 * parameter list, and run and sumRow execute them. Each test changes the values between calls and
 * checks the SQL, the parameters or the rows that come back.
 */
#include <gtest/gtest.h>

#include "query/Query.h"
#include "support/TestDb.h"

namespace rx::query {
namespace {

QueryDescriptor sample() {
  QueryDescriptor d;
  d.className = "TfrmTest_Q";
  // The name condition is left open: bind closes it with " ESCAPE '\'" and ")", as the expected
  // SQL below shows.
  d.criteria = {
      {.kind = Criterion::Kind::DateRange,
       .name = "date",
       .label = "日期：",
       .controls = {"DateTimePicker1", "DateTimePicker2"},
       .condition = " AND (myDate>=?) AND (myDate<=?)"},
      {.kind = Criterion::Kind::Text,
       .name = "name",
       .label = "名称：",
       .controls = {"Edit1"},
       .condition = " AND (AName LIKE ?",
       .ticking = true,
       .tickControl = "CheckBox1"},
      {.kind = Criterion::Kind::Storage,
       .name = "storage",
       .label = "仓库：",
       .controls = {"DBLookupComboBox1"},
       .condition = " AND (SID=?)"},
      {.kind = Criterion::Kind::Choice,
       .name = "state",
       .label = {},
       .controls = {},
       .condition = {},
       .choices = {{"全部", "RadioButton1", ""}, {"已删除", "RadioButton2", " AND (theDel=1)"}}},
  };
  // Select text, base where clause, the criteria whose conditions are appended in this order, then
  // the order-by tail.
  d.statement = {
      "select * from T", " Where (ID>0)", {"date", "name", "storage", "state"}, " order by ID"};
  return d;
}

// The statement is put together in the criteria's order; every value is bound, never spliced;
// unticked filters and empty drop-downs add nothing.
TEST(Query, CriteriaAddTheirConditionsWithBoundValues) {
  const QueryDescriptor d = sample();
  CriteriaValues v = initialValues(d, QDate(2024, 3, 31));
  EXPECT_EQ(v["date"].from, QDate(2024, 2, 29));  // a month before, clamped to the month's end
  EXPECT_FALSE(v["name"].ticked);
  // At first only the date range adds text: name is unticked, storage text is empty and choice 0
  // (全部) has an empty condition.
  BoundStatement b = bind(d, d.statement, v);
  EXPECT_EQ(b.sql, "select * from T Where (ID>0) AND (myDate>=?) AND (myDate<=?) order by ID");
  // The range ends on the given day, and both dates are bound as yyyy-MM-dd text.
  EXPECT_EQ(b.params, (QVariantList{"2024-02-29", "2024-03-31"}));

  v["name"].ticked = true;
  // Traced: % and _ each get a backslash and the whole is wrapped in %, giving %50\%\_纸'%. The
  // quote stays as typed because the value is bound.
  v["name"].text = "50%_纸'";
  v["storage"].text = "3";
  // Choice 1 appends its fixed condition and binds no parameter.
  v["state"].choice = 1;
  b = bind(d, d.statement, v);
  EXPECT_EQ(b.sql,
            "select * from T Where (ID>0) AND (myDate>=?) AND (myDate<=?) AND (AName LIKE ? "
            "ESCAPE '\\') AND (SID=?) AND (theDel=1) order by ID");
  EXPECT_EQ(b.params, (QVariantList{"2024-02-29", "2024-03-31", "%50\\%\\_纸'%", "3"}));

  Statement unknown = d.statement;
  unknown.criteria << "nothing";
  // A criterion name in the statement that the descriptor does not define throws Error.
  EXPECT_THROW(bind(d, unknown, v), Error);
}

// A typed wildcard finds only itself, and a quote cannot change the statement.
TEST(Query, TextCriteriaMatchWhatWasTyped) {
  test::TestDb t;
  // The columns match those named in sample's conditions; keyColumn supplies the key column for
  // this database.
  t.db().exec("create table T(" + test::keyColumn(t.db()) +
              ", AName text, myDate text, SID integer, theDel integer)");
  t.db().exec(
      "insert into T(AName,myDate,SID,theDel) values('复印纸 50%','2024-03-01',1,0),"
      "('复印纸 500','2024-03-01',1,0),('O''Brien','2024-03-01',2,0)");
  const QueryDescriptor d = sample();
  CriteriaValues v = initialValues(d, QDate(2024, 3, 10));
  v["name"].ticked = true;
  const auto names = [&](const QString& typed) {
    v["name"].text = typed;
    QStringList n;
    const ResultSet rs = run(t.db(), d, v);
    for (int r = 0; r < rs.size(); ++r) n << rs.text(r, "AName");
    return n;
  };
  // The escaped % matches only a literal percent sign, so 复印纸 500 is left out.
  EXPECT_EQ(names("50%"), QStringList{"复印纸 50%"});
  EXPECT_EQ(names("复印纸").size(), 2);
  EXPECT_EQ(names("O'B"), QStringList{"O'Brien"});
  // The quote and comment marks are bound as text to match, so no row has such a name.
  EXPECT_EQ(names("' OR 1=1 --").size(), 0);
  // An empty text that is still ticked binds %%, which matches all three rows.
  EXPECT_EQ(names("").size(), 3);
}

// The sum row follows the same criteria; an empty sum is 0.
TEST(Query, TheSumRowIsNarrowedLikeTheList) {
  test::TestDb t;
  t.db().exec("create table T(" + test::keyColumn(t.db()) +
              ", AName text, myDate text, SID integer, theDel integer, N double precision)");
  t.db().exec(
      "insert into T(AName,myDate,SID,theDel,N) values('纸','2024-03-01',1,0,2.5),"
      "('笔','2024-03-01',2,0,4),('笔','2023-03-01',2,0,100)");
  QueryDescriptor d = sample();
  // The sum statement takes only the date and storage criteria, so the name and state values do
  // not narrow it.
  d.sums = Statement{"select sum(N) as N from T", " Where (ID>0)", {"date", "storage"}, {}};
  CriteriaValues v = initialValues(d, QDate(2024, 3, 10));
  // The range runs from 2024-02-10 to 2024-03-10, so the 2023 row (100) is outside it: 2.5 + 4 =
  // 6.5.
  EXPECT_EQ(sumRow(t.db(), d, v).value("N").toDouble(), 6.5);
  v["storage"].text = "2";
  EXPECT_EQ(sumRow(t.db(), d, v).value("N").toDouble(), 4);
  v["storage"].text = "9";
  // When no row matches, the sum reads as 0.0, not as a null value.
  EXPECT_EQ(sumRow(t.db(), d, v).value("N"), QVariant(0.0));
  d.sums.reset();
  // Without a sum statement, sumRow returns an empty row.
  EXPECT_TRUE(sumRow(t.db(), d, v).isEmpty());
}

}  // namespace
}  // namespace rx::query
