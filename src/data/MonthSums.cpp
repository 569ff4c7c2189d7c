#include "data/MonthSums.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "data/MonthClose.h"
#include "data/PeriodColumns.h"

namespace rx::closing {

namespace {

const QChar kKeySeparator = QLatin1Char('|');
constexpr qint64 kBillion = 1000000000;

// "-12.5" of -12500000000; nothing for zero.
void putBillionths(std::string& out, Billionths b) {
  if (b == 0) return;
  if (b < 0) out += '-';
  __extension__ using Unsigned = unsigned __int128;
  const Unsigned u = b < 0 ? -static_cast<Unsigned>(b) : static_cast<Unsigned>(b);
  Unsigned whole = u / kBillion;
  auto fraction = static_cast<std::uint32_t>(u % kBillion);
  char digits[48];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  } while (whole != 0);
  out.append(p, end);
  if (fraction == 0) return;
  int places = 9;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --places;
  }
  char f[9];
  for (int i = places - 1; i >= 0; --i) {
    f[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out += '.';
  out.append(f, static_cast<std::size_t>(places));
}

// Reads "-12.5" from p up to the next ';' (or the end); zero for anything else.
Billionths readBillionths(const char*& p, const char* end) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  // Counted in 64 bits while they hold the digits (up to 18), as nearly every total does.
  quint64 head = 0;
  int digits = 0;
  for (; p < end && *p >= '0' && *p <= '9' && digits < 18; ++digits)
    head = head * 10 + (*p++ - '0');
  Billionths whole = head, fraction = 0;
  bool number = true;
  while (p < end && *p >= '0' && *p <= '9') whole = whole * 10 + (*p++ - '0');
  if (p < end && *p == '.') {
    ++p;
    int places = 0;
    quint64 f = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
      if (places < 9) {
        f = f * 10 + static_cast<quint64>(*p - '0');
        ++places;
      }
    for (; places < 9; ++places) f *= 10;
    fraction = f;
  }
  if (p < end && *p != ';') number = false;
  while (p < end && *p != ';') ++p;
  if (p < end) ++p;
  if (!number) return 0;
  const Billionths b = whole * kBillion + fraction;
  return negative ? -b : b;
}

// Reads a column's place ("12") up to the next ';'; past any place for anything else.
std::size_t readPlace(const char*& p, const char* end) {
  std::size_t k = 0;
  bool digits = false;
  for (; p < end && *p >= '0' && *p <= '9' && k < 1000000; ++p, digits = true)
    k = k * 10 + static_cast<std::size_t>(*p - '0');
  const bool place = digits && (p == end || *p == ';');
  while (p < end && *p != ';') ++p;
  if (p < end) ++p;
  return place ? k : std::numeric_limits<std::size_t>::max();
}

}  // namespace

Billionths billionthsOf(double v) {
  const double b = std::round(v * static_cast<double>(kBillion));
  return std::isfinite(b) ? static_cast<Billionths>(b) : 0;
}

double valueOf(Billionths b) {
  // Whole and fraction apart, so a large total keeps its fraction; most fit 64 bits, whose
  // division the processor does itself.
  if (b >= std::numeric_limits<qint64>::min() && b <= std::numeric_limits<qint64>::max()) {
    const auto n = static_cast<qint64>(b);
    return static_cast<double>(n / kBillion) +
           static_cast<double>(n % kBillion) / static_cast<double>(kBillion);
  }
  return static_cast<double>(b / kBillion) +
         static_cast<double>(b % kBillion) / static_cast<double>(kBillion);
}

