#include "data/MonthClose.h"

#include <QDate>

#include "data/MonthSums.h"
#include "data/PeriodColumns.h"

namespace rx::closing {

namespace {

QDate firstDay(const QString& month) {
  return QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QString monthOf(const QString& date) {
  const QString m = date.left(7);
  return firstDay(m).isValid() && m.size() == 7 ? m : QString();
}

QString monthName(const QString& month) {
  const QDate d = firstDay(month);
  return d.isValid() ? QStringLiteral("%1年%2月").arg(d.year()).arg(d.month()) : month;
}

QString nextMonth(const QString& month) {
  return firstDay(month).addMonths(1).toString(QStringLiteral("yyyy-MM"));
}

QString previousMonth(const QString& month) {
  return firstDay(month).addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

SqlPart closedRows(Db& db, const QString& table, const QString& first, const QString& last) {
  const ResultSet rs =
      db.query(QStringLiteral("SELECT min(ID) AS f, max(ID) AS l FROM %1 WHERE theMonth>=? AND "
                              "theMonth<=?")
                   .arg(table),
               {first, last});
  return SqlPart{
      QStringLiteral(" WHERE ID>=? AND ID<=? AND theMonth>=? AND theMonth<=?"),
      {rs.integer(0, QStringLiteral("f")), rs.integer(0, QStringLiteral("l")), first, last}};
}

QString lastClosedMonth(Db& db) {
  return fieldText(db.scalar(QStringLiteral("select max(theMonth) from USFC_Month")));
}

QString closedMonthOf(Db& db, const QString& date) {
  const QString month = monthOf(date);
  if (month.isEmpty()) return {};
  const QString last = lastClosedMonth(db);
  return !last.isEmpty() && month <= last ? month : QString();
}

QString closedMessage(const QString& month, const QString& verb) {
  return monthName(month) + QStringLiteral(" 已结账，不能") + verb +
         QStringLiteral("日期在该月的单据！");
}

Check refuseClosed(Db& db, const QStringList& dates, const QString& verb, const QString& focus) {
  const QString last = lastClosedMonth(db);
  if (last.isEmpty()) return {};
  for (const QString& d : dates) {
    const QString month = monthOf(d);
    if (!month.isEmpty() && month <= last) return {closedMessage(month, verb), focus};
  }
  return {};
}

QString proposedMonth(Session& session) {
  const QString last = lastClosedMonth(session.db());
  if (!last.isEmpty()) return nextMonth(last);
  return firstDay(monthOf(session.myLoginDate)).addMonths(-1).toString(QStringLiteral("yyyy-MM"));
}

Check closeMonth(Session& session, const QString& month) {
  const QString focus = QStringLiteral("DateEdit1");
  if (monthOf(month) != month) return {QStringLiteral("请选择要结账的月份！"), focus};
  Db& db = session.db();
  Transaction tx(db);
  // One closing at a time; then all stock, as saves lock it, so no save books a movement
  // between the figures read here and the month stored.
  db.lockName(QStringLiteral("USFC_Month"));
  db.lockAllStock();
  const QString last = lastClosedMonth(db);
  if (!last.isEmpty() && month <= last)
    return {monthName(month) + QStringLiteral(" 已结账！"), focus};
  if (!last.isEmpty() && month != nextMonth(last))
    return {QStringLiteral("上次结账月份为 %1，只能结账 %2！")
                .arg(monthName(last), monthName(nextMonth(last))),
            focus};
  if (month > monthOf(session.myLoginDate))
    return {monthName(month) + QStringLiteral(" 在登录日期之后，不能结账！"), focus};

  // Grouped on expressions, as the period report groups, and the date kept off its index, so the
  // ledger is read in one pass in its own order rather than row by row along an index.
  // Every article and storage moved up to the month's end: the balance after its last movement,
  // and its amounts summed, in plus and out minus, with a stock that no movement brought in (an
  // imported opening stock) at the cost of the movement that followed it. Dates are yyyy-mm-dd
  // text, so the month's end is "before the first day of the next". Stock that never moved at all
  // is there at every month's end, at the article's average.
  const QString end = nextMonth(month) + QStringLiteral("-01");
  db.exec(
      QStringLiteral("insert into USFC_Close(theMonth, SID, AID, theCount, theAmount) "
                     "select ?, G.SID, G.AID, K.KCCount, "
                     "G.theAmount + (F.KCCount - F.theIn + F.theOut) * F.CostPrice from "
                     "(select +SID as SID, +AID as AID, min(ID) as FirstID, max(ID) as LastID, "
                     "sum(case when theIn>0 then CostAmount else -CostAmount end) as theAmount "
                     "from UWList where theDate||''<? group by +AID, +SID) G "
                     "inner join UWList K on K.ID=G.LastID inner join UWList F on F.ID=G.FirstID "
                     "union all "
                     "select ?, W.SID, W.AID, W.WCount, W.WCount * A.AvgCost "
                     "from UWare W inner join UArticle A on A.ID=W.AID "
                     "where W.WCount<>0 and not exists "
                     "(select ID from UWList L where L.AID=W.AID and L.SID=W.SID)"),
      {month, end, month});
  storeMovements(db, month, month);
  db.exec(QStringLiteral("insert into USFC_Month(theMonth, UName, theDate) values(?,?,?)"),
          {month, session.myUserName, session.myLoginDate});
  storeSums(db, month);
  tx.commit();
  return {};
}

Check reopenMonth(Session& session) {
  Db& db = session.db();
  Transaction tx(db);
  db.lockName(QStringLiteral("USFC_Month"));
  const QString last = lastClosedMonth(db);
  if (last.isEmpty()) return {QStringLiteral("没有已结账的月份！"), {}};
  db.exec(QStringLiteral("delete from USFC_Close where theMonth=?"), {last});
  db.exec(QStringLiteral("delete from USFC_Move where theMonth=?"), {last});
  db.exec(QStringLiteral("delete from USFC_Sum where theMonth=?"), {last});
  db.exec(QStringLiteral("delete from USFC_Month where theMonth=?"), {last});
  tx.commit();
  return {};
}

qint64 storeMovements(Db& db, const QString& first, const QString& last) {
  // Each ledger row of the months into the column it nets into; a pair's rows of one column in
  // one month summed. Stored received-positive (theIn-theOut) and stock-positive (in plus, out
  // minus), whatever the column's side, so the report turns an issue column's figures round.
  SqlPart s;
  s.add(QStringLiteral("insert into USFC_Move(theMonth, SID, AID, theColumn, theQty, theAmount) "
                       "select m.theMonth, m.SID, m.AID, m.theColumn, sum(m.theQty), "
                       "sum(m.theAmount) from (select substr(theDate,1,7) as theMonth, SID, AID, "))
      .add(columnKeyCase())
      .add(QStringLiteral(
               " as theColumn, theIn-theOut as theQty, CASE WHEN theIn<>0 THEN "
               "COALESCE(CostAmount,0) ELSE -COALESCE(CostAmount,0) END as theAmount from UWList "
               "where theDate>=? and theDate<?) m where m.theColumn is not null "
               "group by m.theMonth, m.AID, m.SID, m.theColumn"),
           {first + QStringLiteral("-01"), nextMonth(last) + QStringLiteral("-01")});
  db.exec(s.text, s.params);
  return db.changes();
}

qint64 storeClosedMovements(Db& db) {
  const QString last = lastClosedMonth(db);
  if (last.isEmpty()) return 0;
  return storeMovements(
      db, fieldText(db.scalar(QStringLiteral("select min(theMonth) from USFC_Month"))), last);
}

}  // namespace rx::closing
