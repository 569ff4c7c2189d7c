// The main menu, declared once. The frame builds its menus and toolbar from it, the permission
// catalogue (SMenu) is rebuilt from it, the login unlocks entries by it, and a new database gives
// its administrator a right for every catalogued entry.
#pragma once

#include <QString>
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
  int menu;  // the entry whose handler the button shares
  int pos;
};

const std::vector<TopMenu>& mainMenu();
const std::vector<ToolButton>& toolbar();

// "1" + "02": the first digit is the top-level menu, the next two the entry within it.
QString menuNumber(int menu, int pos);
// Parses a menu number into its positions; false when it is not three digits.
bool parseMenuNumber(const QString& mnum, int* menu, int* pos);
// The catalogue name of a caption: cut after the first blank when that blank stands beyond the
// third byte of the caption's GBK form (so the accelerator part goes); "-" stays "-".
QString catalogueName(const QString& caption);

struct CatalogueRow {
  QString mnum;
  QString mname;
};
// Every entry of the catalogued menus, separators included, in menu order: "000" ... "418".
std::vector<CatalogueRow> catalogue();

// The entry a menu number names, or nullptr (rights left from an older menu layout).
const Entry* entryAt(int menu, int pos);
// The entry that opens a screen class, or nullptr for a class the menu does not open.
const Entry* entryOf(const QString& screenClass);

}  // namespace rx::menu
