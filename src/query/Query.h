// The query-screen family, declared once: registers, the stock list, summary lists, statistics and
// queries are each a descriptor of what they list and how it is narrowed, read by one logic (this
// file, no widgets) and shown by one screen base (registers/ui/QueryScreen).
//
// A statement is its select text, a fixed condition, the criteria it applies (by name, in order)
// and a tail (order by). Each criterion adds its own condition fragment with ? placeholders, and
// the values the clerk entered are bound to them, never spliced into the text.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

#include "data/Check.h"
#include "data/Db.h"
#include "data/NameSearch.h"

namespace rx::query {

// One choice of a radio-button criterion: its caption, control name and the condition fragment it
// adds (no placeholders; empty for "all").
struct Choice {
  QString caption;
  QString control;
  QString condition;
  QString label{};  // a caption shown before this button (a second set of the same group)
  // The condition measures from today: it carries this many ?s, each bound to the day the query
  // runs as yyyy-mm-dd (CriterionValue::today).
  int todayParams = 0;
  // ColumnText: the choice searches a name (data/NameSearch.h) instead of its condition.
  NameSearch names{};
};

// A control of the criteria box and the condition it adds.
struct Criterion {
  enum class Kind {
    DateRange,    // two date pickers: the condition has two ?s, from and to as yyyy-mm-dd
    Storage,      // a storage drop-down: one ?, the storage ID
    Person,       // a person drop-down: one ?, the person's name
    Text,         // a text box: one ?, bound as "contains" with LIKE's wildcards escaped
    Choice,       // radio buttons: the chosen choice's condition
    ArticleType,  // an article-type drop-down: one ?, the type's name; none chosen adds nothing
    Department,   // a department drop-down: one ?, the department's name; likewise
    List,         // a drop-down of names (list below): one ?, the chosen name, also when empty
    Order,        // a drop-down of orders: the chosen choice's condition replaces the tail (none
                  // or an empty condition keeps the statement's own order)
    ColumnText,   // a drop-down of columns and a text box: the chosen column's condition, every ?
                  // bound with the text as "contains" (write each LIKE with likeCondition()), or
                  // the name search of the choice; a typed column name that is no choice adds
                  // nothing
  };
  Kind kind = Kind::Text;
  QString name;            // key of its value ("date", "number")
  QString label;           // "采购日期：", "编号："
  QStringList controls{};  // object names of its boxes, e.g. {"DateTimePicker1", "DateTimePicker2"}
  // For Text, the fragment up to the pattern, e.g. " AND (theNum LIKE ?": the escape clause and
  // the closing bracket are added. For the others the whole fragment.
  // A Text fragment may look in several columns: the pattern is bound to each of its ?s.
  QString condition{};
  // A ticking filter has a check box (tickControl) that ticks itself when the input changes; only
  // a ticked filter adds its condition. An unticked criterion always applies.
  bool ticking = false;
  QString tickControl{};
  QString secondLabel = QStringLiteral("至：");  // between the two dates
  std::vector<Choice> choices{};
  // Text: an empty box adds nothing (instead of a pattern that drops rows whose column is NULL).
  bool skipEmpty = false;
  // List: which names it offers ("types", "departments", "persons", "storageNames", or
  // "personsOfDepartment", empty until the criterion named in dependsOn chooses a department).
  QString list{};
  QString dependsOn{};
  // Text: when names.table is set, the text searches that name as the finders do, by code,
  // initials and syllables of any reading, or as part of the name (data/NameSearch.h);
  // condition is then unused.
  NameSearch names{};
  // Choice: the buttons are not shown (the first choice always applies), or choosing one runs the
  // query at once.
  bool hidden = false;
  bool runsQuery = false;
  // A ticking filter that is ticked without a value stops the query with this message (and the
  // focus goes to its box), instead of being left out.
  QString emptyMessage{};
  int initialChoice = 0;   // Choice, Order, ColumnText: chosen at opening; -1: none
  bool startsRow = false;  // the criteria box starts a new row of boxes with this one
};

// "(column LIKE ? ESCAPE '\')": a LIKE whose pattern is bound as "contains".
QString likeCondition(const QString& column);

// One statement of a query screen.
struct Statement {
  QString select;        // "Select … FROM …"
  QString where;         // " Where (theDel=0)"; the criteria's fragments follow
  QStringList criteria;  // names of the criteria that narrow it, in order
  QString tail;          // " order by theNum DESC"
};

// A command of a grid's context menu; a separator when objectName is empty.
struct GridCommand {
  QString objectName;  // "P1"
  QString caption;     // "打印采购入库单 &P"
};

// How a list's grid looks.
struct GridLayout {
  QStringList hidden;                     // fields fetched but not shown
  QList<std::pair<QString, int>> widths;  // pixels, by field
};

// A column of the spreadsheet export: the list field that fills it and how it is written.
struct ExportColumn {
  QString field;          // the list's field; its name is the column title
  bool keepText = false;  // written as text (numbers, codes, some dates keep their form)
  double width = 0;       // titled form: width in characters (0: the sheet's default)
  QString title{};        // the column's title where it is not the field's name
};

struct ExportSpec {
  enum class Form { Plain, Titled };
  Form form = Form::Plain;
  QString caption;  // the workbook's caption ("采购表"), also its sheet's name
  QString title;    // titled form: the report title after the organisation's name
  std::vector<ExportColumn> columns;
};

struct QueryDescriptor {
  QString className;  // "TfrmIn_CG_Q"
  QString caption;    // "采购入库查询"
  QString groupCaption = QStringLiteral("查询条件");
  QString queryCaption = QStringLiteral("查询");  // the button that runs it ("统计" on statistics)
  std::vector<Criterion> criteria;
  Statement statement;
  GridLayout layout;
  std::vector<GridCommand> commands;  // the grid's context menu
  ExportSpec exportSpec;
  // The totals of the list (one row, its columns named like the list's fields), narrowed by the
  // same criteria: the sum row of the titled export. None when the list has no totals.
  std::optional<Statement> sums{};
  // A grouped list read in parts: one value at a time of the column its order starts with, so its
  // first groups show before all its rows are grouped (data/ListLoader.h). The column as the
  // statement names it; the statement of its values, one per row, in the list's order (values
  // equal in pinyin order once). None: the list is read in one.
  struct Partition {
    QString column;
    QString values;
  };
  std::optional<Partition> partition{};
  const Criterion* criterion(const QString& name) const;
};

// What the clerk entered in one criterion.
struct CriterionValue {
  bool ticked = true;
  QDate from, to;
  QString text;  // Text: the typed text; Storage: the storage ID; Person: the name
  int choice = 0;
  QDate today;  // Choice: the day conditions that measure from today use
};
using CriteriaValues = QHash<QString, CriterionValue>;

// A statement with its values, ready to run.
struct BoundStatement {
  QString sql;
  QVariantList params;
};

// The first ticked filter without a value whose criterion has an empty message, as a failed
// check focusing its first box; an empty check when every filter may run.
Check checkCriteria(const QueryDescriptor& d, const CriteriaValues& values);

// Puts the statement together from the criteria it names and binds the values. A criterion
// without a value, or a ticking one not ticked, adds nothing. Throws rx::Error for a criterion
// name the descriptor does not declare.
BoundStatement bind(const QueryDescriptor& d, const Statement& s, const CriteriaValues& values);

// The list's statement read in parts (QueryDescriptor::partition): the statement of the values,
// and the list's statement for one value (its last ? is the value; every value equal to it in
// pinyin order) and for the rows without one. None for a list read in one, and for one whose
// order the clerk chose (the parts then would not follow it).
struct PartitionedStatement {
  QString values;
  QString sql;
  QString nullSql;
  QVariantList params;
};
std::optional<PartitionedStatement> bindPartitioned(const QueryDescriptor& d,
                                                    const CriteriaValues& values);

// The criteria's values as a screen opens: date ranges from a month before today to today, texts
// empty, the first choice.
CriteriaValues initialValues(const QueryDescriptor& d, const QDate& today);

// The list's totals by field (empty without a sum statement); an empty sum reads as 0.
QHash<QString, QVariant> sumRow(Db& db, const QueryDescriptor& d, const CriteriaValues& values);
// The same from its statement already bound.
QHash<QString, QVariant> sumRow(Db& db, const BoundStatement& sums);

// Runs a descriptor's statement with the clerk's values.
ResultSet run(Db& db, const QueryDescriptor& d, const CriteriaValues& values);
ResultSet run(Db& db, const QueryDescriptor& d, const Statement& s, const CriteriaValues& values);

}  // namespace rx::query
