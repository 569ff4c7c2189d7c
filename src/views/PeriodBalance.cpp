#include "views/PeriodBalance.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "data/LikePattern.h"
#include "data/MonthClose.h"
#include "data/MonthSums.h"
#include "data/StockBook.h"

namespace rx::views {

namespace {

using Side = LedgerColumn;

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The amount a ledger row adds to the stock value: received rows add theirs, issued rows take it.
const QString kSigned = QStringLiteral(
    "(CASE WHEN theIn<>0 THEN COALESCE(CostAmount,0) ELSE -COALESCE(CostAmount,0) END)");

using Sql = SqlPart;

bool isAll(const PeriodCriteria& c) { return c.storage.isEmpty(); }

// Which columns count: with every storage chosen, goods moved between storages cancel out.
bool counts(const PeriodColumn& col, const PeriodCriteria& c) {
  return !(col.betweenStorages && isAll(c));
}

Sql anyOf(Side side, const PeriodCriteria& c) {
  Sql s;
  s.add(QStringLiteral("("));
  bool first = true;
  for (const PeriodColumn& col : periodColumns()) {
    if (col.side != side || !counts(col, c)) continue;
    if (!first) s.add(QStringLiteral(" OR "));
    first = false;
    s.add(columnCondition(col));
  }
  if (first) s.add(QStringLiteral("1=0"));
  return s.add(QStringLiteral(")"));
}

// " AND AID IN (…)" for the article criteria; nothing when none is given.
Sql articleFilter(const PeriodCriteria& c, const QString& column = QStringLiteral("AID")) {
  Sql s;
  if (!c.articles.empty()) {
    s.add(QStringLiteral(" AND ") + column + QStringLiteral(" IN ("));
    for (std::size_t i = 0; i < c.articles.size(); ++i)
      s.add(i == 0 ? QStringLiteral("?") : QStringLiteral(",?"), {c.articles[i]});
    s.add(QStringLiteral(")"));
  }
  if (c.type.isEmpty() && c.text.isEmpty()) return s;
  s.add(QStringLiteral(" AND ") + column +
        QStringLiteral(" IN (SELECT ID FROM UArticle WHERE 1=1"));
  if (!c.type.isEmpty()) s.add(QStringLiteral(" AND (AType=?)"), {c.type});
  if (!c.text.isEmpty()) {
    const QVariant p = likeContainsParameter(c.text);
    s.add(QStringLiteral(" AND (") + query::likeCondition(QStringLiteral("theNum")) +
              QStringLiteral(" OR ") + query::likeCondition(QStringLiteral("AName")) +
              QStringLiteral(" OR ") + query::likeCondition(QStringLiteral("thePY")) +
              QStringLiteral(")"),
          {p, p, p});
  }
  return s.add(QStringLiteral(")"));
}

// A few articles chosen are read along the article indexes; the date is then kept off its own
// index, which would lead the engine through every row of the dates instead.
QString dateColumn(const PeriodCriteria& c) {
  return c.articles.empty() ? QStringLiteral("theDate") : QStringLiteral("theDate||''");
}

// The report's order of articles, on UArticle as `a`.
QString articleOrder(const PeriodCriteria& c, const QString& a) {
  return (c.byType ? a + QStringLiteral("AType COLLATE pinyin, ") : QString()) + a +
         QStringLiteral("theNum");
}

Sql storageFilter(const PeriodCriteria& c) {
  Sql s;
  if (!isAll(c)) s.add(QStringLiteral(" AND SID=?"), {c.storage.toLongLong()});
  return s;
}

QDate firstDay(const QString& month) {
  return QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}
QString monthText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }
// The first day after a month, as the closing counts it: rows dated before it are the month's.
QString dayAfter(const QString& month) { return dateText(firstDay(month).addMonths(1)); }

// The last closed month that ends before the period starts (empty: none).
QString baseMonthOf(Db& db, const QDate& from) {
  const ResultSet rs =
      db.query(QStringLiteral("SELECT max(theMonth) AS m FROM USFC_Month WHERE theMonth<?"),
               {from.toString(QStringLiteral("yyyy-MM"))});
  return rs.empty() ? QString() : rs.text(0, QStringLiteral("m"));
}

// The ledger rows the figures read: up to the period's end, after the base month, of the storage
// and articles chosen.
// Without a closed month before the period every row up to its end is read: in the table's own
// order, not along the dated index (theDate||'' keeps the index out), which would look each row up.
Sql ledgerWhere(const PeriodCriteria& c, const QString& base) {
  Sql s;
  if (base.isEmpty())
    return s.add(QStringLiteral(" WHERE theDate||''<=?"), {dateText(c.to)})
        .add(storageFilter(c))
        .add(articleFilter(c));
  s.add(QStringLiteral(" WHERE %1<=? AND %1>=?").arg(dateColumn(c)),
        {dateText(c.to), dayAfter(base)});
  return s.add(storageFilter(c)).add(articleFilter(c));
}

// The movements of the ledger rows from `from` on, one sum per report column (q0, q1, …) and the
// amounts received and issued.
void addMovedColumns(Sql& ledger, const PeriodCriteria& c, const QString& from) {
  const auto& cols = periodColumns();
  for (std::size_t k = 0; k < cols.size(); ++k) {
    if (!counts(cols[k], c)) continue;
    const QString moved =
        cols[k].side == Side::In ? QStringLiteral("theIn-theOut") : QStringLiteral("theOut-theIn");
    ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
        .add(columnCondition(cols[k]))
        .add(QStringLiteral(" THEN %1 ELSE 0 END) AS q%2").arg(moved).arg(k));
  }
  ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
      .add(anyOf(Side::In, c))
      .add(QStringLiteral(" THEN ") + kSigned + QStringLiteral(" ELSE 0 END) AS inAmt"));
  ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
      .add(anyOf(Side::Out, c))
      .add(QStringLiteral(" THEN -") + kSigned + QStringLiteral(" ELSE 0 END) AS outAmt"));
}

// The report from the ledger alone.
PeriodBalance compute(Db& db, const PeriodCriteria& c) {
  const auto& cols = periodColumns();
  const QString from = dateText(c.from);
  // Per article and storage: the last row before the period and at its end, the value before and
  // at the end, and the period's movements by column.
  Sql ledger;
  // Grouped on expressions, not on the columns: grouping on AID, SID would walk their index and
  // fetch every ledger row out of order, a page read (and decryption) per row; one pass over the
  // table in its own order and a sort is many times faster on a large ledger.
  ledger.add(QStringLiteral("SELECT +AID AS AID, +SID AS SID, "
                            "max(CASE WHEN theDate<? THEN ID END) AS oid, "
                            "max(ID) AS cid, sum(CASE WHEN theDate<? THEN ") +
                 kSigned + QStringLiteral(" ELSE 0 END) AS amtBefore, sum(") + kSigned +
                 QStringLiteral(") AS amtAll, max(CostEst) AS est"),
             {from, from});
  addMovedColumns(ledger, c, from);
  ledger.add(QStringLiteral(", 0 AS baseQty FROM UWList"))
      .add(ledgerWhere(c, QString()))
      .add(QStringLiteral(" GROUP BY +AID, +SID"));

  QString sums;
  for (std::size_t k = 0; k < cols.size(); ++k)
    if (counts(cols[k], c)) sums += QStringLiteral(", sum(p.q%1) AS q%1").arg(k);
  const Sql& pairs = ledger;
  Sql all;
  all.add(QStringLiteral(
              "SELECT a.theNum AS code, a.AType AS atype, a.AName AS aname, a.AStandard AS astd, "
              "a.AUnit AS aunit, t.* FROM (SELECT p.AID AS AID, "
              "sum(CASE WHEN p.oid IS NULL THEN p.baseQty ELSE o.KCCount END) AS openQty, "
              "sum(CASE WHEN p.cid IS NULL THEN p.baseQty ELSE c.KCCount END) AS closeQty, "
              "sum(p.amtBefore) AS openAmt, sum(p.amtAll) AS closeAmt, max(p.est) AS est") +
          sums + QStringLiteral(", sum(p.inAmt) AS inAmt, sum(p.outAmt) AS outAmt FROM ("))
      .add(pairs)
      .add(QStringLiteral(") p LEFT JOIN UWList o ON o.ID=p.oid LEFT JOIN UWList c ON c.ID=p.cid "
                          "GROUP BY p.AID) t INNER JOIN UArticle a ON a.ID=t.AID ORDER BY ") +
           articleOrder(c, QStringLiteral("a.")));

  const ResultSet rs = db.query(all.text, all.params);
  PeriodBalance b;
  b.lines.reserve(static_cast<std::size_t>(rs.size()));
  std::vector<int> q(cols.size(), -1);
  for (std::size_t k = 0; k < cols.size(); ++k) q[k] = rs.column(QStringLiteral("q%1").arg(k));
  const int iAid = rs.column(QStringLiteral("AID")), iOq = rs.column(QStringLiteral("openQty")),
            iCq = rs.column(QStringLiteral("closeQty")), iOa = rs.column(QStringLiteral("openAmt")),
            iCa = rs.column(QStringLiteral("closeAmt")), iEst = rs.column(QStringLiteral("est")),
            iIa = rs.column(QStringLiteral("inAmt")), iOutA = rs.column(QStringLiteral("outAmt"));
  for (int r = 0; r < rs.size(); ++r) {
    PeriodLine l;
    l.article = fieldInt(rs.value(r, iAid));
    l.openQty = roundedSum(fieldFloat(rs.value(r, iOq)));
    l.closeQty = roundedSum(fieldFloat(rs.value(r, iCq)));
    l.openAmount = fieldFloat(rs.value(r, iOa));
    l.closeAmount = fieldFloat(rs.value(r, iCa));
    l.inAmount = fieldFloat(rs.value(r, iIa));
    l.outAmount = fieldFloat(rs.value(r, iOutA));
    l.moved.assign(cols.size(), 0.0);
    bool any = l.openQty != 0 || l.closeQty != 0 || std::fabs(l.openAmount) >= 0.005 ||
               std::fabs(l.closeAmount) >= 0.005;
    for (std::size_t k = 0; k < cols.size(); ++k)
      if (q[k] >= 0) {
        l.moved[k] = roundedSum(fieldFloat(rs.value(r, q[k])));
        any = any || l.moved[k] != 0;
      }
    if (!any) continue;
    if (fieldInt(rs.value(r, iEst)) != 0) b.estimated = true;
    l.code = rs.text(r, QStringLiteral("code"));
    l.type = rs.text(r, QStringLiteral("atype"));
    l.name = rs.text(r, QStringLiteral("aname"));
    l.standard = rs.text(r, QStringLiteral("astd"));
    l.unit = rs.text(r, QStringLiteral("aunit"));
    b.lines.push_back(std::move(l));
  }
  return b;
}

// The closed months wholly inside the period, where months are closed: their movements and the
// closing figures of the last are stored, so only the ledger rows around them are read.
struct ClosedSpan {
  QString first, last;     // yyyy-MM; empty: none
  bool fromFirst = false;  // `first` is the first month ever closed
};

ClosedSpan closedSpanOf(Db& db, const PeriodCriteria& c) {
  const ResultSet rs =
      db.query(QStringLiteral("SELECT min(theMonth) AS f, max(theMonth) AS l FROM USFC_Month"));
  if (rs.empty() || rs.text(0, QStringLiteral("l")).isEmpty()) return {};
  const QDate whole1 = c.from.day() == 1 ? c.from : firstDay(monthText(c.from)).addMonths(1);
  const QDate afterTo = c.to.addDays(1);
  const QDate whole2 = afterTo.day() == 1 ? c.to : firstDay(monthText(c.to)).addDays(-1);
  const QString first = std::max(monthText(whole1), rs.text(0, QStringLiteral("f")));
  const QString last = std::min(monthText(whole2), rs.text(0, QStringLiteral("l")));
  if (first > last || whole1 > whole2) return {};
  return {first, last, first == rs.text(0, QStringLiteral("f"))};
}

// What one article adds up to while the sources are read.
struct Sums {
  double openQty = 0, closeQty = 0, openAmount = 0, closeAmount = 0, inAmount = 0, outAmount = 0;
  std::vector<double> moved;
  // What the rows per article add (per column, then received and issued amounts), in
  // billionths: the difference of two months' totals taken exactly, then added to the rest once.
  std::vector<closing::Billionths> stored;
  bool estimated = false;
};

// The report from the stored figures of the closed months and the ledger rows around them: the
// opening from the base month's closing figures and the rows after it before the period; the
// movements of the closed months inside the period (if any) as stored, of the days before and
// after them from the ledger; the closing from the last closed month's figures (the last inside
// the period, else the base month's) and the rows after it. Each source is read in one pass and
// summed per article here, so no statement sorts them all. Over every storage the closed months'
// figures and movements come from their rows per article (USFC_Sum, see MonthSums.h) where every
// month needed has them: a calendar year from its December's row alone, a range within a year
// from the rows of its last month and of the month before it; else, and for one storage, from the
// figures per article and storage (USFC_Close) and every stored movement (USFC_Move).
PeriodBalance computeWithClosed(Db& db, const PeriodCriteria& c, const QString& base,
                                const ClosedSpan& span) {
  const auto& cols = periodColumns();
  const QString from = dateText(c.from);
  const bool inside = !span.first.isEmpty();
  const QString spanStart = span.first + QStringLiteral("-01");
  const QString lastClosed = inside ? span.last : base;
  const QString afterSpan = dayAfter(lastClosed);
  std::unordered_map<qint64, Sums> sums;
  sums.reserve(1 << 17);
  const auto sumsOf = [&](qint64 article) -> Sums& { return sums[article]; };
  // The movements of the ledger and of USFC_Move, made for the articles that have any.
  const auto movedOf = [&](Sums& s) -> std::vector<double>& {
    if (s.moved.empty()) s.moved.assign(cols.size(), 0.0);
    return s.moved;
  };
  const auto read = [&](const Sql& sql, const std::function<void(const RowView&)>& row) {
    db.eachRow(sql.text, sql.params, row);
  };

  // The rows of a range of closed months (closing::closedRows).
  const auto between = [&](const QString& table, const QString& first, const QString& last) {
    Sql s;
    // A few articles: along the indexes that lead with the month and article, or the article.
    if (!c.articles.empty()) {
      if (first == last) return s.add(QStringLiteral(" WHERE theMonth=?"), {first});
      return s.add(QStringLiteral(" WHERE theMonth>=? AND theMonth<=?"), {first, last});
    }
    return s.add(closing::closedRows(db, table, first, last));
  };
  // The column a stored key counts in, -1 for none: a key no column has any more counts in its
  // side's catch-all.
  const auto placeOf = [&](const QString& key) {
    const int k = periodColumnOf(key);
    return k >= 0 && counts(cols[static_cast<std::size_t>(k)], c) ? k : -1;
  };
  // What a stored movement adds to an article's sums, turned round for the issue columns.
  const auto addMoved = [&](Sums& sum, std::size_t k, closing::Billionths qty,
                            closing::Billionths amount, bool taken) {
    const bool in = cols[k].side == Side::In;
    if (in == taken) {
      qty = -qty;
      amount = -amount;
    }
    if (sum.stored.empty()) sum.stored.assign(cols.size() + 2, 0);
    sum.stored[k] += qty;
    sum.stored[cols.size() + (in ? 0 : 1)] += amount;
  };

  // What each month's rows (USFC_Sum) give: the opening (from their closing figures, or from
  // their year's opening), the closing, and what their year moved so far, added or taken.
  struct Use {
    bool opens = false, opensYear = false, closes = false, adds = false, takes = false;
  };
  std::map<QString, Use> plan;
  const auto january = [](const QString& month) { return month.endsWith(QStringLiteral("-01")); };
  if (inside) {
    // Year by year: what the year moved up to the range's last month in it, less what it moved
    // before the range's first month in it (nothing before a January, or before the first month
    // ever closed).
    plan[span.last].closes = true;
    const int firstYear = span.first.left(4).toInt(), lastYear = span.last.left(4).toInt();
    for (int y = firstYear; y <= lastYear; ++y) {
      const QString end = y == lastYear ? span.last : QStringLiteral("%1-12").arg(y);
      const QString start = y == firstYear ? span.first : QStringLiteral("%1-01").arg(y);
      plan[end].adds = true;
      if (!january(start) && !(start == span.first && span.fromFirst))
        plan[closing::previousMonth(start)].takes = true;
    }
  }
  if (!base.isEmpty()) {
    // A range from a January opens with its year's opening, kept in the rows read for the year.
    if (inside && january(span.first) && base == closing::previousMonth(span.first))
      plan[span.first.left(4) == span.last.left(4) ? span.last
                                                   : span.first.left(4) + QStringLiteral("-12")]
          .opensYear = true;
    else
      plan[base].opens = true;
    if (!inside) plan[base].closes = true;
  }
  // The rows per article are needed for what a year moved and its opening; the closing figures
  // alone read fewer bytes per article and storage.
  const auto moves = [](const Use& use) { return use.adds || use.takes || use.opensYear; };
  QStringList needed;
  for (const auto& [month, use] : plan)
    if (moves(use)) needed << month;
  const QHash<QString, QStringList> keys =
      isAll(c) ? closing::sumKeys(db, needed) : QHash<QString, QStringList>();
  const bool summed = isAll(c) && keys.size() == needed.size();

  // The closing figures of a closed month per article and storage, as the opening, the closing or
  // both.
  const auto readClosing = [&](const QString& month, bool opens, bool closes) {
    Sql s;
    s.add(QStringLiteral("SELECT AID, theCount, theAmount FROM USFC_Close"))
        .add(between(QStringLiteral("USFC_Close"), month, month))
        .add(storageFilter(c))
        .add(articleFilter(c));
    read(s, [&](const RowView& r) {
      Sums& sum = sumsOf(r.integer(0));
      const double qty = r.real(1), amount = r.real(2);
      if (opens) {
        sum.openQty += qty;
        sum.openAmount += amount;
      }
      if (closes) {
        sum.closeQty += qty;
        sum.closeAmount += amount;
      }
    });
  };

  if (summed) {
    for (const auto& [month, use] : plan) {
      if (!moves(use)) {
        readClosing(month, use.opens, use.closes);
        continue;
      }
      const QStringList& monthKeys = keys[month];
      std::vector<int> place;
      for (const QString& k : monthKeys) place.push_back(placeOf(k));
      Sql s;
      s.add(QStringLiteral("SELECT AID, theSums FROM USFC_Sum"))
          .add(between(QStringLiteral("USFC_Sum"), month, month))
          .add(articleFilter(c));
      closing::MonthSumRow row;
      read(s, [&](const RowView& r) {
        closing::decodeSums(r.utf8(1), static_cast<int>(monthKeys.size()), row);
        Sums& sum = sumsOf(r.integer(0));
        if (use.opens || use.opensYear) {
          sum.openQty += closing::valueOf(use.opens ? row.closeQty : row.openQty);
          sum.openAmount += closing::valueOf(use.opens ? row.closeAmount : row.openAmount);
        }
        if (use.closes) {
          sum.closeQty += closing::valueOf(row.closeQty);
          sum.closeAmount += closing::valueOf(row.closeAmount);
        }
        if (use.adds || use.takes)
          for (std::size_t k = 0; k < place.size(); ++k)
            if (place[k] >= 0)
              addMoved(sum, static_cast<std::size_t>(place[k]), row.qty[k], row.amount[k],
                       use.takes);
      });
    }
  } else {
    if (!base.isEmpty()) readClosing(base, true, !inside);
    if (inside) readClosing(span.last, false, true);

    // The stored movements of the closed months.
    if (inside) {
      Sql s;
      s.add(QStringLiteral("SELECT AID, theColumn, theQty, theAmount FROM USFC_Move"))
          .add(between(QStringLiteral("USFC_Move"), span.first, span.last))
          .add(storageFilter(c))
          .add(articleFilter(c));
      QHash<QString, int> places;
      read(s, [&](const RowView& r) {
        const QString key = r.text(1);
        auto it = places.constFind(key);
        if (it == places.cend()) it = places.insert(key, placeOf(key));
        if (it.value() < 0) return;
        const auto k = static_cast<std::size_t>(it.value());
        Sums& sum = sumsOf(r.integer(0));
        const double qty = r.real(2), amount = r.real(3);
        if (cols[k].side == Side::In) {
          movedOf(sum)[k] += qty;
          sum.inAmount += amount;
        } else {
          movedOf(sum)[k] -= qty;
          sum.outAmount -= amount;
        }
      });
    }
  }

  // The ledger rows around the closed months: after the base month up to the first of them, and
  // after the last of them up to the period's end. The quantities are the ledger's balances
  // where a pair has rows there, in place of the stored figure it starts or ends from.
  {
    Sql ledger;
    ledger.add(QStringLiteral("SELECT +AID AS AID, +SID AS SID, "
                              "max(CASE WHEN theDate<? THEN ID END) AS oid, "
                              "max(CASE WHEN theDate>=? THEN ID END) AS cid, "
                              "sum(CASE WHEN theDate<? THEN ") +
                   kSigned +
                   QStringLiteral(" ELSE 0 END) AS amtBefore, sum(CASE WHEN theDate>=? THEN ") +
                   kSigned + QStringLiteral(" ELSE 0 END) AS amtAfter, max(CostEst) AS est"),
               {from, afterSpan, from, afterSpan});
    addMovedColumns(ledger, c, from);
    // Without a month closed before, the days before the closed months go back to the first row:
    // read in the table's order then (see ledgerWhere).
    ledger.add(QStringLiteral(" FROM UWList WHERE "));
    const QString date = dateColumn(c);
    if (inside) {
      ledger.add(QStringLiteral("(("));
      if (!base.isEmpty())
        ledger.add(QStringLiteral("%1>=? AND %1<?").arg(date), {dayAfter(base), spanStart});
      else
        ledger.add(QStringLiteral("theDate||''<?"), {spanStart});
      ledger.add(QStringLiteral(") OR "));
    }
    ledger.add(QStringLiteral("(%1>=? AND %1<=?)").arg(date), {afterSpan, dateText(c.to)});
    if (inside) ledger.add(QStringLiteral(")"));
    ledger.add(storageFilter(c)).add(articleFilter(c)).add(QStringLiteral(" GROUP BY +AID, +SID"));
    Sql pairs;
    pairs
        .add(QStringLiteral("SELECT p.*, o.KCCount AS oqty, c.KCCount AS cqty, b.theCount AS bqty, "
                            "m.theCount AS mqty FROM ("))
        .add(ledger)
        .add(QStringLiteral(") p LEFT JOIN UWList o ON o.ID=p.oid LEFT JOIN UWList c ON c.ID=p.cid "
                            "LEFT JOIN USFC_Close b ON b.theMonth=? AND b.AID=p.AID AND "
                            "b.SID=p.SID LEFT JOIN USFC_Close m ON m.theMonth=? AND m.AID=p.AID "
                            "AND m.SID=p.SID"),
             {base, lastClosed});
    std::vector<int> q(cols.size(), -1);
    bool placed = false;
    int iAid = 0, iOid = 0, iCid = 0, iAb = 0, iAa = 0, iEst = 0, iIa = 0, iOa = 0, iOq = 0,
        iCq = 0, iBq = 0, iMq = 0;
    read(pairs, [&](const RowView& rs) {
      if (!placed) {
        placed = true;
        for (std::size_t k = 0; k < cols.size(); ++k)
          q[k] = rs.column(QStringLiteral("q%1").arg(k));
        iAid = rs.column(QStringLiteral("AID"));
        iOid = rs.column(QStringLiteral("oid"));
        iCid = rs.column(QStringLiteral("cid"));
        iAb = rs.column(QStringLiteral("amtBefore"));
        iAa = rs.column(QStringLiteral("amtAfter"));
        iEst = rs.column(QStringLiteral("est"));
        iIa = rs.column(QStringLiteral("inAmt"));
        iOa = rs.column(QStringLiteral("outAmt"));
        iOq = rs.column(QStringLiteral("oqty"));
        iCq = rs.column(QStringLiteral("cqty"));
        iBq = rs.column(QStringLiteral("bqty"));
        iMq = rs.column(QStringLiteral("mqty"));
      }
      Sums& s = sumsOf(rs.integer(iAid));
      if (!rs.isNull(iOid)) s.openQty += rs.real(iOq) - rs.real(iBq);
      if (!rs.isNull(iCid)) s.closeQty += rs.real(iCq) - rs.real(iMq);
      s.openAmount += rs.real(iAb);
      s.closeAmount += rs.real(iAa);
      s.inAmount += rs.real(iIa);
      s.outAmount += rs.real(iOa);
      std::vector<double>& moved = movedOf(s);
      for (std::size_t k = 0; k < cols.size(); ++k)
        if (q[k] >= 0) moved[k] += rs.real(q[k]);
      if (rs.integer(iEst) != 0) s.estimated = true;
    });
  }

  // The articles in the report's order, each with its sums.
  Sql articles;
  articles
      .add(QStringLiteral("SELECT ID, theNum, AType, AName, AStandard, AUnit FROM UArticle "
                          "WHERE 1=1"))
      .add(articleFilter(c, QStringLiteral("ID")))
      .add(QStringLiteral(" ORDER BY ") + articleOrder(c, QString()));
  PeriodBalance b;
  b.baseMonth = base;
  b.lines.reserve(sums.size());
  read(articles, [&](const RowView& rs) {
    const auto it = sums.find(rs.integer(0));
    if (it == sums.end()) return;
    const Sums& s = it->second;
    PeriodLine l;
    l.article = it->first;
    l.openQty = roundedSum(s.openQty);
    l.closeQty = roundedSum(s.closeQty);
    l.openAmount = s.openAmount;
    l.closeAmount = s.closeAmount;
    const auto stored = [&](std::size_t k) {
      return s.stored.empty() ? 0.0 : closing::valueOf(s.stored[k]);
    };
    l.inAmount = s.inAmount + stored(cols.size());
    l.outAmount = s.outAmount + stored(cols.size() + 1);
    l.moved.assign(cols.size(), 0.0);
    bool any = l.openQty != 0 || l.closeQty != 0 || std::fabs(l.openAmount) >= 0.005 ||
               std::fabs(l.closeAmount) >= 0.005;
    for (std::size_t k = 0; k < cols.size(); ++k) {
      l.moved[k] = roundedSum((s.moved.empty() ? 0.0 : s.moved[k]) + stored(k));
      any = any || l.moved[k] != 0;
    }
    if (!any) return;
    if (s.estimated) b.estimated = true;
    l.code = rs.text(1);
    l.type = rs.text(2);
    l.name = rs.text(3);
    l.standard = rs.text(4);
    l.unit = rs.text(5);
    b.lines.push_back(std::move(l));
  });
  return b;
}

QVariant cents(double v) { return std::round(v * 100) / 100 + 0.0; }
QVariant quantity(double v) { return v == 0 ? QVariant() : QVariant(roundedSum(v)); }

}  // namespace

