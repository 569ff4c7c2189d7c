#include "data/NameSearch.h"

#include <QMap>
#include <QSet>
#include <algorithm>

#include "data/LikePattern.h"
#include "data/Pinyin.h"
#include "data/PinyinTable.h"

namespace rx {

namespace {

// Every syllable fits six characters; the padding cannot be a letter or digit, nor a wildcard.
constexpr int kSlot = 6;
constexpr QChar kPad = QLatin1Char('.');
// Above the letters and digits of a key, so "zq" to "zq~" is every key beginning with zq.
constexpr QChar kAfterKeys = QLatin1Char('~');

struct SyllableSets {
  QSet<QString> whole;
  QSet<QString> beginnings;  // every non-empty beginning of a syllable
};

const SyllableSets& syllables() {
  static const SyllableSets sets = [] {
    SyllableSets s;
    for (const char* syllable : pinyintable::kSyllables) {
      const QString t = QString::fromLatin1(syllable);
      s.whole.insert(t);
      for (qsizetype n = 1; n <= t.size(); ++n) s.beginnings.insert(t.left(n));
    }
    return s;
  }();
  return sets;
}

bool isSeparator(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\''); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLetter(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// The pieces a run of text may begin with at position p (the run ends at its end).
QStringList piecesAt(const QString& run, qsizetype p) {
  if (isDigit(run[p])) return {run.mid(p, 1)};
  QStringList out;
  qsizetype letters = 0;
  while (p + letters < run.size() && letters < kSlot && isLetter(run[p + letters])) ++letters;
  for (qsizetype n = letters; n >= 1; --n) {
    const QString piece = run.mid(p, n);
    const bool last = p + n == run.size();
    const bool ok = n == 1 || syllables().whole.contains(piece) ||
                    (last && syllables().beginnings.contains(piece)) ||
                    (n == 2 && piece[1] == QLatin1Char('h') &&
                     (piece[0] == QLatin1Char('z') || piece[0] == QLatin1Char('c') ||
                      piece[0] == QLatin1Char('s')));
    if (ok) out << piece;
  }
  return out;
}

// Depth-first over the runs: every way found goes to ways, at most limit of them.
void cut(const QStringList& runs, int run, qsizetype p, QStringList& pieces,
         std::vector<QStringList>& ways, std::size_t limit) {
  if (ways.size() >= limit) return;
  if (run == runs.size()) {
    ways.push_back(pieces);
    return;
  }
  if (p == runs[run].size()) {
    cut(runs, run + 1, 0, pieces, ways, limit);
    return;
  }
  for (const QString& piece : piecesAt(runs[run], p)) {
    pieces << piece;
    cut(runs, run, p + piece.size(), pieces, ways, limit);
    pieces.removeLast();
  }
}

QString padded(const QString& syllable, QChar pad) {
  return syllable.left(kSlot) + QString(kSlot - std::min<qsizetype>(syllable.size(), kSlot), pad);
}

QString likeOf(const QString& column) {
  return column + QStringLiteral(" LIKE ?") + QLatin1String(kLikeEscape);
}

}  // namespace

const std::vector<NamedTable>& namedTables() {
  static const std::vector<NamedTable> t{
      {QStringLiteral("UArticle"), QStringLiteral("AName")},
      {QStringLiteral("SPerson"), QStringLiteral("PName")},
      {QStringLiteral("SDepartment"), QStringLiteral("DName")},
      {QStringLiteral("SStorage"), QStringLiteral("SName")},
      {QStringLiteral("UMerchant"), QStringLiteral("MName")},
      {QStringLiteral("SUser"), QStringLiteral("UName")},
  };
  return t;
}

std::vector<NameKey> nameKeys(const QString& name) {
  const std::vector<QStringList> readings = pinyinReadings(name);
  const std::size_t n = readings.size();
  // Every reading padded once: a name's keys hold each many times over.
  std::vector<std::vector<QString>> syllableSlots(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const QString& r : readings[i]) syllableSlots[i].push_back(padded(r, kPad));
  std::vector<NameKey> keys;
  for (std::size_t start = 0; start < n; ++start) {
    const std::size_t end = std::min(n, start + kNameKeyChars);
    // An odometer over the readings of the characters start..end, the first character turning
    // fastest: the first choice is every character's most common reading.
    std::vector<qsizetype> choice(end - start, 0);
    for (int made = 0; made < kNameKeyChoices; ++made) {
      NameKey k;
      k.initials.reserve(static_cast<qsizetype>(end - start));
      k.syllables.reserve(static_cast<qsizetype>(end - start) * kSlot);
      for (std::size_t i = start; i < end; ++i) {
        const qsizetype c = choice[i - start];
        k.initials += readings[i][c][0];
        k.syllables += syllableSlots[i][static_cast<std::size_t>(c)];
      }
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
      std::size_t d = 0;
      while (d < choice.size() && ++choice[d] == readings[start + d].size()) choice[d++] = 0;
      if (d == choice.size()) break;
    }
  }
  return keys;
}

void removeNameKeys(Db& db, const QString& table, qint64 id) {
  db.exec(QStringLiteral("DELETE FROM SPYKey WHERE RID=? AND theTable=?"), {id, table});
}

NameKeyWriter::NameKeyWriter(Db& db) : db_(db) { rows_.reserve(kRowsPerStatement); }

NameKeyWriter::~NameKeyWriter() = default;

void NameKeyWriter::add(const QString& table, qint64 id, const QString& name) {
  for (NameKey& k : nameKeys(name)) rows_.push_back({table, id, std::move(k)});
  writeFull();
}

void NameKeyWriter::add(const QString& table, qint64 id, const NameKey& key) {
  rows_.push_back({table, id, key});
  writeFull();
}

void NameKeyWriter::writeFull() {
  while (static_cast<int>(rows_.size()) >= kRowsPerStatement) {
    // The full statement is prepared once and bound row by row; what does not fill it waits.
    if (!full_) {
      const QStringList values(kRowsPerStatement, QStringLiteral("(?,?,?,?)"));
      full_ = db_.prepare(
          QStringLiteral("INSERT INTO SPYKey(theTable,RID,theInitials,theSyllables) VALUES ") +
          values.join(QLatin1Char(',')));
    }
    int p = 0;
    for (int i = 0; i < kRowsPerStatement; ++i) {
      const Row& r = rows_[static_cast<size_t>(i)];
      full_->bind(++p, r.table);
      full_->bind(++p, r.id);
      full_->bind(++p, r.key.initials);
      full_->bind(++p, r.key.syllables);
    }
    full_->exec();
    written_ += kRowsPerStatement;
    rows_.erase(rows_.begin(), rows_.begin() + kRowsPerStatement);
  }
}

void NameKeyWriter::flush() {
  if (rows_.empty()) return;
  // A few rows (one save's name): a statement of that many, kept by its text.
  QVariantList params;
  params.reserve(static_cast<qsizetype>(rows_.size()) * 4);
  for (const Row& r : rows_) params << r.table << r.id << r.key.initials << r.key.syllables;
  const QStringList values(static_cast<qsizetype>(rows_.size()), QStringLiteral("(?,?,?,?)"));
  db_.exec(QStringLiteral("INSERT INTO SPYKey(theTable,RID,theInitials,theSyllables) VALUES ") +
               values.join(QLatin1Char(',')),
           params);
  written_ += static_cast<qint64>(rows_.size());
  rows_.clear();
}

void writeNameKeys(Db& db, const QString& table, qint64 id, const QString& name) {
  Transaction tx(db);
  removeNameKeys(db, table, id);
  NameKeyWriter w(db);
  w.add(table, id, name);
  w.flush();
  tx.commit();
}

qint64 fillNameKeys(Db& db) {
  Transaction tx(db);
  db.exec(QStringLiteral("DELETE FROM SPYKey"));
  NameKeyWriter w(db);
  for (const NamedTable& t : namedTables()) {
    const ResultSet rs =
        db.query(QStringLiteral("SELECT ID, %1 FROM %2").arg(t.nameColumn, t.table));
    for (int r = 0; r < rs.size(); ++r)
      for (const NameKey& k : nameKeys(fieldText(rs.value(r, 1))))
        w.add(t.table, fieldInt(rs.value(r, 0)), k);
  }
  w.flush();
  tx.commit();
  return w.written();
}

std::vector<QStringList> pinyinPieces(const QString& text) {
  const QString t = text.toLower();
  QStringList runs;
  QString run;
  for (const QChar c : t) {
    if (isSeparator(c)) {
      if (!run.isEmpty()) runs << run;
      run.clear();
    } else if (isLetter(c) || isDigit(c)) {
      run += c;
    } else {
      return {};
    }
  }
  if (!run.isEmpty()) runs << run;
  if (runs.isEmpty()) return {};
  // Enough ways to keep the ones with the fewest pieces of even a long text.
  constexpr std::size_t kExplored = 4096;
  std::vector<QStringList> all;
  QStringList pieces;
  cut(runs, 0, 0, pieces, all, kExplored);
  std::stable_sort(all.begin(), all.end(),
                   [](const QStringList& a, const QStringList& b) { return a.size() < b.size(); });
  std::vector<QStringList> ways;
  for (QStringList& w : all) {
    if (w.size() > kNameKeyChars) w = w.mid(0, kNameKeyChars);
    if (std::find(ways.begin(), ways.end(), w) != ways.end()) continue;
    ways.push_back(std::move(w));
    if (ways.size() == kPinyinReadingsOfText) break;
  }
  return ways;
}

NameMatch nameMatch(const NameSearch& s, const QString& text) {
  NameMatch m;
  const QVariant contains = likeContainsParameter(text);
  QStringList found{likeOf(s.name)};
  m.params << contains;
  if (!s.pinyin.isEmpty()) {
    found << likeOf(s.pinyin);
    m.params << contains;
  }
  if (!s.code.isEmpty()) {
    found << likeOf(s.code);
    m.params << contains;
  }

  // The initials: each typed letter or digit begins one character, in a row.
  QString initialsSql;
  QVariantList initialsParams;
  // The syllables: the other ways to read the text, grouped by the initials they give.
  QString syllablesSql;
  QVariantList syllablesParams;
  const std::vector<QStringList> ways = pinyinPieces(text);
  if (!ways.empty()) {
    QString letters;
    for (const QChar c : text.toLower())
      if (!isSeparator(c)) letters += c;
    letters.truncate(kNameKeyChars);
    const QString select = QStringLiteral(
        "SELECT RID FROM SPYKey WHERE theTable=? AND theInitials>=? AND theInitials<?");
    initialsSql = select;
    initialsParams << s.table << letters << letters + kAfterKeys;

    QMap<QString, QStringList> patterns;
    for (const QStringList& w : ways) {
      QString initials, pattern;
      for (const QString& piece : w) {
        initials += piece[0];
        pattern += padded(piece, QLatin1Char('_'));
      }
      if (std::all_of(w.begin(), w.end(), [](const QString& p) { return p.size() == 1; }))
        continue;  // the initials above
      patterns[initials] << pattern + QLatin1Char('%');
    }
    QStringList selects;
    for (auto it = patterns.cbegin(); it != patterns.cend(); ++it) {
      const QStringList likes(it.value().size(), QStringLiteral("theSyllables LIKE ?"));
      selects << select + QStringLiteral(" AND (") + likes.join(QStringLiteral(" OR ")) +
                     QLatin1Char(')');
      syllablesParams << s.table << it.key() << it.key() + kAfterKeys;
      for (const QString& p : it.value()) syllablesParams << p;
    }
    syllablesSql = selects.join(QStringLiteral(" UNION "));
  }
  // One list of the rows found, which the statement then reads by key: the scan of the table
  // for the text inside its columns stays as cheap as it was, and the keys cost a lookup each.
  QString rows = QStringLiteral("SELECT ID FROM ") + s.table + QStringLiteral(" WHERE ") +
                 found.join(QStringLiteral(" OR "));
  if (!initialsSql.isEmpty()) {
    rows += QStringLiteral(" UNION ") + initialsSql;
    m.params << initialsParams;
  }
  if (!syllablesSql.isEmpty()) {
    rows += QStringLiteral(" UNION ") + syllablesSql;
    m.params << syllablesParams;
  }
  m.condition = s.id + QStringLiteral(" IN (") + rows + QLatin1Char(')');

  QString rank = QStringLiteral("CASE");
  if (!s.code.isEmpty()) {
    rank += QStringLiteral(" WHEN ") + s.code + QStringLiteral("=? THEN 0");
    m.rankParams << text;
  }
  QStringList initials;
  if (!s.pinyin.isEmpty()) {
    initials << likeOf(s.pinyin);
    m.rankParams << contains;
  }
  if (!initialsSql.isEmpty()) {
    initials << s.id + QStringLiteral(" IN (") + initialsSql + QLatin1Char(')');
    m.rankParams << initialsParams;
  }
  if (!initials.isEmpty())
    rank += QStringLiteral(" WHEN ") + initials.join(QStringLiteral(" OR ")) +
            QStringLiteral(" THEN 1");
  if (!syllablesSql.isEmpty()) {
    rank += QStringLiteral(" WHEN ") + s.id + QStringLiteral(" IN (") + syllablesSql +
            QStringLiteral(") THEN 2");
    m.rankParams << syllablesParams;
  }
  m.rank = rank + QStringLiteral(" ELSE 3 END");
  return m;
}

}  // namespace rx
