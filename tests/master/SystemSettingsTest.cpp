// The organisation's name and the settings row: what the two settings dialogs check and write,
// and that the next start reads back exactly what was saved.
#include <gtest/gtest.h>

#include <functional>

#include "data/Session.h"
#include "documents/DocFixtures.h"
#include "master/SystemSettings.h"
#include "support/TestDb.h"

namespace rx::master {
namespace {

// Each test gets its own database from test::TestDb; db is a reference into it, so it must stay
// declared after t, because members are initialised in declaration order.
class SystemSettings : public ::testing::Test {
 protected:
  test::TestDb t;
  Db& db = t.db();

  // The whole settings row as text, to show that a refused save wrote nothing.
  QStringList row() {
    // Flattens every cell of SMRX into text, so two snapshots compare equal only if no stored
    // value changed at all.
    const ResultSet rs = db.query("select * from SMRX");
    QStringList cells;
    for (const QVariantList& r : rs.rows)
      for (const QVariant& v : r) cells << fieldText(v);
    return cells;
  }
};

// A fresh database starts with the name 我的单位. Exactly kUnitNameLength characters are accepted and
// one more is refused, and the refusal leaves the last good name in place.
TEST_F(SystemSettings, UnitNameIsSavedBoundAndRefusedWhenEmptyOrTooLong) {
  EXPECT_EQ(storedUnitName(db), "我的单位");
  const QString forty(kUnitNameLength, QChar(0x6995));  // 榕 × 40
  ASSERT_FALSE(saveUnitName(db, forty).failed());
  EXPECT_EQ(storedUnitName(db), forty);
  // A refusal carries both the message shown and the object name of the field to focus, here
  // Edit1.
  const auto empty = saveUnitName(db, "");
  ASSERT_TRUE(empty.failed());
  EXPECT_EQ(empty.message, "单位名称 不能为空！");
  EXPECT_EQ(empty.focus, "Edit1");
  EXPECT_TRUE(saveUnitName(db, forty + "溪").failed());
  EXPECT_EQ(storedUnitName(db), forty);
  // A quote is part of the name, not of the statement.
  ASSERT_FALSE(saveUnitName(db, "O'Brien 贸易'; drop table SUnit; --").failed());
  EXPECT_EQ(storedUnitName(db), "O'Brien 贸易'; drop table SUnit; --");
  EXPECT_EQ(test::count(db, "SUnit"), 1);
  // readUnitName reloads the session's copy from the database, the same read the next start makes.
  t.session().readUnitName();
  EXPECT_EQ(t.session().myUnitName, "O'Brien 贸易'; drop table SUnit; --");
}

// Every field of the settings statement goes where the next start reads it.
TEST_F(SystemSettings, EveryFieldSavedIsWhatTheNextStartReads) {
  // addStorage returns the new storage's id, which the input carries as decimal text; the handler
  // name holds a quote so binding is checked here too.
  const qint64 storage = test::addStorage(db, "乙仓库");
  DefaultsInput in;
  in.storage = QString::number(storage);
  in.handler = "张'三";
  in.purchaser = "李四";
  in.negativeStock = false;
  in.remindLoans = true;
  in.warnings = true;
  in.min = "2.5";
  in.mid = "60";
  in.max = "120";
  in.returnDays = "14";
  in.scanning = true;
  in.scanPace = "80";
  // The save must round-trip through loadDefaults field for field, compared as a whole
  // DefaultsInput.
  ASSERT_FALSE(saveDefaults(db, in).failed());
  EXPECT_EQ(loadDefaults(db), in);

  t.session().readSettings();
  // s is a reference into the session, so after the second readSettings it shows the new values
  // without being fetched again.
  const SettingsRecord& s = t.session().settings;
  EXPECT_EQ(s.theCK, storage);
  EXPECT_EQ(s.theJBR, "张'三");
  EXPECT_EQ(s.theCGR, "李四");
  EXPECT_FALSE(s.theFKC);
  EXPECT_TRUE(s.theTX);
  EXPECT_TRUE(s.theYJ);
  EXPECT_EQ(s.YJMin, 2.5);
  EXPECT_EQ(s.YJMid, 60);
  EXPECT_EQ(s.YJMax, 120);
  EXPECT_EQ(s.theGH, 14);
  EXPECT_TRUE(s.theSM);
  EXPECT_EQ(s.SMJG, 80);
  // Switches are stored as the text 是 or 否, not as numbers, and the storage as its id in text
  // form.
  EXPECT_EQ(fieldText(db.scalar("select theYJ from SMRX where ID=1")), "是");
  EXPECT_EQ(fieldText(db.scalar("select theCK from SMRX where ID=1")), QString::number(storage));

  // And every switch back the other way.
  in.negativeStock = true;
  in.remindLoans = false;
  in.warnings = false;
  in.scanning = false;
  // Empty handler and purchaser are accepted, unlike the other text fields.
  in.handler = in.purchaser = "";
  ASSERT_FALSE(saveDefaults(db, in).failed());
  EXPECT_EQ(loadDefaults(db), in);
  t.session().readSettings();
  EXPECT_TRUE(s.theFKC);
  EXPECT_FALSE(s.theTX);
  EXPECT_FALSE(s.theYJ);
  EXPECT_FALSE(s.theSM);
  EXPECT_EQ(fieldText(db.scalar("select theYJ from SMRX where ID=1")), "否");
}

// Each case starts from good and changes only one thing, so its own change is the only cause of
// the refusal. The first case empties five fields at once and expects only the minimum to be
// reported, which fixes the order of the checks.
TEST_F(SystemSettings, ChecksRunInOrderAndARefusedSaveWritesNothing) {
  const qint64 storage = test::addStorage(db, "甲仓库");
  DefaultsInput good;
  good.storage = QString::number(storage);
  good.warnings = true;
  good.min = "1";
  good.mid = "50";
  good.max = "99";
  good.returnDays = "7";
  struct Case {
    const char* what;
    std::function<void(DefaultsInput&)> change;
    const char* message;
    const char* focus;
  };
  const Case cases[] = {
      {"all empty with warnings on: the minimum first",
       [](DefaultsInput& d) { d.min = d.mid = d.max = d.returnDays = d.storage = ""; },
       "最低库存 不能为空！", "Edit1"},
      {"safe empty", [](DefaultsInput& d) { d.mid = ""; }, "安全库存 不能为空！", "Edit2"},
      {"maximum empty", [](DefaultsInput& d) { d.max = ""; }, "最高库存 不能为空！", "Edit3"},
      {"no storage", [](DefaultsInput& d) { d.storage = ""; },
       "仓库名称 不能为空！请选择 仓库名称！", "DBLookupComboBox1"},
      {"the new database's storage 0", [](DefaultsInput& d) { d.storage = "0"; },
       "仓库名称 不能为空！请选择 仓库名称！", "DBLookupComboBox1"},
      {"return days empty", [](DefaultsInput& d) { d.returnDays = " "; }, "归还天数 不能为空！",
       "Edit4"},
      {"return days with a fraction", [](DefaultsInput& d) { d.returnDays = "7.5"; },
       "归还天数 必须是 0 到 36500 之间的整数天数！", "Edit4"},
      {"return days pasted as text", [](DefaultsInput& d) { d.returnDays = "七"; },
       "归还天数 必须是 0 到 36500 之间的整数天数！", "Edit4"},
      {"return days negative", [](DefaultsInput& d) { d.returnDays = "-3"; },
       "归还天数 必须是 0 到 36500 之间的整数天数！", "Edit4"},
      {"return days beyond a century", [](DefaultsInput& d) { d.returnDays = "99999999999"; },
       "归还天数 必须是 0 到 36500 之间的整数天数！", "Edit4"},
      {"return days one past a century", [](DefaultsInput& d) { d.returnDays = "36501"; },
       "归还天数 必须是 0 到 36500 之间的整数天数！", "Edit4"},
      {"a threshold pasted as text", [](DefaultsInput& d) { d.mid = "5O"; },
       "安全库存 必须是数字！", "Edit2"},
      {"with warnings off a bad threshold is still refused",
       [](DefaultsInput& d) {
         // Even with warnings off, the thresholds are still checked, and exponent notation such as
         // 1e3 is refused.
         d.warnings = false;
         d.max = "1e3";
       },
       "最高库存 必须是数字！", "Edit3"},
      {"scan pace empty", [](DefaultsInput& d) { d.scanPace = ""; }, "扫描间隔 不能为空！",
       "Edit5"},
      {"scan pace zero", [](DefaultsInput& d) { d.scanPace = "0"; },
       "扫描间隔 必须是 1 到 1000 之间的整数毫秒！", "Edit5"},
      {"scan pace beyond a second", [](DefaultsInput& d) { d.scanPace = "1001"; },
       "扫描间隔 必须是 1 到 1000 之间的整数毫秒！", "Edit5"},
      {"scan pace with a fraction", [](DefaultsInput& d) { d.scanPace = "2.5"; },
       "扫描间隔 必须是 1 到 1000 之间的整数毫秒！", "Edit5"},
  };
  // One snapshot taken before all cases; comparing against it after each refusal shows no check
  // wrote part of the row.
  const QStringList before = row();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultsInput in = good;
    c.change(in);
    const auto refused = saveDefaults(db, in);
    ASSERT_TRUE(refused.failed());
    EXPECT_EQ(refused.message, c.message);
    EXPECT_EQ(refused.focus, c.focus);
    EXPECT_EQ(row(), before);
  }
  // Zero return days (due the same day), a plain whole number and a century are whole days.
  for (const char* days : {"0", "30", "36500"}) {
    DefaultsInput in = good;
    in.returnDays = days;
    EXPECT_FALSE(saveDefaults(db, in).failed()) << days;
  }
}

// With warnings off the boxes cannot be edited, so an empty one keeps what is stored: saving the
// other settings never turns the default thresholds into nothing.
TEST_F(SystemSettings, WithWarningsOffAnEmptyThresholdKeepsTheStoredValue) {
  // A fresh database has no default storage and thresholds of 1 and 50, as the reads below show.
  DefaultsInput in = loadDefaults(db);
  EXPECT_EQ(in.storage, "");  // a new database has no default storage yet
  EXPECT_EQ(in.min, "1");
  in.storage = QString::number(test::addStorage(db, "甲仓库"));
  in.warnings = false;
  // With warnings off, empty minimum and safe values are not errors and keep 1 and 50, while the
  // non-empty maximum of 120 is written.
  in.min = "";
  in.mid = "";
  in.max = "120";
  ASSERT_FALSE(saveDefaults(db, in).failed());
  const DefaultsInput stored = loadDefaults(db);
  EXPECT_EQ(stored.min, "1");
  EXPECT_EQ(stored.mid, "50");
  EXPECT_EQ(stored.max, "120");
}

TEST_F(SystemSettings, AMissingSettingsRowIsAnErrorNotASuccess) {
  DefaultsInput in = loadDefaults(db);
  in.storage = QString::number(test::addStorage(db, "甲仓库"));
  // The input was loaded and given a real storage first, so the missing row is the only thing that
  // can fail; the save must throw DbError rather than report success.
  db.exec("delete from SMRX");
  EXPECT_THROW(saveDefaults(db, in), DbError);
}

}  // namespace
}  // namespace rx::master
