// Month closing: a closed month's closing figures of every article and storage are kept
// (USFC_Close) and nothing dated in it, or before it, may be saved, deleted or corrected any more,
// so the figures stay what they were at closing. Months are closed one after the other: the first
// any month not after the login day's, every later one the month after the last closed. Reopening
// takes back the last closed month only.
#pragma once

#include <QString>
#include <QStringList>

#include "data/Check.h"
#include "data/PeriodColumns.h"
#include "data/Session.h"

namespace rx::closing {

// "2026-11" of "2026-11-05" (or of "2026-11"); empty when the text is no such date.
QString monthOf(const QString& date);
// "2026年11月" of "2026-11".
QString monthName(const QString& month);
// The month after ("2026-12" → "2027-01") and the month before ("2027-01" → "2026-12").
QString nextMonth(const QString& month);
QString previousMonth(const QString& month);

// The rows of the closed months from `first` to `last` of a table closing writes (USFC_Close,
// USFC_Move, USFC_Sum): a month's rows are written by one statement and months close one after
// the other, so they lie between the range's first and last ID; the condition reads them in the
// table's own order between those (one pass, no lookup per row), the month tested on each.
SqlPart closedRows(Db& db, const QString& table, const QString& first, const QString& last);

// The last closed month ("yyyy-MM"), empty when none is closed.
QString lastClosedMonth(Db& db);
// The closed month a date falls in (the date's own month when it and everything before it is
// closed), empty when the date is open.
QString closedMonthOf(Db& db, const QString& date);

// "2026年11月 已结账，不能保存日期在该月的单据！" — verb 保存, 删除 or 修改.
QString closedMessage(const QString& month, const QString& verb);
// The refusal of a command touching these dates (a document's date, the login day): the first
// date in a closed month names it.
Check refuseClosed(Db& db, const QStringList& dates, const QString& verb,
                   const QString& focus = {});

// The month the closing dialog proposes: the month after the last closed, else the month before
// the login day's.
QString proposedMonth(Session& session);

// Closes a month in one transaction: its closing figures (for every article and storage with
// movements up to the month's end: the balance after its last movement, and the sum of its
// amounts, in plus out minus), what it moved (storeMovements), the month itself and its rows per
// article over every storage (storeSums, MonthSums.h). Stock is locked as a save locks it, so no
// save runs meanwhile. Refused out of order, after the login day's month, or when closed already.
Check closeMonth(Session& session, const QString& month);
// Reopens the last closed month (its figures, movements and totals go). Refused when none is
// closed.
Check reopenMonth(Session& session);

// Stores what the months from `first` to `last` moved (USFC_Move): per month, article, storage
// and column of the period report, the quantity received less issued and its value, for the
// pairs that moved. Part of closing a month; the upgrade fills the months an older program
// closed. Returns the rows written.
qint64 storeMovements(Db& db, const QString& first, const QString& last);
// The upgrade's filling of USFC_Move: the movements of every closed month.
qint64 storeClosedMovements(Db& db);

}  // namespace rx::closing
