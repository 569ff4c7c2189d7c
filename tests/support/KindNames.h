// The document kinds the tests exercise, by name. A kind is known to the program only through its
// module's registration; the tests name the nine by their header tables, and a name stands
// wherever the kind's descriptor is wanted.
#pragma once

#include <QLatin1String>
#include <stdexcept>

#include "documents/DocumentKinds.h"

namespace rx::docs {

struct Kind {
  const char* headerTable;

  static const Kind Request, Purchase, Requisition, Loan, Return, Transfer, WriteOff, Surplus,
      Count;

  const DocumentKind& descriptor() const {
    const DocumentKind* k = findByHeaderTable(QLatin1String(headerTable));
    if (!k) throw std::logic_error(std::string("no document kind ") + headerTable);
    return *k;
  }
  operator const DocumentKind&() const { return descriptor(); }
  friend bool operator==(const Kind& a, const Kind& b) {
    return QLatin1String(a.headerTable) == QLatin1String(b.headerTable);
  }
};

inline const Kind Kind::Request{"USQ"};
inline const Kind Kind::Purchase{"UIn_CG"};
inline const Kind Kind::Requisition{"UOut_LY"};
inline const Kind Kind::Loan{"UOut_JC"};
inline const Kind Kind::Return{"UIn_GH"};
inline const Kind Kind::Transfer{"UDB"};
inline const Kind Kind::WriteOff{"UOut_BS"};
inline const Kind Kind::Surplus{"UIn_BY"};
inline const Kind Kind::Count{"UPD"};

inline const DocumentKind& documentKind(const Kind& k) { return k.descriptor(); }
// The name of a registered kind.
inline Kind kindOf(const DocumentKind& k) {
  for (const Kind* name :
       {&Kind::Request, &Kind::Purchase, &Kind::Requisition, &Kind::Loan, &Kind::Return,
        &Kind::Transfer, &Kind::WriteOff, &Kind::Surplus, &Kind::Count})
    if (k.headerTable == QLatin1String(name->headerTable)) return *name;
  throw std::logic_error("a document kind the tests do not name");
}

}  // namespace rx::docs
