// What the closed months moved per article over every storage (USFC_Sum), kept so the period
// report over every storage reads a few rows per article for any range of closed months instead
// of every stored movement. Each closed month has a row per article: its closing figures at the
// month's end (its USFC_Close figures summed), the opening figures of the month's year (the
// closing figures of the December before, where that is closed), and what each column of the
// report moved from the year's first closed month to the month's end, in quantity and value. So a
// calendar year of closed months is its December's row alone, and any range within a year the
// difference of the rows of its last month and of the month before it. An article whose figures
// are all zero has no row.
//
// A row keeps its numbers as decimal text: the closing quantity and amount, the year's opening
// quantity and amount, then for each column that moved its place among the month's columns
// (USFC_Month.theSumKeys: the PeriodColumn keys joined by '|', the program's columns first, then
// any key an older closing stored), its quantity and its amount. The numbers are counted in
// billionths (of a unit, of a yuan) as whole numbers: the quantities are rounded so anyway
// (roundedSum), an amount's billionth is far below the cent the report shows, and whole numbers add
// and take apart exactly, so the difference of two months' totals is exactly what the months
// between moved however large the totals grow, and a column that moved nothing in a range shows
// nothing rather than a remainder of rounding.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/Db.h"

namespace rx::closing {

// A count of billionths: wide enough for any total of any article, however long it is kept.
__extension__ typedef __int128 Billionths;

Billionths billionthsOf(double v);  // rounded to the nearest
double valueOf(Billionths b);       // the nearest double

// One article's row of a month: its closing figures, its year's opening figures and the year's
// totals so far per key of the month.
struct MonthSumRow {
  Billionths closeQty = 0, closeAmount = 0, openQty = 0, openAmount = 0;
  std::vector<Billionths> qty, amount;
};

// The row's text: fields separated by ';', an empty field for zero, the columns that moved nothing
// left out ("12.5;150.75;10;120;0;3;37.5;7;-4;-50.123456789": columns 0 and 7 moved).
QString encodeSums(const MonthSumRow& row);
// Reads a row's text (UTF-8) written for `keys` keys into row (sized to them); a field that is not
// a number reads as zero, a column of no place among the keys is passed over.
void decodeSums(QByteArrayView text, int keys, MonthSumRow& row);

// The keys of each of the months whose totals are stored; a closed month without (closed by a
// program that kept none, and not filled since) is left out.
QHash<QString, QStringList> sumKeys(Db& db, const QStringList& months);

// Stores a month's row per article (USFC_Sum) and its keys from the month's USFC_Close and
// USFC_Move rows and the rows of the month before, when that is closed; nothing when the month
// before is closed without rows. Part of closing a month, after its figures, movements and
// USFC_Month row are stored. Returns the rows written.
qint64 storeSums(Db& db, const QString& month);
// The upgrade's filling of USFC_Sum: the totals of every closed month, in order.
qint64 storeClosedSums(Db& db);

}  // namespace rx::closing