PeriodBalance periodBalance(Db& db, const PeriodCriteria& c) {
  const QString base = baseMonthOf(db, c.from);
  const ClosedSpan span = c.from <= c.to ? closedSpanOf(db, c) : ClosedSpan{};
  if (!base.isEmpty() || !span.first.isEmpty()) return computeWithClosed(db, c, base, span);
  return compute(db, c);
}

PeriodBalance periodBalanceFromLedger(Db& db, const PeriodCriteria& c) { return compute(db, c); }

std::vector<MonthValue> monthEndValues(Db& db, const PeriodCriteria& c) {
  std::vector<MonthValue> out;
  if (c.from > c.to) return out;
  const QString base = baseMonthOf(db, c.from);
  double value = 0;
  if (!base.isEmpty()) {
    Sql closed;
    closed
        .add(QStringLiteral("SELECT sum(theAmount) AS v FROM USFC_Close WHERE theMonth=?"), {base})
        .add(storageFilter(c))
        .add(articleFilter(c));
    const ResultSet rs = db.query(closed.text, closed.params);
    if (!rs.empty()) value = rs.real(0, QStringLiteral("v"));
  }
  Sql s;
  s.add(QStringLiteral("SELECT substr(theDate,1,7) AS m, sum(") + kSigned +
        QStringLiteral(") AS v FROM UWList"))
      .add(ledgerWhere(c, base))
      .add(QStringLiteral(" GROUP BY substr(theDate,1,7) ORDER BY 1"));
  const ResultSet rs = db.query(s.text, s.params);
  int r = 0;
  for (QDate m(c.from.year(), c.from.month(), 1); m <= c.to; m = m.addMonths(1)) {
    const QString month = m.toString(QStringLiteral("yyyy-MM"));
    while (r < rs.size() && rs.text(r, QStringLiteral("m")) <= month)
      value += rs.real(r++, QStringLiteral("v"));
    out.push_back({month, value});
  }
  return out;
}

