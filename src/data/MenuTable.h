// The main menu, declared once. The frame builds its menus and toolbar from it, the permission
// catalogue (SMenu) is rebuilt from it, the login unlocks entries by it, and a new database gives
// its administrator a right for every catalogued entry.
//
// Every entry carries its own menu number, the key of its right in SMenu and SLevel. A number is
// written once and never changes or goes to another entry: rights saved by any earlier version
// keep naming the same screens however entries are inserted, moved or taken out.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace rx::menu {

enum class Kind {
  Separator,
  Child,    // a list screen inside the frame; one at a time
  Modal,    // a dialog above the frame
  Exit,     // closes the frame (after the exit question)
  Help,     // the local help page in the browser
  Website,  // the project page in the browser
};

struct Entry {
  QString mnum;     // its permanent number, three digits (the width of SMenu.MNum and SLevel.MNum)
  QString caption;  // exactly as shown, accelerator included; "-" for a separator
  QString screen;   // class of the screen it opens, e.g. "TfrmIN_CG"
  QString title;    // that screen's caption
  Kind kind = Kind::Separator;
  bool gated = false;  // the handler does nothing while its own entry is hidden
  bool alwaysVisible = false;
};

struct TopMenu {
  QString caption;
  bool catalogued;  // the help menu carries no rights
  std::vector<Entry> entries;
};

struct ToolButton {
  QString objectName;  // SpeedButton7 ...
  QString caption;
  QString mnum;  // the entry whose handler the button shares
};

// The top menus, by what they hold.
enum class Top { File, Articles, Queries, Statistics, Basics, Help };

// Entries and toolbar buttons that modules above the data layer add (a document kind: its entry
// screen in 物品 and its register in 查询, its toolbar button). Called from a static initialiser;
// the entry keeps its own number and stands at `position` of its menu (the positions of the
// menu's own entries are their places in its table), so the menus never depend on the order in
// which modules start.
bool contributeEntry(Top menu, int position, Entry entry);
bool contributeButton(int position, ToolButton button);

// The shapes of the entries, for the table and the contributions.
inline constexpr bool kGated = true;  // the handler does nothing while the entry is hidden
Entry separator(const char* mnum);
Entry child(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated = false);
Entry modal(const char* mnum, const char* caption, const char* screen, const char* title,
            bool gated = false);

const std::vector<TopMenu>& mainMenu();
const std::vector<ToolButton>& toolbar();
// The numbers of entries taken out of the menu. They stay reserved: an older database may still
// hold rights under them, so no new entry may take one.
const std::vector<QString>& retiredNumbers();

struct Place {
  int menu = 0;
  int pos = 0;
};
// Where the entry of this number stands in the menus, or nothing (a number of no entry).
std::optional<Place> placeOf(const QString& mnum, const std::vector<TopMenu>& menus = mainMenu());
// The catalogue name of a caption: cut after the first blank when that blank stands beyond the
// third byte of the caption's GBK form (so the accelerator part goes); "-" stays "-".
QString catalogueName(const QString& caption);

struct CatalogueRow {
  QString mnum;
  QString mname;
};
// Every entry of the catalogued menus, separators included, in menu order, each under its own
// number: "000" ... "418" today.
std::vector<CatalogueRow> catalogue(const std::vector<TopMenu>& menus = mainMenu());

// The entry at a place in the menus, or nullptr.
const Entry* entryAt(int menu, int pos);
// The entry that opens a screen class, or nullptr for a class the menu does not open.
const Entry* entryOf(const QString& screenClass);

}  // namespace rx::menu
