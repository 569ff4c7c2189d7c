#include "data/MenuTable.h"

#include <QStringEncoder>

namespace rx::menu {

namespace {

Entry sep() { return Entry{QStringLiteral("-"), {}, {}, Kind::Separator, false, false}; }
Entry child(const char* caption, const char* screen, const char* title, bool gated = false) {
  return Entry{QString::fromUtf8(caption),
               QString::fromUtf8(screen),
               QString::fromUtf8(title),
               Kind::Child,
               gated,
               false};
}
Entry modal(const char* caption, const char* screen, const char* title, bool gated = false) {
  return Entry{QString::fromUtf8(caption),
               QString::fromUtf8(screen),
               QString::fromUtf8(title),
               Kind::Modal,
               gated,
               false};
}

std::vector<TopMenu> build() {
  std::vector<TopMenu> m;
  m.push_back({QStringLiteral("文件【&F】"),
               true,
               {child("用户管理 &U", "TfrmUser", "用户管理"),
                modal("修改密码 &S", "TfrmChangePass", "修改密码"), sep(),
                modal("数据备份 &B", "TfrmBackup", "数据备份"),
                modal("数据恢复 &R", "TfrmRecover", "数据恢复"), sep(),
                modal("更换背景 &J", "TfrmBImage", "更换背景"), sep(),
                Entry{QStringLiteral("退出 &X"), {}, {}, Kind::Exit, false, true}}});
  m.push_back({QStringLiteral("物品【&A】"),
               true,
               {modal("物品申请单 &1", "TfrmSQ_In", "物品申请单", true), sep(),
                modal("采购入库单 &2", "TfrmIN_CG", "采购入库单", true), sep(),
                modal("领用出库单 &3", "TfrmOut_LY", "领用出库单", true),
                modal("借用出库单 &4", "TfrmOut_JC", "借用出库单", true), sep(),
                modal("归还入库单 &5", "TfrmIn_GH", "归还入库单", true), sep(),
                modal("物品调拨单 &6", "TfrmDB_In", "物品调拨单", true), sep(),
                modal("报损出库单 &7", "TfrmOut_BS", "报损出库单", true),
                modal("报溢入库单 &8", "TfrmIn_BY", "报溢入库单", true)}});
  m.push_back({QStringLiteral("查询【&Q】"),
               true,
               {child("库存物品一览表 &K", "TfrmWare_Q", "库存物品一览表", true),
                child("采购物品一览表 &C", "TfrmYLB_CG", "采购物品一览表"),
                child("领用物品一览表 &L", "TfrmYLB_LY", "领用物品一览表"),
                child("借用物品一览表 &J", "TfrmYLB_JC", "借用物品一览表"),
                child("报损物品一览表 &S", "TfrmYLB_BS", "报损物品一览表"),
                child("报溢物品一览表 &Y", "TfrmYLB_BY", "报溢一览表"), sep(),
                child("物品申请查询 &1", "TfrmSQ_Q", "物品申请查询", true),
                child("采购入库查询 &2", "TfrmIn_CG_Q", "采购入库查询"),
                child("领用出库查询 &3", "TfrmOut_LY_Q", "领用出库查询"),
                child("借用出库查询 &4", "TfrmOut_JC_Q", "借用出库查询"),
                child("归还入库查询 &5", "TfrmIn_GH_Q", "归还入库单查询"),
                child("物品调拨查询 &6", "TfrmDB_Q", "物品调拨查询"),
                child("报损出库查询 &7", "TfrmOut_BS_Q", "报损单查询"),
                child("报溢入库查询 &8", "TfrmIn_BY_Q", "报溢入库查询")}});
  m.push_back({QStringLiteral("统计【&S】"),
               true,
               {child("采购入库统计 &C", "TfrmTJ_CG", "采购统计"),
                child("领用出库统计 &L", "TfrmTJ_LY", "领用统计"),
                child("借用出库统计 &J", "TfrmTJ_JY", "借用统计"),
                child("报损出库统计 &S", "TfrmTJ_BS", "报损统计"),
                child("报溢入库统计 &Y", "TfrmTJ_BY", "报溢统计")}});
  m.push_back(
      {QStringLiteral("基础设置【&B】"),
       true,
       {modal("单位设置 &D", "TfrmDept", "单位设置"),
        child("部门设置 &U", "TfrmDepartment", "部门管理"), sep(),
        child("人员管理 &P", "TfrmPerson", "人员管理"), child("人员查询 &R", "TfrmP_Q", "人员查询"),
        modal("人员导入 &Y", "TfrmIn_P", "人员导入"), sep(),
        child("仓库设置 &S", "TfrmStorage", "仓库设置"),
        child("物品分类 &T", "TfrmAType", "物品分类管理"), sep(),
        child("物品管理 &A", "TfrmArticle_M", "物品管理"),
        child("物品查询 &W", "TfrmArticle_Q", "物品查询"),
        modal("物品导入 &D", "TfrmIn_A", "物品导入"), sep(),
        child("供应商管理 &B", "TfrmMerchant", "供应商管理"),
        child("供应商查询 &H", "TfrmM_Q", "供应商查询"),
        modal("供应商导入 &G", "TfrmIn_G", "供应商导入"), sep(),
        modal("默认项设置 &M", "TfrmMRX", "默认项设置")}});
  m.push_back({QStringLiteral("帮助【&H】"),
               false,
               {Entry{QStringLiteral("帮助 &H"), {}, {}, Kind::Help, false, true},
                Entry{QStringLiteral("-"), {}, {}, Kind::Separator, false, true},
                Entry{QStringLiteral("榕溪网站 &W"), {}, {}, Kind::Website, false, true},
                Entry{QStringLiteral("-"), {}, {}, Kind::Separator, false, true},
                Entry{QStringLiteral("关于 &A"), QStringLiteral("TfrmAbout"),
                      QStringLiteral("关于"), Kind::Modal, false, true}}});
  return m;
}

}  // namespace

const std::vector<TopMenu>& mainMenu() {
  static const std::vector<TopMenu> m = build();
  return m;
}

const std::vector<ToolButton>& toolbar() {
  static const std::vector<ToolButton> t{
      {QStringLiteral("SpeedButton7"), QStringLiteral("申请单"), 1, 0},
      {QStringLiteral("SpeedButton6"), QStringLiteral("采购单"), 1, 2},
      {QStringLiteral("SpeedButton5"), QStringLiteral("领用单"), 1, 4},
      {QStringLiteral("SpeedButton4"), QStringLiteral("借用单"), 1, 5},
      {QStringLiteral("SpeedButton3"), QStringLiteral("归还单"), 1, 7},
      {QStringLiteral("SpeedButton2"), QStringLiteral("调拨单"), 1, 9},
      {QStringLiteral("SpeedButton1"), QStringLiteral("报损单"), 1, 11},
      {QStringLiteral("SpeedButton8"), QStringLiteral("报溢单"), 1, 12},
      {QStringLiteral("SpeedButton10"), QStringLiteral("库存物品"), 2, 0},
      {QStringLiteral("SpeedButton11"), QStringLiteral("帮助"), 5, 0},
      {QStringLiteral("SpeedButton12"), QStringLiteral("退出"), 0, 8},
  };
  return t;
}

QString menuNumber(int menu, int pos) {
  return QString::number(menu) + QStringLiteral("%1").arg(pos, 2, 10, QLatin1Char('0'));
}

bool parseMenuNumber(const QString& mnum, int* menu, int* pos) {
  if (mnum.size() != 3) return false;
  for (QChar c : mnum)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  *menu = mnum.left(1).toInt();
  *pos = mnum.mid(1).toInt();
  return true;
}

QString catalogueName(const QString& caption) {
  const int blank = caption.indexOf(QLatin1Char(' '));
  if (blank < 0) return caption;
  QStringEncoder gbk("GBK");
  const QByteArray before = gbk.encode(caption.left(blank));
  // The blank's byte position in the GBK text: every caption with a blank has Chinese before it.
  if (before.size() >= 3) return caption.left(blank + 1);
  return caption;
}

std::vector<CatalogueRow> catalogue() {
  std::vector<CatalogueRow> rows;
  const auto& m = mainMenu();
  for (int i = 0; i < static_cast<int>(m.size()) - 1 && i < 10; ++i) {
    if (!m[i].catalogued) continue;
    for (int j = 0; j < static_cast<int>(m[i].entries.size()); ++j)
      rows.push_back({menuNumber(i, j), catalogueName(m[i].entries[j].caption)});
  }
  return rows;
}

const Entry* entryAt(int menu, int pos) {
  const auto& m = mainMenu();
  if (menu < 0 || menu >= static_cast<int>(m.size())) return nullptr;
  if (pos < 0 || pos >= static_cast<int>(m[menu].entries.size())) return nullptr;
  return &m[menu].entries[pos];
}

const Entry* entryOf(const QString& screenClass) {
  if (screenClass.isEmpty()) return nullptr;
  for (const TopMenu& top : mainMenu())
    for (const Entry& e : top.entries)
      if (e.screen == screenClass) return &e;
  return nullptr;
}

}  // namespace rx::menu
