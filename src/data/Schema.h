// Every table, column and index of the database, declared once as data. Creating a database,
// upgrading an old one and the schema test all read these declarations.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/Engine.h"

namespace rx::schema {

enum class Type {
  Key,     // integer identity that never reuses a number
  Ref,     // the ID of a row of another table
  Int,     // whole number
  Text,    // text; width is the most characters the program writes (0: up to 255)
  Hash,    // a password hash: text compared exactly, never ignoring case
  Date,    // text yyyy-mm-dd, so text order is date order
  Qty,     // quantity, may have a fractional part
  Amount,  // unit price
  Money,   // ledger quantity / file size
  YesNo,   // 1 or 0
  Flag,    // soft-deletion flag, 0 or 1
};

struct Column {
  QString name;
  Type type;
  int width = 0;
  // What the rows of an older database get when the upgrade adds the column, where those rows
  // stand for something other than the column's default; empty: the default.
  QString existingRows{};
  // The same as an expression over the row's own columns (and other tables), where each older
  // row stands for something of its own; run after the columns before it are filled.
  QString existingRowsFrom{};
};

struct Table {
  QString name;
  std::vector<Column> columns;
  const Column* find(const QString& column) const;
};

struct Index {
  QString name;
  QString table;
  QString columns;  // comma-separated
  bool unique;
  const char* why;  // the statements that need it
};

const std::vector<Table>& tables();
const Table* findTable(const QString& name);

// The most characters a text column takes: its declared width, else the 255 every text column
// has. 0 for a column that is not text (or not declared). Boxes and grid cells that fill a
// column stop there, and the saves refuse a longer value rather than cut it.
int textWidth(const QString& table, const QString& column);
// The refusal of a value longer than its column: "<name> 不能超过 <width> 个字！请重新录入！".
QString tooLongMessage(const QString& name, int width);
const std::vector<Index>& indexes();

// The longest text a text column takes: its declared width, else 255 (the width of a text column
// declared without one), so a value too long is stopped before it reaches the engine.
int maxTextLength(const QString& table, const QString& column);

// The engine's column definition for a column, e.g. "YJMin INTEGER DEFAULT 0". On a server text
// is citext (its = and LIKE ignore case as the file's NOCASE text does) ordered by code point as
// the file orders it, and the key an identity column.
QString columnDefinition(const Column& c, Engine engine = Engine::File);
// The server's check on a date column: empty, or a yyyy-mm-dd date (a time of day may follow, as
// older data holds it). The server names it <table>_<column>_check.
QString dateCheck(const QString& column);
// The form of a non-empty date value, as a regular expression both engines' syntaxes read alike.
QString datePattern();
QString createTableSql(const Table& t, Engine engine = Engine::File);
QString createIndexSql(const Index& i);

// The header and line tables of the document kinds. Each kind declares its own two tables in its
// module (documents/kinds) and contributes them here at start-up; every reader of the schema (a
// new database, the upgrade, the tests) sees them among the other tables.
struct DocumentTables {
  int order = 0;  // the kind's place in the menus: the order of the tables and of the list below
  Table header;
  Table lines;
  std::vector<Index> indexes;
};
// Called from a static initialiser: keeps the tables until the schema is first read.
bool contributeDocumentTables(DocumentTables tables);
// A document header or line table: the columns every one has, then the kind's own.
Table documentHeader(const QString& name, std::vector<Column> extra);
Table documentLines(const QString& name, std::vector<Column> extra);
// The indexes every document kind's two tables have: by number, by day and date, by article.
std::vector<Index> documentIndexes(const QString& headerTable);

// The header tables of the contributed document kinds, in the order of the menus.
const QStringList& documentHeaderTables();

}  // namespace rx::schema