QStringList periodFields() {
  QStringList f{QStringLiteral("物品编码"), QStringLiteral("物品分类"), QStringLiteral("物品名称"),
                QStringLiteral("规格"),     QStringLiteral("单位"),     QStringLiteral("期初数量"),
                QStringLiteral("期初金额")};
  for (Side side : {Side::In, Side::Out}) {
    for (const PeriodColumn& c : periodColumns())
      if (c.side == side) f << c.caption;
    f << (side == Side::In ? QStringLiteral("入库金额") : QStringLiteral("出库金额"));
  }
  f << QStringLiteral("期末数量") << QStringLiteral("期末金额");
  return f;
}

namespace {

QVariantList periodRow(const QString& code, const QString& type, const QString& name,
                       const QString& standard, const QString& unit, const PeriodLine& l,
                       const QVariant& aid) {
  const auto& cols = periodColumns();
  QVariantList v{code, type, name, standard, unit, quantity(l.openQty), cents(l.openAmount)};
  v.reserve(static_cast<qsizetype>(cols.size()) + 12);
  for (Side side : {Side::In, Side::Out}) {
    for (std::size_t k = 0; k < cols.size(); ++k)
      if (cols[k].side == side) v << quantity(l.moved[k]);
    v << cents(side == Side::In ? l.inAmount : l.outAmount);
  }
  v << quantity(l.closeQty) << cents(l.closeAmount) << aid;
  return v;
}

void addLine(PeriodLine& into, const PeriodLine& l) {
  const auto& cols = periodColumns();
  into.openQty += l.openQty;
  into.openAmount += l.openAmount;
  into.inAmount += l.inAmount;
  into.outAmount += l.outAmount;
  into.closeQty += l.closeQty;
  into.closeAmount += l.closeAmount;
  into.moved.resize(cols.size(), 0.0);
  for (std::size_t k = 0; k < cols.size(); ++k) into.moved[k] += l.moved[k];
}

}  // namespace

