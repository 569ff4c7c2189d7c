/*
 * Stores a table of variants column by column: each cell is a kind tag plus a slot that holds an
 * integer, a real, an index into one shared list of texts, or an index into a side list of other
 * variants. clear sets the column count, reserve is optional, and rows then arrive through append.
 * setValue changes rows afterwards. finish drops the text lookup and trims spare capacity. value
 * rebuilds a cell's variant; number and text read the common kinds directly, without building one.
 */
#include "data/CompactRows.h"

#include <QDate>

#include "data/Db.h"

namespace rx {

// A negative column count gives zero columns. All rows, stored texts and other values are dropped.
void CompactRows::clear(int columns) {
  columns_.assign(static_cast<std::size_t>(std::max(columns, 0)), Column{});
  texts_.clear();
  textIndex_.clear();
  others_.clear();
}

// Equal texts share one stored copy. If a column repeats "kg", the second "kg" gets back the index
// the first one got.
qint64 CompactRows::shared(const QString& s) {
  const auto it = textIndex_.constFind(s);
  if (it != textIndex_.cend()) return *it;
  const auto at = static_cast<qint64>(texts_.size());
  // A copy of its own, made here: the text may come from rows read on another thread, and
  // sharing its data would keep the reader's memory, freed around it, from being given back.
  const QString own(s.constData(), s.size());
  texts_.push_back(own);
  textIndex_.insert(own, at);
  return at;
}

// row must be either the current row count, which appends, or an existing row, which is
// overwritten. kinds and cells grow together, so they stay the same length.
void CompactRows::put(Column& c, std::size_t row, const QVariant& v) {
  Kind k = Kind::Other;
  Slot s{0};
  if (!v.isValid() || v.isNull()) {
    k = Kind::Null;
  } else {
    switch (v.typeId()) {
      case QMetaType::Int:
        k = Kind::Int;
        s.i = v.toInt();
        break;
      case QMetaType::LongLong:
        k = Kind::LongLong;
        s.i = v.toLongLong();
        break;
      case QMetaType::Double:
        k = Kind::Real;
        s.d = v.toDouble();
        break;
      case QMetaType::Bool:
        k = Kind::Bool;
        s.i = v.toBool() ? 1 : 0;
        break;
      case QMetaType::QString:
        k = Kind::Text;
        s.i = shared(v.toString());
        break;
      case QMetaType::QDate:
        k = Kind::Date;
        // Dates are kept as Julian day numbers; value turns them back with fromJulianDay.
        s.i = v.toDate().toJulianDay();
        break;
      default:
        // Any other type is kept whole in others_, and the slot holds its position there.
        s.i = static_cast<qint64>(others_.size());
        others_.push_back(v);
    }
  }
  if (row == c.kinds.size()) {
    c.kinds.push_back(k);
    c.cells.push_back(s);
  } else {
    c.kinds[row] = k;
    c.cells[row] = s;
  }
}

void CompactRows::reserve(std::size_t rows) {
  for (Column& c : columns_) {
    c.kinds.reserve(rows);
    c.cells.reserve(rows);
  }
}

// Missing trailing cells become null, and cells beyond the column count are ignored. With 3
// columns and a row of 2 values, the third cell is null.
void CompactRows::append(const QVariantList& row) {
  static const QVariant missing;  // one for every missing cell: each cell is read, not copied
  const std::size_t at = size();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const auto i = static_cast<qsizetype>(c);
    put(columns_[c], at, i < row.size() ? row[i] : missing);
  }
}

// A row or column out of range is ignored without notice.
void CompactRows::setValue(std::size_t row, int column, const QVariant& v) {
  if (row >= size() || column < 0 || column >= columnCount()) return;
  put(columns_[static_cast<std::size_t>(column)], row, v);
}

// Erasing from every column keeps the rows aligned. The texts and other values the row used stay
// stored.
void CompactRows::remove(std::size_t row) {
  if (row >= size()) return;
  for (Column& c : columns_) {
    c.kinds.erase(c.kinds.begin() + static_cast<std::ptrdiff_t>(row));
    c.cells.erase(c.cells.begin() + static_cast<std::ptrdiff_t>(row));
  }
}

void CompactRows::finish() {
  // A later setValue still finds a text already stored: shared() adds it again at worst.
  textIndex_ = {};
  for (Column& c : columns_) {
    c.kinds.shrink_to_fit();
    c.cells.shrink_to_fit();
  }
}

// Nothing here checks bounds, so the caller must keep row and column in range.
QVariant CompactRows::value(std::size_t row, int column) const {
  const Column& c = columns_[static_cast<std::size_t>(column)];
  const Slot s = c.cells[row];
  switch (c.kinds[row]) {
    case Kind::Null:
      return {};
    case Kind::Int:
      return QVariant(static_cast<int>(s.i));
    case Kind::LongLong:
      return QVariant(s.i);
    case Kind::Real:
      return QVariant(s.d);
    case Kind::Bool:
      return QVariant(s.i != 0);
    case Kind::Text:
      return QVariant(texts_[static_cast<std::size_t>(s.i)]);
    case Kind::Date:
      return QVariant(QDate::fromJulianDay(s.i));
    case Kind::Other:
      break;
  }
  return others_[static_cast<std::size_t>(s.i)];
}

// Integer, long and bool cells convert directly, and reals are returned as stored. Text, dates,
// null and other values go through fieldFloat.
double CompactRows::number(std::size_t row, int column) const {
  const Column& c = columns_[static_cast<std::size_t>(column)];
  switch (c.kinds[row]) {
    case Kind::Int:
    case Kind::LongLong:
    case Kind::Bool:
      return static_cast<double>(c.cells[row].i);
    case Kind::Real:
      return c.cells[row].d;
    default:
      return fieldFloat(value(row, column));
  }
}

QString CompactRows::text(std::size_t row, int column) const {
  const Column& c = columns_[static_cast<std::size_t>(column)];
  if (c.kinds[row] == Kind::Text) return texts_[static_cast<std::size_t>(c.cells[row].i)];
  return fieldText(value(row, column));
}

// The result is an estimate. Each text counts 2 bytes per character plus a fixed 32 bytes, and
// each lookup entry counts 48 bytes. others_ is not counted.
std::size_t CompactRows::bytes() const {
  std::size_t n = 0;
  for (const Column& c : columns_)
    n += c.kinds.capacity() * sizeof(Kind) + c.cells.capacity() * sizeof(Slot);
  for (const QString& s : texts_) n += sizeof(QString) + 32 + s.capacity() * 2;
  n += static_cast<std::size_t>(textIndex_.size()) * 48;
  return n;
}

}  // namespace rx
