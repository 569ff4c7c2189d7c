/*
 * Builds the movement columns of the period report once, from the kinds' movement rows and the
 * ledger sources, and turns each column into SQL over theType, theIn and theOut. periodColumns()
 * hands each text-and-side pair to the first column that claims it, in three passes: save rows,
 * then deletion and correction rows under the caption of the save row they undo or repeat, then
 * ledger sources, and finally the two catch-alls. wholeTexts() and periodColumnOf() cache lookups
 * built from that list, and columnCondition() and columnKeyCase() read it to produce statement
 * pieces with bound values.
 */
#include "data/PeriodColumns.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace rx {

namespace {

using Side = LedgerColumn;

const QString kInMark = QStringLiteral("/入");
const QString kOutMark = QStringLiteral("/出");

PeriodColumn& columnNamed(std::vector<PeriodColumn>& cols, const QString& caption, Side side,
                          bool between) {
  // A column is found by caption and side together, so one caption used for receipts and for
  // issues makes two columns; a new column keeps the between flag of the row that created it.
  for (PeriodColumn& c : cols)
    if (c.caption == caption && c.side == side) return c;
  cols.push_back({caption, side, between, {}});
  return cols.back();
}

// The save row of the same kind and storage place that a deletion or correction row reverses
// (the other side) or repeats (the same side).
const MovementRow* savedBy(const MovementRow& r) {
  // A deletion or an Old-quantity correction matches the save row on the other column, any other
  // row the one on the same column; a SetToCount save matches either way, and the first match in
  // table order wins.
  const bool reverses = r.action == MovementAction::Delete || r.quantity == MovedQuantity::Old;
  for (const MovementRow& s : movementTable()) {
    if (s.action != MovementAction::Save || s.header != r.header || s.place != r.place) continue;
    if (s.rule == MovementRule::SetToCount || (s.column != r.column) == reverses) return &s;
  }
  return nullptr;
}

// The report caption when one is set, else the row's own text.
QString captionOf(const MovementRow& r) { return r.report.isEmpty() ? r.text : r.report; }

// The texts only one column claims: such a column takes every row of the text whichever its
// side (theIn-theOut nets them), so one IN list tests them at once. A text split between two
// columns (a transfer's deletion: its in row reverses the issue, its out row the receipt) is
// tested with its side.
const QSet<QString>& wholeTexts() {
  // Counts, for each text, the distinct columns whose rows hold it; a text held by exactly one
  // column is whole, while a text spread over two columns is left out.
  static const QSet<QString> whole = [] {
    QHash<QString, int> columns;
    for (const PeriodColumn& c : periodColumns()) {
      QSet<QString> own;
      for (const auto& row : c.rows) own.insert(row.first);
      for (const QString& t : own) ++columns[t];
    }
    QSet<QString> w;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
      if (it.value() == 1) w.insert(it.key());
    return w;
  }();
  return whole;
}

SqlPart inList(const QVariantList& texts) {
  QStringList marks;
  // One placeholder per text, with the texts bound in the same order.
  for (qsizetype i = 0; i < texts.size(); ++i) marks << QStringLiteral("?");
  return SqlPart{QStringLiteral("theType IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                 texts};
}

}  // namespace

// For example, caption 采购入库 on the In side gives 采购入库/入.
QString PeriodColumn::key() const { return caption + (side == Side::In ? kInMark : kOutMark); }

const std::vector<PeriodColumn>& periodColumns() {
  static const std::vector<PeriodColumn> all = [] {
    std::vector<PeriodColumn> in, out;
    QSet<QString> claimed;  // text + side
    const auto claim = [&](const QString& caption, Side side, bool between, const QString& text,
                           Side rowSide) {
      const QString key =
          text + (rowSide == Side::In ? QStringLiteral("/in") : QStringLiteral("/out"));
      // First claim wins: a text and side already given to a column is never counted in a second
      // one, so the order of the passes below decides which column owns it.
      if (claimed.contains(key)) return;
      claimed.insert(key);
      columnNamed(side == Side::In ? in : out, caption, side, between)
          .rows.emplace_back(text, rowSide);
    };
    for (const MovementRow& r : movementTable()) {
      if (r.action != MovementAction::Save) continue;
      // Any storage place other than Line counts as moving goods between storages.
      const bool between = r.place != StockPlace::Line;
      // A SetToCount save can move either way, so its caption gets a column on each side.
      if (r.rule == MovementRule::SetToCount) {
        claim(captionOf(r), Side::In, between, r.text, Side::In);
        claim(captionOf(r), Side::Out, between, r.text, Side::Out);
      } else {
        claim(captionOf(r), r.column, between, r.text, r.column);
      }
    }
    for (const MovementRow& r : movementTable()) {
      if (r.action == MovementAction::Save) continue;
      const MovementRow* s = savedBy(r);
      if (!s) continue;  // counted with the other rows of its side
      // A reversing row nets into its save's column (a deletion's out row for a receipt takes away
      // from the In column); against a SetToCount save, it goes to the column of its own side.
      const Side side = s->rule == MovementRule::SetToCount ? r.column : s->column;
      claim(captionOf(*s), side, s->place != StockPlace::Line, r.text, r.column);
    }
    for (const LedgerSource& src : ledgerSources())
      claim(src.report, src.column, false, src.text, src.column);
    in.push_back({QStringLiteral("其他入库"), Side::In, false, {}, true});
    out.push_back({QStringLiteral("其他出库"), Side::Out, false, {}, true});
    // Received columns first, then issued ones, each side ending with its catch-all.
    in.insert(in.end(), out.begin(), out.end());
    return in;
  }();
  return all;
}

int periodColumnOf(const QString& key) {
  static const QHash<QString, int> places = [] {
    QHash<QString, int> p;
    const auto& cols = periodColumns();
    for (std::size_t k = 0; k < cols.size(); ++k) p.insert(cols[k].key(), static_cast<int>(k));
    return p;
  }();
  if (const auto it = places.constFind(key); it != places.cend()) return it.value();
  // A key that is no longer found falls back on its side mark: 旧名/入 gives the In catch-all, and a
  // key with neither mark gives -1.
  const bool in = key.endsWith(kInMark);
  if (!in && !key.endsWith(kOutMark)) return -1;
  const auto& cols = periodColumns();
  for (std::size_t k = 0; k < cols.size(); ++k)
    if (cols[k].other && (cols[k].side == Side::In) == in) return static_cast<int>(k);
  return -1;
}

SqlPart columnCondition(const PeriodColumn& col) {
  SqlPart s;
  if (col.other) {
    // Every row on the column's side whose text no column claims for that side.
    QVariantList texts;
    for (const PeriodColumn& c : periodColumns())
      for (const auto& [text, side] : c.rows)
        if ((side == col.side || wholeTexts().contains(text)) && !texts.contains(text))
          texts << text;
    s.add(col.side == Side::In ? QStringLiteral("(theIn<>0") : QStringLiteral("(theOut<>0"));
    if (!texts.isEmpty()) s.add(QStringLiteral(" AND NOT ")).add(inList(texts));
    return s.add(QStringLiteral(")"));
  }
  QVariantList whole;
  QStringList parts;
  QVariantList split;
  for (const auto& [text, side] : col.rows) {
    // A whole text is matched by theType alone, so its column nets theIn and theOut; a split text
    // also needs a quantity on its own side.
    if (wholeTexts().contains(text)) {
      if (!whole.contains(text)) whole << text;
    } else {
      parts << (side == Side::In ? QStringLiteral("(theType=? AND theIn<>0)")
                                 : QStringLiteral("(theType=? AND theOut<>0)"));
      split << text;
    }
  }
  s.add(QStringLiteral("("));
  if (!whole.isEmpty()) s.add(inList(whole));
  if (!parts.isEmpty())
    s.add(
        (whole.isEmpty() ? QString() : QStringLiteral(" OR ")) + parts.join(QStringLiteral(" OR ")),
        split);
  // A column without rows gets a condition that matches nothing, which keeps the parentheses
  // valid.
  if (whole.isEmpty() && parts.isEmpty()) s.add(QStringLiteral("1=0"));
  return s.add(QStringLiteral(")"));
}

SqlPart columnKeyCase() {
  SqlPart s;
  s.add(QStringLiteral("CASE"));
  // CASE takes the first WHEN that holds, in periodColumns() order; with no ELSE, a row that
  // matches none yields NULL.
  for (const PeriodColumn& col : periodColumns())
    s.add(QStringLiteral(" WHEN "))
        .add(columnCondition(col))
        .add(QStringLiteral(" THEN ?"), {col.key()});
  return s.add(QStringLiteral(" END"));
}

}  // namespace rx
