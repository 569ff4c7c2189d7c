// Finding records by what a clerk types for their name: the code, the initials of the name's
// characters in any of their readings (ZQ and CQ both find 重庆), the full syllables with or
// without blanks and mixed with initials (zhangsan, zhang san, zhangs, zsan find 张三), or a
// part of the name itself.
//
// The stored pinyin code of a record (thePY) keeps the initials of the most common readings.
// The other readings live in the key table SPYKey, one row per character of the name where a
// match may start and per choice of readings of the characters from there: the initials ("zq")
// and the syllables each padded to six characters ("zhong.qing.."). The typed text becomes a
// range of initials, which the index finds, and LIKE patterns of padded syllables, which decide
// within that range exactly which syllable each typed piece begins.
#pragma once

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/Db.h"

namespace rx {

// The records searched by name: their table and name column.
struct NamedTable {
  QString table;
  QString nameColumn;
};
const std::vector<NamedTable>& namedTables();

// The keys one name gives: its initials and padded syllables from each character on, for each
// choice of readings (so many choices at most), over so many characters at most.
struct NameKey {
  QString initials;
  QString syllables;
  bool operator==(const NameKey&) const = default;
};
inline constexpr int kNameKeyChars = 10;
inline constexpr int kNameKeyChoices = 16;
std::vector<NameKey> nameKeys(const QString& name);

// Replaces the keys of one row of a named table by those of its name: every save that writes a
// name (and its thePY) calls it in the same transaction.
void writeNameKeys(Db& db, const QString& table, qint64 id, const QString& name);
// Writes the keys of many rows in statements of many rows each, inside the caller's transaction:
// an import or the rebuilding of every key writes thousands. The rows given need no keys removed
// first (rows made by this transaction, whose keys were never handed out before, or all keys
// deleted). flush() writes what is left; call it before the transaction commits.
class NameKeyWriter {
 public:
  explicit NameKeyWriter(Db& db);
  ~NameKeyWriter();
  NameKeyWriter(const NameKeyWriter&) = delete;
  NameKeyWriter& operator=(const NameKeyWriter&) = delete;
  void add(const QString& table, qint64 id, const QString& name);
  void add(const QString& table, qint64 id, const NameKey& key);
  void flush();
  qint64 written() const { return written_; }

 private:
  static constexpr int kRowsPerStatement = 100;
  void writeFull();
  struct Row {
    QString table;
    qint64 id;
    NameKey key;
  };
  Db& db_;
  std::vector<Row> rows_;
  std::unique_ptr<PreparedStatement> full_;  // the statement of kRowsPerStatement rows, once needed
  qint64 written_ = 0;
};
// Removes the keys of a row that is deleted.
void removeNameKeys(Db& db, const QString& table, qint64 id);
// The keys of every named row, built afresh; returns how many rows it wrote.
qint64 fillNameKeys(Db& db);

// Where a search looks, in the columns of the statement it narrows.
struct NameSearch {
  QString table;  // the named table: "UArticle"
  QString id;     // its key in the statement: "UArticle.ID", or "AID" where a join brings it
  // The columns, as a statement that reads the table alone names them.
  QString name;    // "AName"
  QString pinyin;  // the stored pinyin code, "thePY"; empty: none
  QString code;    // the record's code, "theNum"; empty: none
};

// The condition that finds the typed text, with its values in order, and the rank of a found
// row for "order by": 0 its code is the text, 1 the initials match, 2 the syllables match,
// 3 the name or code merely contains the text.
struct NameMatch {
  QString condition;  // "UArticle.ID IN (SELECT ID FROM UArticle WHERE AName LIKE ? … UNION …)"
  QVariantList params;
  QString rank;  // "CASE WHEN … END"
  QVariantList rankParams;
};
NameMatch nameMatch(const NameSearch& search, const QString& text);

// The typed text read as pinyin: every way to cut it into pieces that begin syllables (a piece
// before the last is a whole syllable, one letter or zh/ch/sh; blanks and ' end a piece), each
// way at most kNameKeyChars pieces, the ways with fewer pieces first, so many at most. Empty
// when the text holds anything but ASCII letters, digits, blanks and '.
inline constexpr int kPinyinReadingsOfText = 48;
std::vector<QStringList> pinyinPieces(const QString& text);

}  // namespace rx
