// The lookup lists of the data module TfrmDM: departments, persons, storages and article types for
// the drop-down boxes of every screen, and the stored name of an article's attached file. Each
// call reads the list afresh; a box keeps the rows it was filled with.
#pragma once

#include <QString>
#include <vector>

#include "data/Db.h"

namespace rx {

struct LookupRow {
  QString key;   // storage: the ID as text; otherwise the name itself
  QString text;  // what the box shows
};

struct LookupList {
  QString keyField;    // e.g. "ID"
  QString shownField;  // e.g. "SName"
  std::vector<LookupRow> rows;
  // Index of the row with this key, -1 when none.
  int find(const QString& key) const;
};

class Lookups {
 public:
  explicit Lookups(Db& db);

  LookupList DBComDepartment();
  // The persons of one department; an empty name lists the persons without a department.
  LookupList DBComPerson(const QString& department);
  LookupList DBComPersonAll();
  LookupList DBComStorage();
  LookupList DBComAType();

  // The stored file name of an article's attached file ("27.pdf"), or empty when the article has
  // no file (or, against the rule, more than one).
  QString myRetAF(const QString& article);

 private:
  LookupList read(const QString& sql, const QVariantList& params, const QString& keyField,
                  const QString& shownField);
  Db* db_;
};

}  // namespace rx
