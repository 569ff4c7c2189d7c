/*
 * Fills lookup lists through the shared read() helper, which runs one query per call and copies
 * each row's key column and shown column as text. find() then locates a row by key with a linear
 * scan, so with duplicate keys the first match wins. myRetAF() turns an article's number into the
 * name of its attached file from UAFiles, returning empty for a blank article or for any count of
 * files other than one.
 */
#include "data/Lookups.h"

#include "data/TextValues.h"

namespace rx {

int LookupList::find(const QString& key) const {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].key == key) return static_cast<int>(i);
  return -1;
}

Lookups::Lookups(Db& db) : db_(&db) {}

// The lists show the rows in the order they were entered. Without "order by ID" the engine would
// read the names from their index and return them sorted by code point instead.
LookupList Lookups::DBComDepartment() {
  return read(QStringLiteral("select DName from SDepartment order by ID"), {},
              QStringLiteral("DName"), QStringLiteral("DName"));
}

LookupList Lookups::DBComPerson(const QString& department) {
  return read(QStringLiteral("select PName from SPerson where DName=? order by ID"), {department},
              QStringLiteral("PName"), QStringLiteral("PName"));
}

LookupList Lookups::DBComPersonAll() {
  return read(QStringLiteral("select PName from SPerson order by ID"), {}, QStringLiteral("PName"),
              QStringLiteral("PName"));
}

LookupList Lookups::DBComStorage() {
  return read(QStringLiteral("select ID, SName from SStorage order by ID"), {},
              QStringLiteral("ID"), QStringLiteral("SName"));
}

LookupList Lookups::DBComAType() {
  return read(QStringLiteral("select theName from UAType order by ID"), {},
              QStringLiteral("theName"), QStringLiteral("theName"));
}

LookupList Lookups::read(const QString& sql, const QVariantList& params, const QString& keyField,
                         const QString& shownField) {
  const ResultSet rs = db_->query(sql, params);
  // The key and shown fields may name the same column, as in the name lists, and then each row's
  // key and text are equal.
  LookupList list{keyField, shownField, {}};
  list.rows.reserve(rs.size());
  for (int i = 0; i < rs.size(); ++i)
    list.rows.push_back({rs.text(i, keyField), rs.text(i, shownField)});
  return list;
}

QString Lookups::myRetAF(const QString& article) {
  if (article.trimmed().isEmpty()) return {};
  const qint64 id = requireKey(article, QStringLiteral("物品编号"));
  const ResultSet rs =
      db_->query(QStringLiteral("SELECT AID, FType, FSize FROM UAFiles WHERE (AID = ?)"), {id});
  // Zero rows or several rows both give an empty name rather than picking one of them.
  if (rs.size() != 1) return {};
  // With AID 27 and FType "pdf" the result is "27.pdf".
  return rs.text(0, QStringLiteral("AID")) + QLatin1Char('.') + rs.text(0, QStringLiteral("FType"));
}

}  // namespace rx
