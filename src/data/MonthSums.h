// The running totals of the closed months per article over every storage (USFC_Sum): what each
// column of the period report moved from the first closed month to the end of a month, in
// quantity and value, and the article's closing figures at that month's end (its USFC_Close
// figures summed). The period report over every storage takes what a range of closed months moved
// as the difference of the totals of its last month and of the month before it, so it reads two
// rows per article however many months the range spans, instead of every stored movement.
//
// A row keeps its numbers as decimal text, in the order of its month's columns
// (USFC_Month.theSumKeys: the PeriodColumn keys joined by '|', the program's columns first, then
// any key an older closing stored): the closing quantity and amount, then each column's quantity
// and amount. The numbers are counted in billionths (of a unit, of a yuan) as whole numbers: the
// quantities are rounded so anyway (roundedSum), an amount's billionth is far below the cent the
// report shows, and whole numbers add and take apart exactly, so the difference of two months'
// totals is exactly what the months between moved however large the totals grow, and a column
// that moved nothing in a range shows nothing rather than a remainder of rounding.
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

// One article's row of a month: its closing figures and the running totals per key of the month.
struct MonthSumRow {
  Billionths closeQty = 0, closeAmount = 0;
  std::vector<Billionths> qty, amount;
};

// The row's text: fields separated by ';', an empty field for zero, the columns that moved nothing
// at the end left out ("12.5;150.75;3;37.5;;;-4;-50.123456789").
QString encodeSums(const MonthSumRow& row);
// Reads a row's text (UTF-8) written for `keys` keys into row (sized to them); a field that is not
// a number reads as zero.
void decodeSums(QByteArrayView text, int keys, MonthSumRow& row);

// The keys of each of the months whose totals are stored; a closed month without (closed by a
// program that kept none, and not filled since) is left out.
QHash<QString, QStringList> sumKeys(Db& db, const QStringList& months);

// Stores a month's totals (USFC_Sum) and its keys from the month's USFC_Close and USFC_Move rows
// and the totals of the month before, when that is closed; nothing when the month before is closed
// without totals. Part of closing a month, after its figures, movements and USFC_Month row are
// stored. Returns the rows written.
qint64 storeSums(Db& db, const QString& month);
// The upgrade's filling of USFC_Sum: the totals of every closed month, in order.
qint64 storeClosedSums(Db& db);

}  // namespace rx::closing