PeriodRows::PeriodRows(bool byType) : byType_(byType) {}

ResultSet PeriodRows::start() const {
  ResultSet rs;
  rs.columns = periodFields();
  rs.columns << QStringLiteral("AID");
  return rs;
}

void PeriodRows::subtotal(ResultSet& rs) {
  if (!byType_ || !pending_) return;
  rs.rows.push_back(periodRow({}, sub_.type, QStringLiteral("小计"), {}, {}, sub_, {}));
  sub_ = PeriodLine{};
  pending_ = false;
}

ResultSet PeriodRows::add(const std::vector<PeriodLine>& lines) {
  ResultSet rs = start();
  rs.rows.reserve(lines.size() + 1);
  for (const PeriodLine& l : lines) {
    if (pending_ && l.type != sub_.type) subtotal(rs);
    rs.rows.push_back(periodRow(l.code, l.type, l.name, l.standard, l.unit, l, l.article));
    addLine(total_, l);
    addLine(sub_, l);
    sub_.type = l.type;
    pending_ = true;
  }
  return rs;
}

ResultSet PeriodRows::finish() {
  ResultSet rs = start();
  subtotal(rs);
  rs.rows.push_back(periodRow(QStringLiteral("合计"), {}, {}, {}, {}, total_, {}));
  return rs;
}

