// The menu numbers are the keys of every saved right: they must never move.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/MenuTable.h"
#include "data/Passwords.h"
#include "data/SchemaUpgrade.h"
#include "support/TestDb.h"

namespace rx {
namespace {

struct Numbered {
  const char* mnum;
  const char* caption;
  const char* screen;
};

// Every number the menu has ever given, with the entry it names. Databases hold rights under
// these numbers: an entry may be added (with a number of its own) or taken out (its number then
// goes to the retired list), but no number here may come to name anything else.
const Numbered kGiven[] = {
    {"000", "用户管理 &U", "TfrmUser"},
    {"001", "修改密码 &S", "TfrmChangePass"},
    {"002", "-", ""},
    {"003", "数据备份 &B", "TfrmBackup"},
    {"004", "数据恢复 &R", "TfrmRecover"},
    {"005", "-", ""},
    {"006", "更换背景 &J", "TfrmBImage"},
    {"007", "-", ""},
    {"008", "退出 &X", ""},
    {"100", "物品申请单 &1", "TfrmSQ_In"},
    {"101", "-", ""},
    {"102", "采购入库单 &2", "TfrmIN_CG"},
    {"103", "-", ""},
    {"104", "领用出库单 &3", "TfrmOut_LY"},
    {"105", "借用出库单 &4", "TfrmOut_JC"},
    {"106", "-", ""},
    {"107", "归还入库单 &5", "TfrmIn_GH"},
    {"108", "-", ""},
    {"109", "物品调拨单 &6", "TfrmDB_In"},
    {"110", "-", ""},
    {"111", "报损出库单 &7", "TfrmOut_BS"},
    {"112", "报溢入库单 &8", "TfrmIn_BY"},
    {"113", "盘点单 &9", "TfrmPD_In"},
    {"200", "库存物品一览表 &K", "TfrmWare_Q"},
    {"201", "采购物品一览表 &C", "TfrmYLB_CG"},
    {"202", "领用物品一览表 &L", "TfrmYLB_LY"},
    {"203", "借用物品一览表 &J", "TfrmYLB_JC"},
    {"204", "报损物品一览表 &S", "TfrmYLB_BS"},
    {"205", "报溢物品一览表 &Y", "TfrmYLB_BY"},
    {"206", "-", ""},
    {"207", "物品申请查询 &1", "TfrmSQ_Q"},
    {"208", "采购入库查询 &2", "TfrmIn_CG_Q"},
    {"209", "领用出库查询 &3", "TfrmOut_LY_Q"},
    {"210", "借用出库查询 &4", "TfrmOut_JC_Q"},
    {"211", "归还入库查询 &5", "TfrmIn_GH_Q"},
    {"212", "物品调拨查询 &6", "TfrmDB_Q"},
    {"213", "报损出库查询 &7", "TfrmOut_BS_Q"},
    {"214", "报溢入库查询 &8", "TfrmIn_BY_Q"},
    {"215", "盘点查询 &9", "TfrmPD_Q"},
    {"300", "采购入库统计 &C", "TfrmTJ_CG"},
    {"301", "领用出库统计 &L", "TfrmTJ_LY"},
    {"302", "借用出库统计 &J", "TfrmTJ_JY"},
    {"303", "报损出库统计 &S", "TfrmTJ_BS"},
    {"304", "报溢入库统计 &Y", "TfrmTJ_BY"},
    {"305", "收发存汇总表 &H", "TfrmSFC"},
    {"310", "-", ""},
    {"311", "月末结账 &M", "TfrmMonthClose"},
    {"312", "反结账 &F", "TfrmMonthReopen"},
    {"400", "单位设置 &D", "TfrmDept"},
    {"401", "部门设置 &U", "TfrmDepartment"},
    {"402", "-", ""},
    {"403", "人员管理 &P", "TfrmPerson"},
    {"404", "人员查询 &R", "TfrmP_Q"},
    {"405", "人员导入 &Y", "TfrmIn_P"},
    {"406", "-", ""},
    {"407", "仓库设置 &S", "TfrmStorage"},
    {"408", "物品分类 &T", "TfrmAType"},
    {"409", "-", ""},
    {"410", "物品管理 &A", "TfrmArticle_M"},
    {"411", "物品查询 &W", "TfrmArticle_Q"},
    {"412", "物品导入 &D", "TfrmIn_A"},
    {"413", "-", ""},
    {"414", "供应商管理 &B", "TfrmMerchant"},
    {"415", "供应商查询 &H", "TfrmM_Q"},
    {"416", "供应商导入 &G", "TfrmIn_G"},
    {"417", "-", ""},
    {"418", "默认项设置 &M", "TfrmMRX"},
    // The help menu carries no rights; its numbers name its entries for the toolbar.
    {"500", "帮助 &H", ""},
    {"501", "-", ""},
    {"502", "榕溪网站 &W", ""},
    {"503", "-", ""},
    {"504", "关于 &A", "TfrmAbout"},
};

bool retired(const QString& mnum) {
  const auto& r = menu::retiredNumbers();
  return std::find(r.begin(), r.end(), mnum) != r.end();
}

TEST(MenuTable, GivenNumbersKeepTheirEntries) {
  for (const Numbered& g : kGiven) {
    const QString mnum = QString::fromLatin1(g.mnum);
    const auto place = menu::placeOf(mnum);
    if (retired(mnum)) {
      EXPECT_FALSE(place) << g.mnum << " is retired but names an entry again";
      continue;
    }
    ASSERT_TRUE(place) << g.mnum << " disappeared: list it among the retired numbers";
    const menu::Entry* e = menu::entryAt(place->menu, place->pos);
    EXPECT_EQ(e->caption, QString::fromUtf8(g.caption)) << g.mnum;
    EXPECT_EQ(e->screen, QString::fromUtf8(g.screen)) << g.mnum;
  }
}

TEST(MenuTable, EveryEntryHasANumberOfItsOwn) {
  std::set<QString> given;
  for (const Numbered& g : kGiven) given.insert(QString::fromLatin1(g.mnum));
  std::set<QString> seen;
  for (const menu::TopMenu& top : menu::mainMenu())
    for (const menu::Entry& e : top.entries) {
      const std::string name = e.mnum.toStdString() + " " + e.caption.toStdString();
      // Three digits: the width of the number column in SMenu and SLevel.
      EXPECT_EQ(e.mnum.size(), 3) << name;
      for (QChar c : e.mnum) EXPECT_TRUE(c.isDigit()) << name;
      EXPECT_TRUE(seen.insert(e.mnum).second) << name << ": the number is given twice";
      EXPECT_FALSE(retired(e.mnum)) << name << ": a retired number is never given again";
      // A number not yet listed above is a new entry's: add it to the list with its entry.
      EXPECT_TRUE(given.count(e.mnum)) << name << ": list the new number in kGiven";
    }
  for (const QString& r : menu::retiredNumbers())
    EXPECT_TRUE(given.count(r)) << r.toStdString() << " was never given";
  for (const menu::ToolButton& t : menu::toolbar())
    EXPECT_TRUE(menu::placeOf(t.mnum)) << t.objectName.toStdString();
}

// A copy of the menu with a new document entry and a separator amid 物品 (each under the next
// free number of that menu), and an entry of 统计 moved to the menu's end.
std::vector<menu::TopMenu> menuWithAnInsertedEntry() {
  std::vector<menu::TopMenu> m = menu::mainMenu();
  auto& articles = m[1].entries;
  const auto at = articles.begin() + menu::placeOf("102")->pos + 1;
  menu::Entry count{"190", "物品核对单 &0", "TfrmHD_In", "物品核对单", menu::Kind::Modal, true,
                    false};
  menu::Entry line{"191", "-", {}, {}, menu::Kind::Separator, false, false};
  articles.insert(at, {line, count});
  auto& stats = m[3].entries;
  std::rotate(stats.begin() + 1, stats.begin() + 2, stats.end());
  return m;
}

TEST(MenuTable, InsertingOrMovingAnEntryChangesNoNumber) {
  const std::vector<menu::TopMenu> changed = menuWithAnInsertedEntry();
  std::map<QString, QString> before, after;
  for (const menu::CatalogueRow& r : menu::catalogue()) before[r.mnum] = r.mname;
  for (const menu::CatalogueRow& r : menu::catalogue(changed)) after[r.mnum] = r.mname;
  EXPECT_EQ(after.size(), before.size() + 2);
  for (const auto& [mnum, name] : before) EXPECT_EQ(after[mnum], name) << mnum.toStdString();
  EXPECT_EQ(after["190"], "物品核对单 ");
  EXPECT_EQ(after["191"], "-");

  // The rebuilt catalogue keeps every number on its entry, and the saved rights still name the
  // same screens.
  test::TestDb t;
  Db& db = t.db();
  db.exec("insert into SUser(UName, UPass) values(?, ?)", {"张三", hashPassword("x")});
  const qint64 id = db.lastInsertId();
  const QStringList rights{"104", "105", "112", "301", "304"};
  for (const QString& r : rights) db.exec("insert into SLevel(UID, MNum) values(?, ?)", {id, r});
  EXPECT_EQ(SchemaUpgrade(db).UpMenu(changed),
            QStringList({QString("SMenu：删除 %1 行，按主菜单写入 %2 行（000 至 418）")
                             .arg(menu::catalogue().size())
                             .arg(menu::catalogue().size() + 2)}));
  const ResultSet rs = db.query("select MNum, MName from SMenu");
  ASSERT_EQ(rs.size(), static_cast<int>(menu::catalogue().size()) + 2);
  for (int i = 0; i < rs.size(); ++i)
    EXPECT_EQ(after[rs.text(i, "MNum")], rs.text(i, "MName")) << i;
  const ResultSet held = db.query("select MNum from SLevel where UID=? order by MNum", {id});
  ASSERT_EQ(held.size(), rights.size());
  for (int i = 0; i < held.size(); ++i) {
    const QString mnum = held.text(i, "MNum");
    EXPECT_EQ(mnum, rights[i]);
    const auto was = menu::placeOf(mnum), is = menu::placeOf(mnum, changed);
    ASSERT_TRUE(was && is) << mnum.toStdString();
    EXPECT_EQ(changed[is->menu].entries[is->pos].screen, menu::entryAt(was->menu, was->pos)->screen)
        << mnum.toStdString();
  }
}

}  // namespace
}  // namespace rx
