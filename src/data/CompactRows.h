// The rows of a list held compactly: one typed column after another instead of a QVariant per
// cell. Every cell is a one-byte kind and eight bytes of value (a number, a day, or the index of a
// text); a text is stored once however many rows repeat it (the storage, type and unit names of a
// stock list), so a list of 100,000 rows costs a few megabytes beside its distinct texts.
//
// A value goes in and comes out as the same QVariant type: null, integer, real, bool, text and
// date; anything rarer is kept as it came.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace rx {

class CompactRows {
 public:
  void clear(int columns);
  int columnCount() const { return static_cast<int>(columns_.size()); }
  std::size_t size() const { return columns_.empty() ? 0 : columns_.front().kinds.size(); }

  void reserve(std::size_t rows);        // room for that many rows in all, before they come
  void append(const QVariantList& row);  // missing cells are null
  void setValue(std::size_t row, int column, const QVariant& v);
  void remove(std::size_t row);
  // Once no more rows come: the index of the shared texts is dropped (values stay).
  void finish();

  QVariant value(std::size_t row, int column) const;
  bool isNull(std::size_t row, int column) const { return kind(row, column) == Kind::Null; }
  // Integers and reals (as the grid aligns and sorts them).
  bool isNumber(std::size_t row, int column) const {
    const Kind k = kind(row, column);
    return k == Kind::Int || k == Kind::LongLong || k == Kind::Real;
  }
  double number(std::size_t row, int column) const;
  // The text of a text cell, as held (the same object for every row repeating it); null for any
  // other cell.
  const QString* sharedText(std::size_t row, int column) const {
    const Column& c = columns_[static_cast<std::size_t>(column)];
    return c.kinds[row] == Kind::Text ? &texts_[static_cast<std::size_t>(c.cells[row].i)] : nullptr;
  }
  // The value as the grid shows it (fieldText).
  QString text(std::size_t row, int column) const;

  // Bytes held (cells, texts and their index), for the benchmarks.
  std::size_t bytes() const;

 private:
  enum class Kind : std::uint8_t { Null, Int, LongLong, Real, Bool, Text, Date, Other };
  union Slot {
    qint64 i;
    double d;
  };
  struct Column {
    std::vector<Kind> kinds;
    std::vector<Slot> cells;
  };
  Kind kind(std::size_t row, int column) const {
    return columns_[static_cast<std::size_t>(column)].kinds[row];
  }
  void put(Column& c, std::size_t row, const QVariant& v);
  qint64 shared(const QString& s);

  std::vector<Column> columns_;
  std::vector<QString> texts_;
  QHash<QString, qint64> textIndex_;
  std::vector<QVariant> others_;
};

}  // namespace rx