ResultSet periodRows(const PeriodBalance& b, bool byType) {
  PeriodRows rows(byType);
  ResultSet rs = rows.add(b.lines);
  for (QVariantList& r : rows.finish().rows) rs.rows.push_back(std::move(r));
  return rs;
}

void periodBalanceInParts(Db& db, const PeriodCriteria& c, int firstArticles,
                          const std::function<bool(PeriodBalance&&)>& part) {
  if (!c.articles.empty() || firstArticles <= 0) {
    part(periodBalance(db, c));
    return;
  }
  Sql first;
  first.add(QStringLiteral("SELECT ID FROM UArticle WHERE 1=1"))
      .add(articleFilter(c, QStringLiteral("ID")))
      .add(QStringLiteral(" ORDER BY ") + articleOrder(c, QString()) + QStringLiteral(" LIMIT ?"),
           {firstArticles});
  PeriodCriteria head = c;
  for (const QVariantList& r : db.query(first.text, first.params).rows)
    head.articles.push_back(fieldInt(r.value(0)));
  // No article: no line (the whole ledger need not be read to say so).
  if (head.articles.empty()) {
    part(PeriodBalance{});
    return;
  }
  const bool all = head.articles.size() < static_cast<std::size_t>(firstArticles);
  if (!part(periodBalance(db, head)) || all) return;
  // The others: the whole read in one pass, the first part's articles left out. They come first
  // in the report's order, so the lines left follow the first part's.
  PeriodBalance rest = periodBalance(db, c);
  const QSet<qint64> shown(head.articles.begin(), head.articles.end());
  std::erase_if(rest.lines, [&](const PeriodLine& l) { return shown.contains(l.article); });
  part(std::move(rest));
}

