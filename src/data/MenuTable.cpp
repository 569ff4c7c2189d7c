#include "data/MenuTable.h"

#include <QStringEncoder>

namespace rx::menu {

namespace {

constexpr bool kGated = true;  // the handler does nothing while the entry is hidden

Entry entry(const char* mnum, const char* caption, const char* screen, const char* title, Kind kind,
            bool gated = false) {
  return Entry{QString::fromLatin1(mnum),
               QString::fromUtf8(caption),
               QString::fromUtf8(screen),
               QString::fromUtf8(title),
               kind,
               gated,
               false};
}
Entry sep(const char* mnum) { return entry(mnum, "-", "", "", Kind::Separator); }
Entry child(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated = false) {
  return entry(mnum, caption, screen, title, Kind::Child, gated);
}
Entry modal(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated = false) {
  return entry(mnum, caption, screen, title, Kind::Modal, gated);
}
// Shown to every user, right or not.
Entry always(Entry e) {
  e.alwaysVisible = true;
  return e;
}

// Each entry's number is its own: a new entry takes a number never used before (the next free
// one of its menu's hundred, e.g. 113 in 物品, wherever it stands in the menu), and the number of
// an entry taken out moves to retiredNumbers(). Numbers never follow positions.
std::vector<TopMenu> build() {
  // clang-format off
  return {
      {QStringLiteral("文件【&F】"), true, {
          child("000", "用户管理 &U",        "TfrmUser",       "用户管理"),
          modal("001", "修改密码 &S",        "TfrmChangePass", "修改密码"),
          sep  ("002"),
          modal("003", "数据备份 &B",        "TfrmBackup",     "数据备份"),
          modal("004", "数据恢复 &R",        "TfrmRecover",    "数据恢复"),
          sep  ("005"),
          modal("006", "更换背景 &J",        "TfrmBImage",     "更换背景"),
          sep  ("007"),
          always(entry("008", "退出 &X", "", "", Kind::Exit)),
      }},
      {QStringLiteral("物品【&A】"), true, {
          modal("100", "物品申请单 &1",      "TfrmSQ_In",      "物品申请单", kGated),
          sep  ("101"),
          modal("102", "采购入库单 &2",      "TfrmIN_CG",      "采购入库单", kGated),
          sep  ("103"),
          modal("104", "领用出库单 &3",      "TfrmOut_LY",     "领用出库单", kGated),
          modal("105", "借用出库单 &4",      "TfrmOut_JC",     "借用出库单", kGated),
          sep  ("106"),
          modal("107", "归还入库单 &5",      "TfrmIn_GH",      "归还入库单", kGated),
          sep  ("108"),
          modal("109", "物品调拨单 &6",      "TfrmDB_In",      "物品调拨单", kGated),
          sep  ("110"),
          modal("111", "报损出库单 &7",      "TfrmOut_BS",     "报损出库单", kGated),
          modal("112", "报溢入库单 &8",      "TfrmIn_BY",      "报溢入库单", kGated),
      }},
      {QStringLiteral("查询【&Q】"), true, {
          child("200", "库存物品一览表 &K",  "TfrmWare_Q",     "库存物品一览表", kGated),
          child("201", "采购物品一览表 &C",  "TfrmYLB_CG",     "采购物品一览表"),
          child("202", "领用物品一览表 &L",  "TfrmYLB_LY",     "领用物品一览表"),
          child("203", "借用物品一览表 &J",  "TfrmYLB_JC",     "借用物品一览表"),
          child("204", "报损物品一览表 &S",  "TfrmYLB_BS",     "报损物品一览表"),
          child("205", "报溢物品一览表 &Y",  "TfrmYLB_BY",     "报溢一览表"),
          sep  ("206"),
          child("207", "物品申请查询 &1",    "TfrmSQ_Q",       "物品申请查询", kGated),
          child("208", "采购入库查询 &2",    "TfrmIn_CG_Q",    "采购入库查询"),
          child("209", "领用出库查询 &3",    "TfrmOut_LY_Q",   "领用出库查询"),
          child("210", "借用出库查询 &4",    "TfrmOut_JC_Q",   "借用出库查询"),
          child("211", "归还入库查询 &5",    "TfrmIn_GH_Q",    "归还入库单查询"),
          child("212", "物品调拨查询 &6",    "TfrmDB_Q",       "物品调拨查询"),
          child("213", "报损出库查询 &7",    "TfrmOut_BS_Q",   "报损单查询"),
          child("214", "报溢入库查询 &8",    "TfrmIn_BY_Q",    "报溢入库查询"),
      }},
      {QStringLiteral("统计【&S】"), true, {
          child("300", "采购入库统计 &C",    "TfrmTJ_CG",      "采购统计"),
          child("301", "领用出库统计 &L",    "TfrmTJ_LY",      "领用统计"),
          child("302", "借用出库统计 &J",    "TfrmTJ_JY",      "借用统计"),
          child("303", "报损出库统计 &S",    "TfrmTJ_BS",      "报损统计"),
          child("304", "报溢入库统计 &Y",    "TfrmTJ_BY",      "报溢统计"),
      }},
      {QStringLiteral("基础设置【&B】"), true, {
          modal("400", "单位设置 &D",        "TfrmDept",       "单位设置"),
          child("401", "部门设置 &U",        "TfrmDepartment", "部门管理"),
          sep  ("402"),
          child("403", "人员管理 &P",        "TfrmPerson",     "人员管理"),
          child("404", "人员查询 &R",        "TfrmP_Q",        "人员查询"),
          modal("405", "人员导入 &Y",        "TfrmIn_P",       "人员导入"),
          sep  ("406"),
          child("407", "仓库设置 &S",        "TfrmStorage",    "仓库设置"),
          child("408", "物品分类 &T",        "TfrmAType",      "物品分类管理"),
          sep  ("409"),
          child("410", "物品管理 &A",        "TfrmArticle_M",  "物品管理"),
          child("411", "物品查询 &W",        "TfrmArticle_Q",  "物品查询"),
          modal("412", "物品导入 &D",        "TfrmIn_A",       "物品导入"),
          sep  ("413"),
          child("414", "供应商管理 &B",      "TfrmMerchant",   "供应商管理"),
          child("415", "供应商查询 &H",      "TfrmM_Q",        "供应商查询"),
          modal("416", "供应商导入 &G",      "TfrmIn_G",       "供应商导入"),
          sep  ("417"),
          modal("418", "默认项设置 &M",      "TfrmMRX",        "默认项设置"),
      }},
      // Carries no rights: its numbers only name the entries (the toolbar's 帮助 button).
      {QStringLiteral("帮助【&H】"), false, {
          always(entry("500", "帮助 &H",     "",               "",     Kind::Help)),
          always(sep  ("501")),
          always(entry("502", "榕溪网站 &W", "",               "",     Kind::Website)),
          always(sep  ("503")),
          always(modal("504", "关于 &A",     "TfrmAbout",      "关于")),
      }},
  };
  // clang-format on
}

}  // namespace

const std::vector<TopMenu>& mainMenu() {
  static const std::vector<TopMenu> m = build();
  return m;
}

const std::vector<ToolButton>& toolbar() {
  static const std::vector<ToolButton> t{
      {QStringLiteral("SpeedButton7"), QStringLiteral("申请单"), QStringLiteral("100")},
      {QStringLiteral("SpeedButton6"), QStringLiteral("采购单"), QStringLiteral("102")},
      {QStringLiteral("SpeedButton5"), QStringLiteral("领用单"), QStringLiteral("104")},
      {QStringLiteral("SpeedButton4"), QStringLiteral("借用单"), QStringLiteral("105")},
      {QStringLiteral("SpeedButton3"), QStringLiteral("归还单"), QStringLiteral("107")},
      {QStringLiteral("SpeedButton2"), QStringLiteral("调拨单"), QStringLiteral("109")},
      {QStringLiteral("SpeedButton1"), QStringLiteral("报损单"), QStringLiteral("111")},
      {QStringLiteral("SpeedButton8"), QStringLiteral("报溢单"), QStringLiteral("112")},
      {QStringLiteral("SpeedButton10"), QStringLiteral("库存物品"), QStringLiteral("200")},
      {QStringLiteral("SpeedButton11"), QStringLiteral("帮助"), QStringLiteral("500")},
      {QStringLiteral("SpeedButton12"), QStringLiteral("退出"), QStringLiteral("008")},
  };
  return t;
}

const std::vector<QString>& retiredNumbers() {
  static const std::vector<QString> none;
  return none;
}

std::optional<Place> placeOf(const QString& mnum, const std::vector<TopMenu>& menus) {
  if (mnum.isEmpty()) return std::nullopt;
  for (int i = 0; i < static_cast<int>(menus.size()); ++i)
    for (int j = 0; j < static_cast<int>(menus[i].entries.size()); ++j)
      if (menus[i].entries[j].mnum == mnum) return Place{i, j};
  return std::nullopt;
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

std::vector<CatalogueRow> catalogue(const std::vector<TopMenu>& menus) {
  std::vector<CatalogueRow> rows;
  for (const TopMenu& top : menus) {
    if (!top.catalogued) continue;
    for (const Entry& e : top.entries) rows.push_back({e.mnum, catalogueName(e.caption)});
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
