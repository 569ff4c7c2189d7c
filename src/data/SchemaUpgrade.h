// Bringing a database of an older layout up to the current one (myUpdate), and rebuilding the
// permission catalogue SMenu from the main menu (UpMenu). Both are maintenance operations run on
// demand (rongxi --upgrade-db, rongxi --rebuild-menu) with no screen open; each is one
// transaction, tests before it adds, and reports what it changed, so a second run changes nothing.
#pragma once

#include <QString>
#include <QStringList>

#include "data/Db.h"
#include "data/MenuTable.h"
#include "data/Schema.h"

namespace rx {

class SchemaUpgrade {
 public:
  explicit SchemaUpgrade(Db& db);

  // Adds every table, column and index of the declarations (Schema.h) that the database lacks,
  // each as a new database has it; fills the new columns of existing rows with their defaults (or
  // with what an older program's rows meant, where that differs) and seeds the document titles
  // into a new SDJ. A unique index the rows do not allow is left out and the repeated values are
  // named. Returns one line per change or finding.
  QStringList myUpdate();
  // Rebuilds SMenu from the main menu ("000" ... "418"), each entry under its own number. Leaves
  // the table alone when it already holds exactly the catalogue; rights (SLevel) are never
  // touched, and keep naming the same entries. Returns one line per change.
  QStringList UpMenu(const std::vector<menu::TopMenu>& menus = menu::mainMenu());

  // Creates table T with only its key. T must be a table the program declares.
  void NewTable(const QString& table);
  // Adds column F to table T unless the table's name list already holds "F|", and writes the
  // default into every existing row. The type is written the old way ("INT", "MONEY", "BIT",
  // "VARCHAR(n) WITH COMP") and only checked: the column is made as declared, so it is the same
  // column a new database has. True when the column was added.
  bool NewField(const QString& table, const QString& column, const QString& type,
                const QString& defaultText);
  // Seeds one document title unless that (table, title) pair is there. True when inserted.
  bool mySaveDJ(const QString& table, const QString& title);
  void mySaveMenu(const QString& mnum, const QString& mname);

  // The engine's column type for an old type text: INT and BIT → INTEGER, MONEY → REAL,
  // VARCHAR(n) WITH COMP → TEXT COLLATE NOCASE (text compares ignore ASCII case). Throws
  // std::invalid_argument for anything else.
  static QString engineType(const QString& oldType);
  // "a|b|c|": every name followed by a vertical bar.
  static QString nameListText(const QStringList& names);
  // The name followed by "|" occurs in the list text (so a longer name ending in it also counts).
  // SQLite identifiers ignore case, so the test does too.
  static bool inNameList(const QString& listText, const QString& name);

 private:
  // On a server: the column types and checks an older program's database lacks (exact text for
  // the password hash, the date form checked on every date column).
  void serverColumnTypes();
  void refreshPlannerStatistics();
  // Adds a declared column to table; existingRows, when not empty, is written into every row.
  // existingRowsFrom, when not empty, is an expression over the row written into every row.
  void addColumn(const schema::Column& c, const QString& table, const QString& existingRows,
                 const QString& existingRowsFrom = {});
  void addIndexes();
  bool isUniqueIndex(const QString& name);

  QStringList changes_;
  Db& db_;
};

}  // namespace rx
