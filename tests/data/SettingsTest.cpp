// The settings row is parsed once into typed values; every screen then reads the same meaning.
#include <gtest/gtest.h>

#include "master/Descriptors.h"
#include "master/Maintenance.h"
#include "support/TestDb.h"

namespace rx {
namespace {

TEST(Settings, ParsedOnceIntoNumbersAndSwitches) {
  struct Case {
    const char* update;  // applied to SMRX row 1 of a new database (1, 50, 99, 7 days)
    qint64 storage;
    bool warnings;
    double min, mid, max;
    int returnDays;
    bool negative, remind;
  };
  const Case cases[] = {
      {"theCK='3',theYJ='是',YJMin=2.5,YJMid=10,YJMax=20,theGH=14,theFKC=0,theTX=1", 3, true, 2.5,
       10, 20, 14, false, true},
      // Empty or unreadable values read as "none": no storage, warnings off, no days.
      {"theCK='',theYJ='',YJMin=NULL,theGH=NULL", 0, false, 0, 50, 99, 0, true, false},
      {"theCK='abc',theYJ='否',YJMax='x'", 0, false, 1, 50, 0, 7, true, false},
  };
  for (const Case& c : cases) {
    test::TestDb t;
    // A server's number columns take no text at all.
    if (t.db().onServer() && QByteArray(c.update).contains("'x'")) continue;
    if (*c.update) t.db().exec(QStringLiteral("update SMRX set %1 where ID=1").arg(c.update));
    t.session().readSettings();
    const SettingsRecord& s = t.session().settings;
    SCOPED_TRACE(c.update);
    EXPECT_EQ(s.theCK, c.storage);
    EXPECT_EQ(s.theYJ, c.warnings);
    EXPECT_EQ(s.YJMin, c.min);
    EXPECT_EQ(s.YJMid, c.mid);
    EXPECT_EQ(s.YJMax, c.max);
    EXPECT_EQ(s.theGH, c.returnDays);
    EXPECT_EQ(s.theFKC, c.negative);
    EXPECT_EQ(s.theTX, c.remind);
  }
}

// An empty warning switch used to hide the threshold columns while the threshold dialog still
// opened: both now read the one switch.
TEST(Settings, AnEmptyWarningSwitchIsOffForTheColumnsAndForNewRows) {
  test::TestDb t;
  t.db().exec("update SMRX set theYJ='' where ID=1");
  t.session().readSettings();
  ASSERT_FALSE(t.session().settings.theYJ);
  const master::GridLayout g = master::gridLayout(master::articles(), t.session().settings);
  EXPECT_TRUE(g.hidden.contains(QStringLiteral("库存预警")));

  master::Record r{{"物品分类", "办公用品"}, {"物品编码", "1"}, {"物品名称", "纸"},
                   {"规格", "A4"},           {"单位", "包"},    {"单价", "12"}};
  ASSERT_FALSE(master::MaintenanceLogic(master::articles(), t.session()).saveNew(r).check.failed());
  EXPECT_EQ(fieldText(t.db().scalar("select theYJ||'/'||YJMin||'/'||YJMax from UArticle")),
            "否/1/99");
}

}  // namespace
}  // namespace rx
