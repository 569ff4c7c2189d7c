// The eight document registers as descriptors of the query family, built from the document-kinds
// table: the document list narrowed by date range and number, the line list of the current
// document, the context menus, the export, and on the purchase register the totals.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "documents/DocumentKinds.h"
#include "query/Query.h"

namespace rx::registers {

// A document taken over into a new document of another kind from its register's menu (the
// kind's module states them).
using Conversion = docs::RegisterConversion;

struct RegisterDescriptor {
  const docs::DocumentKind* kind = nullptr;
  query::QueryDescriptor upper;  // criteria "date" and "number", the document list
  query::Statement lower;        // criterion "document": the lines of one document
  query::GridLayout lowerLayout;
  std::vector<query::GridCommand> lowerCommands;
  std::optional<query::Statement> totals;  // the purchase register's 数量 / 金额
  std::vector<Conversion> conversions;     // the kind's reg.conversions
  QString printItem() const { return upper.commands.at(0).objectName; }
};

const std::vector<RegisterDescriptor>& registerDescriptors();
const RegisterDescriptor& registerOf(const docs::DocumentKind& kind);
const RegisterDescriptor* findRegister(const QString& className);
// The register of a register screen class; throws for a class that is no register.
const RegisterDescriptor& registerOfClass(const QString& className);

// The lines of one document (the lower list).
ResultSet lines(Db& db, const RegisterDescriptor& r, const QString& number);

// The purchase register's totals of the date range's live lines (the number box does not narrow
// them): "数量：" and "金额：" texts as the bar shows them, "0" for an empty sum.
struct Totals {
  QString count;
  QString amount;
};
Totals totals(Db& db, const RegisterDescriptor& r, const query::CriteriaValues& values);

// Whether a user holding these menu numbers (rights) may run a conversion: the right to the entry
// screen's menu item.
bool conversionAllowed(const Conversion& c, const QStringList& rights);

}  // namespace rx::registers