query::ExportSpec periodExportSpec() {
  query::ExportSpec s;
  s.form = query::ExportSpec::Form::Titled;
  s.caption = QStringLiteral("收发存汇总表");
  s.title = QStringLiteral("收发存汇总表");
  for (const QString& f : periodFields()) {
    const bool text = f == QStringLiteral("物品编码");
    const double width = f == QStringLiteral("物品名称") ? 18 : text ? 10 : 8;
    s.columns.push_back({f, text, width});
  }
  return s;
}

const query::QueryDescriptor& periodDescriptor() {
  using query::Criterion;
  using K = Criterion::Kind;
  static const query::QueryDescriptor d = [] {
    query::QueryDescriptor q;
    q.className = QStringLiteral("TfrmSFC");
    q.caption = QStringLiteral("收发存汇总表");
    q.queryCaption = QStringLiteral("统计");
    q.criteria = {
        {.kind = K::DateRange,
         .name = "date",
         .label = "日期：",
         .controls = {"DateTimePicker1", "DateTimePicker2"}},
        {.kind = K::Storage,
         .name = "storage",
         .label = "仓库：",
         .controls = {"DBLookupComboBox1"}},
        {.kind = K::ArticleType,
         .name = "type",
         .label = "物品分类：",
         .controls = {"DBLookupComboBox2"}},
        {.kind = K::Text,
         .name = "text",
         .label = "物品编码/名称/拼音：",
         .controls = {"Edit1"},
         .skipEmpty = true},
        {.kind = K::Choice,
         .name = "group",
         .label = "",
         .choices = {{"按物品", "RadioButton1", ""}, {"按分类小计", "RadioButton2", ""}}},
    };
    q.exportSpec = periodExportSpec();
    q.layout.hidden = {QStringLiteral("AID")};
    q.layout.widths = {{QStringLiteral("物品名称"), 160}};
    return q;
  }();
  return d;
}

PeriodCriteria periodCriteria(const query::CriteriaValues& v) {
  PeriodCriteria c;
  c.from = v.value(QStringLiteral("date")).from;
  c.to = v.value(QStringLiteral("date")).to;
  c.storage = v.value(QStringLiteral("storage")).text;
  c.type = v.value(QStringLiteral("type")).text;
  c.text = v.value(QStringLiteral("text")).text;
  c.byType = v.value(QStringLiteral("group")).choice == 1;
  return c;
}

}  // namespace rx::views
