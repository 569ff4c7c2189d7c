/*
 * Factories for the query criteria and the titled export that the summary lists and statistics
 * share. Each criterion names the controls it reads, a tick box that switches it on, and a SQL
 * fragment whose ? takes the control's value. list and text are the general forms; the named
 * factories fix the control names, tick boxes, conditions and list sources. person and
 * personOfDepartment use the same name and controls, so a screen uses one of them.
 */
#include "documents/SummaryParts.h"

#include "data/DayCount.h"
#include "data/StockBook.h"

namespace rx::docs::summary {

using query::Criterion;
using K = Criterion::Kind;

// The two pickers give the two ? of the condition, and CheckBox1 switches the range on.
Criterion dateRange(const QString& label) {
  return {.kind = K::DateRange,
          .name = "date",
          .label = label,
          .controls = {"DateTimePicker1", "DateTimePicker2"},
          .condition = " AND (myDate>=?) AND (myDate<=?)",
          .ticking = true,
          .tickControl = "CheckBox1"};
}

Criterion list(const QString& name, const QString& label, const QString& control,
               const QString& tick, const QString& condition, const QString& list,
               const QString& dependsOn) {
  // dependsOn names another criterion whose value narrows this list; it is empty for an
  // independent list.
  return {.kind = K::List,
          .name = name,
          .label = label,
          .controls = {control},
          .condition = condition,
          .ticking = true,
          .tickControl = tick,
          .list = list,
          .dependsOn = dependsOn};
}

Criterion text(const QString& name, const QString& label, const QString& control,
               const QString& tick, const QString& condition, const NameSearch& names) {
  return {.kind = K::Text,
          .name = name,
          .label = label,
          .controls = {control},
          .condition = condition,
          .ticking = true,
          .tickControl = tick,
          .names = names};
}

Criterion type() {
  return list("type", "物品分类", "DBLookupComboBox1", "CheckBox4", " AND (AType=?)", "types");
}

// The condition is empty because the matching comes from the NameSearch over UArticle; the pinyin
// column is passed only when pinyinToo, otherwise an empty string.
Criterion name(bool pinyinToo) {
  return text("name", "物品名称", "Edit1", "CheckBox5", {},
              {QStringLiteral("UArticle"),
               QStringLiteral("UArticle.ID"),
               QStringLiteral("AName"),
               pinyinToo ? QStringLiteral("UArticle.thePY") : QString(),
               {}});
}

Criterion remark(const QString& lineTable) {
  return text("remark", QStringLiteral("备        注"), "Edit2", "CheckBox6",
              " AND (" + lineTable + ".Remark LIKE ?");
}

Criterion department() {
  return list("department", "部门名称", "DBLookupComboBox2", "CheckBox2", " AND (DName=?)",
              "departments");
}

// This list is "personsOfDepartment", tied to the "department" criterion, so it follows the chosen
// department.
Criterion personOfDepartment(const QString& label, const QString& column) {
  return list("person", label, "DBLookupComboBox3", "CheckBox3", " AND (" + column + "=?)",
              "personsOfDepartment", "department");
}

Criterion person(const QString& label, const QString& column) {
  return list("person", label, "DBLookupComboBox3", "CheckBox3", " AND (" + column + "=?)",
              "persons");
}

Criterion storage(const QString& label, const QString& control, const QString& tick) {
  return list("storage", label, control, tick, " AND (SName=?)", "storageNames");
}

// Those still out are the goods the clerk must ask back, so a line whose whole quantity has come
// back is not among the overdue ones, however old it is.
Criterion status(bool overdue, bool hidden, bool runsQuery) {
  // The three basic choices are always present; the criterion has no label.
  Criterion c{.kind = K::Choice, .name = "status", .label = {}};
  c.choices = {{"未还", "RadioButton1", " AND (" + stillOutSql() + ")"},
               {"已还", "RadioButton2", " AND (NOT " + stillOutSql() + ")"},
               {"全部", "RadioButton3", {}}};
  // Overdue means still out and more whole days since myDate than the line's theGH. With theGH 7,
  // a line out for 7 days is not overdue and one out for 8 days is.
  if (overdue)
    c.choices.push_back({"超出归还天数",
                         "RadioButton4",
                         " AND (" + stillOutSql() + ") AND (" + wholeDaysTo("myDate") + ">theGH)",
                         {},
                         1});
  c.hidden = hidden;
  c.runsQuery = runsQuery;
  return c;
}

query::ExportSpec titled(const QString& title, const QStringList& fields,
                         const QList<double>& widths, const QHash<QString, QString>& titles) {
  query::ExportSpec e;
  e.form = query::ExportSpec::Form::Titled;
  e.caption = title;
  e.title = title;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    const QString& f = fields[i];
    // For example, "借用日期" ends with 日期 and is kept as text.
    const bool keepText = f.endsWith("日期") || f == "物品编码";
    // A field with no width gets 0 from value(i), and a field missing from titles gets an empty
    // title.
    e.columns.push_back({f, keepText, widths.value(i), titles.value(f)});
  }
  return e;
}

}  // namespace rx::docs::summary