QString encodeSums(const MonthSumRow& row) {
  std::string out;
  out.reserve(48);
  putBillionths(out, row.closeQty);
  out += ';';
  putBillionths(out, row.closeAmount);
  out += ';';
  putBillionths(out, row.openQty);
  out += ';';
  putBillionths(out, row.openAmount);
  // Only the columns that moved, each with its place: an article moves in a few of them.
  char place[16];
  for (std::size_t k = 0; k < row.qty.size(); ++k) {
    if (row.qty[k] == 0 && row.amount[k] == 0) continue;
    out += ';';
    out.append(place, std::to_chars(place, place + sizeof place, k).ptr);
    out += ';';
    putBillionths(out, row.qty[k]);
    out += ';';
    putBillionths(out, row.amount[k]);
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

void decodeSums(QByteArrayView text, int keys, MonthSumRow& row) {
  const auto n = static_cast<std::size_t>(keys);
  row.qty.assign(n, 0);
  row.amount.assign(n, 0);
  const char* p = text.data();
  const char* end = p + text.size();
  row.closeQty = readBillionths(p, end);
  row.closeAmount = readBillionths(p, end);
  row.openQty = readBillionths(p, end);
  row.openAmount = readBillionths(p, end);
  while (p < end) {
    const std::size_t k = readPlace(p, end);
    const Billionths qty = readBillionths(p, end), amount = readBillionths(p, end);
    if (k >= n) continue;
    row.qty[k] = qty;
    row.amount[k] = amount;
  }
}

QHash<QString, QStringList> sumKeys(Db& db, const QStringList& months) {
  QHash<QString, QStringList> keys;
  for (const QString& m : months) {
    if (m.isEmpty() || keys.contains(m)) continue;
    const QString k = fieldText(
        db.scalar(QStringLiteral("SELECT theSumKeys FROM USFC_Month WHERE theMonth=?"), {m}));
    if (!k.isEmpty()) keys.insert(m, k.split(kKeySeparator));
  }
  return keys;
}

qint64 storeSums(Db& db, const QString& month) {
  const QString before = previousMonth(month);
  const bool continues =
      !db.query(QStringLiteral("SELECT ID FROM USFC_Month WHERE theMonth=?"), {before}).empty();
  const QHash<QString, QStringList> beforeKeys = sumKeys(db, {before});
  if (continues && !beforeKeys.contains(before)) return 0;

  // The program's columns, then the keys the month before carried and the month's movements name
  // that no column has any more: their totals go on as they were.
  QStringList keys;
  for (const PeriodColumn& c : periodColumns()) keys << c.key();
  const QStringList carried = beforeKeys.value(before);
  for (const QString& k : carried)
    if (!keys.contains(k)) keys << k;
  const ResultSet moved = db.query(
      QStringLiteral("SELECT DISTINCT theColumn FROM USFC_Move WHERE theMonth=?"), {month});
  for (int r = 0; r < moved.size(); ++r)
    if (const QString k = moved.text(r, QStringLiteral("theColumn")); !keys.contains(k)) keys << k;
  QHash<QString, int> place;
  for (int k = 0; k < keys.size(); ++k) place.insert(keys[k], k);
  const auto n = static_cast<std::size_t>(keys.size());

  std::map<qint64, MonthSumRow> rows;  // by article: written in its order
  const auto rowOf = [&](qint64 article) -> MonthSumRow& {
    MonthSumRow& r = rows[article];
    if (r.qty.empty()) {
      r.qty.resize(n);
      r.amount.resize(n);
    }
    return r;
  };
  // A January opens the year with the closing figures of the December before; any other month
  // goes on from the month before, its year's opening and what the year moved so far.
  const bool newYear = month.endsWith(QStringLiteral("-01"));
  if (continues) {
    std::vector<std::size_t> to;
    for (const QString& k : carried) to.push_back(static_cast<std::size_t>(place.value(k)));
    MonthSumRow old;
    SqlPart s{QStringLiteral("SELECT AID, theSums FROM USFC_Sum"), {}};
    s.add(closedRows(db, QStringLiteral("USFC_Sum"), before, before));
    db.eachRow(s.text, s.params, [&](const RowView& r) {
      decodeSums(r.utf8(1), static_cast<int>(carried.size()), old);
      MonthSumRow& row = rowOf(r.integer(0));
      if (newYear) {
        row.openQty = old.closeQty;
        row.openAmount = old.closeAmount;
        return;
      }
      row.openQty = old.openQty;
      row.openAmount = old.openAmount;
      for (std::size_t k = 0; k < to.size(); ++k) {
        row.qty[to[k]] += old.qty[k];
        row.amount[to[k]] += old.amount[k];
      }
    });
  }
  {
    SqlPart s{QStringLiteral("SELECT AID, theColumn, theQty, theAmount FROM USFC_Move"), {}};
    s.add(closedRows(db, QStringLiteral("USFC_Move"), month, month));
    db.eachRow(s.text, s.params, [&](const RowView& r) {
      const auto k = static_cast<std::size_t>(place.value(r.text(1)));
      MonthSumRow& row = rowOf(r.integer(0));
      row.qty[k] += billionthsOf(r.real(2));
      row.amount[k] += billionthsOf(r.real(3));
    });
  }
  {
    // Each article's closing figures summed over its storages before they are rounded, as the
    // report sums them.
    std::map<qint64, std::pair<double, double>> closing;
    SqlPart s{QStringLiteral("SELECT AID, theCount, theAmount FROM USFC_Close"), {}};
    s.add(closedRows(db, QStringLiteral("USFC_Close"), month, month));
    db.eachRow(s.text, s.params, [&](const RowView& r) {
      auto& c = closing[r.integer(0)];
      c.first += r.real(1);
      c.second += r.real(2);
    });
    for (const auto& [article, c] : closing) {
      MonthSumRow& row = rowOf(article);
      row.closeQty = billionthsOf(c.first);
      row.closeAmount = billionthsOf(c.second);
    }
  }

  // Many rows to a statement: one statement per row would cost a server a round trip each.
  constexpr int kRowsPerStatement = 200;
  const QString head = QStringLiteral("INSERT INTO USFC_Sum(theMonth, AID, theSums) VALUES ");
  QString full;
  QVariantList params;
  int inBatch = 0;
  const auto flush = [&] {
    if (inBatch == 0) return;
    QString sql = inBatch == kRowsPerStatement ? full : QString();
    if (sql.isEmpty()) {
      QStringList marks;
      for (int i = 0; i < inBatch; ++i) marks << QStringLiteral("(?,?,?)");
      sql = head + marks.join(QLatin1Char(','));
      if (inBatch == kRowsPerStatement) full = sql;
    }
    db.exec(sql, params);
    params.clear();
    inBatch = 0;
  };
  params.reserve(kRowsPerStatement * 3);
  // An article whose figures are all zero (it moved in no month of the year and holds nothing)
  // needs no row: reading none gives the same zeros.
  const QString nothing = encodeSums(MonthSumRow{});
  qint64 written = 0;
  for (const auto& [article, row] : rows) {
    const QString text = encodeSums(row);
    if (text == nothing) continue;
    params << month << article << text;
    ++written;
    if (++inBatch == kRowsPerStatement) flush();
  }
  flush();
  db.exec(QStringLiteral("UPDATE USFC_Month SET theSumKeys=? WHERE theMonth=?"),
          {keys.join(kKeySeparator), month});
  return written;
}

qint64 storeClosedSums(Db& db) {
  const QString last = lastClosedMonth(db);
  if (last.isEmpty()) return 0;
  qint64 rows = 0;
  for (QString m = fieldText(db.scalar(QStringLiteral("SELECT min(theMonth) FROM USFC_Month")));
       m <= last; m = nextMonth(m))
    rows += storeSums(db, m);
  return rows;
}

}  // namespace rx::closing
