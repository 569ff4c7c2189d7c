/*
 * Builds one register descriptor per document kind from the kind's register part and hands them to
 * the register screens. build turns a kind into four parts: the upper document list (date and
 * number criteria, then the kind's own), the lower line list bound to one document number, the
 * context menus and export columns, and a sum statement where the kind asks for a totals bar.
 * registerDescriptors builds them all on first use, and registerOf and findRegister search that
 * list by the kind's address or by the upper screen class. lines, totals and conversionAllowed are
 * the reads a screen makes with a descriptor.
 */
#include "documents/Registers.h"

#include "data/Error.h"
#include "data/MenuTable.h"

namespace rx::registers {

namespace {

using query::Criterion;
using query::GridCommand;

RegisterDescriptor build(const docs::DocumentKind& k) {
  const docs::RegisterPart& p = k.reg;
  RegisterDescriptor r;
  r.kind = &k;
  query::QueryDescriptor& u = r.upper;
  u.className = p.registerClass;
  u.caption = p.registerCaption;
  u.criteria = {
      Criterion{.kind = Criterion::Kind::DateRange,
                .name = QStringLiteral("date"),
                .label = p.registerDateLabel,
                .controls = {QStringLiteral("DateTimePicker1"), QStringLiteral("DateTimePicker2")},
                .condition = QStringLiteral(" AND (myDate>=?) AND (myDate<=?)")},
      Criterion{.kind = Criterion::Kind::Text,
                .name = QStringLiteral("number"),
                .label = QStringLiteral("编号："),
                .controls = {QStringLiteral("Edit1")},
                .condition = QStringLiteral(" AND (theNum LIKE ?")},
  };
  // names gives the order the statement binds the criteria in: date and number first, then the
  // kind's own, the same order they are pushed into u.criteria.
  QStringList names{QStringLiteral("date"), QStringLiteral("number")};
  for (const Criterion& c : p.criteria) {
    u.criteria.push_back(c);
    names << c.name;
  }
  u.statement = {p.upperSelect, p.upperLive, names, QStringLiteral(" order by theNum DESC")};
  u.layout.widths = {{QStringLiteral("编号"), 86}};
  u.layout.widths += p.upperWidths;
  // The print command must stay first, because printItem reads upper.commands.at(0). The {{}, {}}
  // entries are separators, and one more goes before the kind's own commands only when it has any.
  u.commands = {
      {QStringLiteral("P1"), QStringLiteral("打印") + k.documentName + QStringLiteral(" &P")},
      {{}, {}},
      {QStringLiteral("D1"), QStringLiteral("删除") + k.documentName + QStringLiteral(" &D")}};
  if (!p.commands.empty()) {
    u.commands.push_back({{}, {}});
    u.commands.insert(u.commands.end(), p.commands.begin(), p.commands.end());
  }
  u.exportSpec.caption = p.exportCaption;
  for (const QString& field : p.exportColumns) {
    // The number column is always exported as text; with exportDateAsText the second export column
    // is kept as text too, whatever its name.
    const bool text = field == QStringLiteral("编号") ||
                      (p.exportDateAsText && field == p.exportColumns.value(1));
    u.exportSpec.columns.push_back({field, text, 0});
  }

  // live begins with a quote so that mid(1) drops it. For line table T with lowerLiveQualified,
  // where becomes " Where T.theNum=? AND (T.theDel=0)", and the document number is its only
  // parameter.
  const QString live = p.lowerLiveQualified
                           ? QStringLiteral("' AND (") + k.lineTable + QStringLiteral(".theDel=0)")
                           : QStringLiteral("' AND (theDel=0)");
  // The document number is bound where the statement had it between quotes.
  QString where =
      QStringLiteral(" Where ") + k.lineTable + QStringLiteral(".theNum=?") + live.mid(1);
  // No criteria names here: lines() binds the number itself.
  r.lower = {p.lowerSelect, where, {}, {}};
  r.lowerLayout.hidden = p.lowerHidden;
  r.lowerLayout.widths = {{QStringLiteral("物品名称"), 180}};
  r.lowerLayout.widths += p.lowerWidths;
  if (!p.modifyQuantityItem.isEmpty())
    r.lowerCommands = {{p.modifyQuantityItem, QStringLiteral("修改数量 &M")}, {{}, {}}};
  if (p.lineDeletion)
    r.lowerCommands.push_back({QStringLiteral("D2"), QStringLiteral("删除明细 &D")});

  // The totals statement names only the "date" criterion, so whatever the number box holds is not
  // applied to the sums. Its where part counts only lines with theDel=0.
  if (p.totalsBar) {
    r.totals = query::Statement{
        QStringLiteral("SELECT sum(") + k.lineTable + QStringLiteral(".theCount) as 数量,sum(") +
            k.lineTable + QStringLiteral(".APrice*") + k.lineTable +
            QStringLiteral(".theCount) as 金额 FROM ") + k.lineTable +
            QStringLiteral(" INNER JOIN ") + k.headerTable + QStringLiteral(" ON ") + k.lineTable +
            QStringLiteral(".theNum=") + k.headerTable + QStringLiteral(".theNum"),
        QStringLiteral(" Where (") + k.lineTable + QStringLiteral(".theDel=0)"),
        {QStringLiteral("date")},
        {}};
  }
  // Conversions come last in the upper menu, behind their own separator, one item per conversion
  // named by its objectName.
  if (!p.conversions.empty()) {
    r.conversions = p.conversions;
    u.commands.push_back({{}, {}});
    for (const Conversion& c : r.conversions) u.commands.push_back({c.objectName, c.caption});
  }
  return r;
}

}  // namespace

const std::vector<RegisterDescriptor>& registerDescriptors() {
  // The vector is built once on the first call and never changed afterwards, so the references and
  // kind pointers it hands out stay valid. C++ runs the initializer of a local static once, even
  // with concurrent first calls.
  static const std::vector<RegisterDescriptor> all = [] {
    std::vector<RegisterDescriptor> v;
    for (const docs::DocumentKind& k : docs::documentKinds()) v.push_back(build(k));
    return v;
  }();
  return all;
}

const RegisterDescriptor& registerOf(const docs::DocumentKind& kind) {
  // The match is by address, so the kind must be the very object from documentKinds(); a copy
  // finds nothing and throws.
  for (const RegisterDescriptor& r : registerDescriptors())
    if (r.kind == &kind) return r;
  throw Error(QStringLiteral("单据种类 %1 没有查询。").arg(kind.documentName));
}

const RegisterDescriptor& registerOfClass(const QString& className) {
  const RegisterDescriptor* r = findRegister(className);
  if (!r) throw Error(QStringLiteral("没有查询窗口 %1。").arg(className));
  return *r;
}

const RegisterDescriptor* findRegister(const QString& className) {
  // Returns the first register whose upper screen class matches, and null when none does.
  for (const RegisterDescriptor& r : registerDescriptors())
    if (r.upper.className == className) return &r;
  return nullptr;
}

ResultSet lines(Db& db, const RegisterDescriptor& r, const QString& number) {
  return db.query(r.lower.select + r.lower.where, {number});
}

Totals totals(Db& db, const RegisterDescriptor& r, const query::CriteriaValues& values) {
  if (!r.totals) return {};
  const ResultSet rs = query::run(db, r.upper, *r.totals, values);
  // Gives "0" when the query returns no row or the sum is null, as with no live lines in the
  // range.
  const auto shown = [&](const char* field) {
    const QVariant& v = rs.empty() ? QVariant() : rs.value(0, QString::fromUtf8(field));
    return v.isNull() ? QStringLiteral("0") : fieldText(v);
  };
  return {shown("数量"), shown("金额")};
}

bool conversionAllowed(const Conversion& c, const QStringList& rights) {
  // Gives false when the entry class has no menu entry; otherwise the rights must include that
  // entry's menu number.
  const menu::Entry* e = menu::entryOf(c.entryClass);
  return e && rights.contains(e->mnum);
}

}  // namespace rx::registers
