/*
 * Builds the main menu and toolbar once, on first request, from the fixed table in ownMenus()
 * merged with the entries and buttons that other modules contributed earlier. Contributions
 * collect in function-local static vectors, which are constructed on first use whatever the order
 * of static initialisation. mainMenu() and toolbar() each cache their merged result in a static,
 * so a contribution made after their first call is not seen. placeOf, entryAt and entryOf search
 * the built menus linearly, and catalogue() turns the catalogued menus into SMenu rows.
 */
#include "data/MenuTable.h"

#include <QStringEncoder>
#include <algorithm>
#include <utility>

namespace rx::menu {

namespace {

// The number is read as Latin-1 and the texts as UTF-8, matching the ASCII digits and Chinese
// captions of the table; alwaysVisible starts false and only always() sets it.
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
Entry sep(const char* mnum) { return separator(mnum); }
// Shown to every user, right or not.
Entry always(Entry e) {
  // Applied to 退出 and to every entry of the 帮助 menu.
  e.alwaysVisible = true;
  return e;
}

// Each entry's number is its own: a new entry takes a number never used before (the next free
// one of its menu's hundred, e.g. 113 in 物品, wherever it stands in the menu), and the number of
// an entry taken out moves to retiredNumbers(). Numbers never follow positions.
std::vector<TopMenu> ownMenus() {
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
      // The document kinds contribute their entries.
      {QStringLiteral("物品【&A】"), true, {}},
      {QStringLiteral("查询【&Q】"), true, {
          child("200", "库存物品一览表 &K",  "TfrmWare_Q",     "库存物品一览表", kGated),
          child("201", "采购物品一览表 &C",  "TfrmYLB_CG",     "采购物品一览表"),
          child("202", "领用物品一览表 &L",  "TfrmYLB_LY",     "领用物品一览表"),
          child("203", "借用物品一览表 &J",  "TfrmYLB_JC",     "借用物品一览表"),
          child("204", "报损物品一览表 &S",  "TfrmYLB_BS",     "报损物品一览表"),
          child("205", "报溢物品一览表 &Y",  "TfrmYLB_BY",     "报溢一览表"),
          sep  ("206"),
          // 207 …: the registers of the document kinds, which contribute them.
      }},
      {QStringLiteral("统计【&S】"), true, {
          child("300", "采购入库统计 &C",    "TfrmTJ_CG",      "采购统计"),
          child("301", "领用出库统计 &L",    "TfrmTJ_LY",      "领用统计"),
          child("302", "借用出库统计 &J",    "TfrmTJ_JY",      "借用统计"),
          child("303", "报损出库统计 &S",    "TfrmTJ_BS",      "报损统计"),
          child("304", "报溢入库统计 &Y",    "TfrmTJ_BY",      "报溢统计"),
          child("305", "收发存汇总表 &H",    "TfrmSFC",        "收发存汇总表"),
          sep  ("310"),
          modal("311", "月末结账 &M",        "TfrmMonthClose", "月末结账"),
          modal("312", "反结账 &F",          "TfrmMonthReopen", "反结账"),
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

// build() matches menu against the index into ownMenus()' vector, so Top's order must follow the
// order of the top menus there.
struct ContributedEntry {
  Top menu;
  int position;
  Entry entry;
};

// Being a function-local static, it exists by the first contribution even when that comes from
// another file's static initialiser.
std::vector<ContributedEntry>& contributedEntries() {
  static std::vector<ContributedEntry> e;
  return e;
}

std::vector<std::pair<int, ToolButton>>& contributedButtons() {
  static std::vector<std::pair<int, ToolButton>> b;
  return b;
}

// An item at a position: the table's own first where a contribution takes the same position.
template <typename T>
std::vector<T> merged(std::vector<std::pair<int, T>> items) {
  // stable_sort keeps equal positions in insertion order, and callers push the table's own items
  // first. For example, own entries at 0, 1, 2 and a contribution at 1 give own 0, own 1,
  // contributed 1, own 2.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  for (auto& item : items) out.push_back(std::move(item.second));
  return out;
}

std::vector<TopMenu> build() {
  std::vector<TopMenu> menus = ownMenus();
  // Each own entry's position is its index in its menu, so a contribution's position counts
  // against that table index, not against other contributions.
  for (std::size_t m = 0; m < menus.size(); ++m) {
    std::vector<std::pair<int, Entry>> items;
    for (std::size_t i = 0; i < menus[m].entries.size(); ++i)
      items.emplace_back(static_cast<int>(i), menus[m].entries[i]);
    for (const ContributedEntry& c : contributedEntries())
      if (static_cast<std::size_t>(c.menu) == m) items.emplace_back(c.position, c.entry);
    menus[m].entries = merged(std::move(items));
  }
  return menus;
}

}  // namespace

Entry separator(const char* mnum) { return entry(mnum, "-", "", "", Kind::Separator); }
Entry child(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated) {
  return entry(mnum, caption, screen, title, Kind::Child, gated);
}
Entry modal(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated) {
  return entry(mnum, caption, screen, title, Kind::Modal, gated);
}

// It only records the entry. The true result lets it initialise a static, and the entry shows only
// if it is recorded before the first call of mainMenu().
bool contributeEntry(Top menu, int position, Entry e) {
  contributedEntries().push_back({menu, position, std::move(e)});
  return true;
}

bool contributeButton(int position, ToolButton button) {
  contributedButtons().emplace_back(position, std::move(button));
  return true;
}

// The language initialises this static once, even when first calls run concurrently. The reference
// stays valid for the program's life, so entryAt and entryOf can return pointers into it.
const std::vector<TopMenu>& mainMenu() {
  static const std::vector<TopMenu> m = build();
  return m;
}

const std::vector<ToolButton>& toolbar() {
  // The document kinds contribute theirs at 0 … 19, before these.
  static const std::vector<ToolButton> t = [] {
    // Each button names the entry whose handler it shares: 200 is 库存物品一览表, 500 is 帮助 and 008 is
    // 退出.
    std::vector<std::pair<int, ToolButton>> items{
        {20, {QStringLiteral("SpeedButton10"), QStringLiteral("库存物品"), QStringLiteral("200")}},
        {21, {QStringLiteral("SpeedButton11"), QStringLiteral("帮助"), QStringLiteral("500")}},
        {22, {QStringLiteral("SpeedButton12"), QStringLiteral("退出"), QStringLiteral("008")}},
    };
    for (const auto& b : contributedButtons()) items.push_back(b);
    return merged(std::move(items));
  }();
  return t;
}

// No entry has been taken out yet, so the list is empty; it is a static so that the returned
// reference stays valid.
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
  // For example, "用户管理 &U" has its blank at index 4, and its four Chinese characters encode as 8
  // GBK bytes, at least 3, so the result is "用户管理 " with the blank kept. A caption without a
  // blank, such as "-", comes back unchanged.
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
    // The 帮助 menu is uncatalogued, so 500 to 504 get no SMenu rows; separators in the other menus
    // do get rows, named "-".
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
  // The first entry with this class wins. Without this check, an empty class would match the
  // separators and the 退出, 帮助 and website entries, whose screens are empty.
  if (screenClass.isEmpty()) return nullptr;
  for (const TopMenu& top : mainMenu())
    for (const Entry& e : top.entries)
      if (e.screen == screenClass) return &e;
  return nullptr;
}

}  // namespace rx::menu
