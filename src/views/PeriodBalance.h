// The period balance report (收发存汇总表): per article, what was held at the start of a period,
// what came in and went out by kind of movement, and what was held at its end, in quantity and in
// value at the cost each ledger row was booked at.
//
// Opening and closing quantities come from the ledger's balance-after chain (UWList.KCCount of the
// last row of each article and storage before / at the date); values from the booked amounts
// summed up to the date. Where months are closed, the last closed month before the period gives
// the starting figures (USFC_Close); the closed months wholly inside the period give their
// movements (USFC_Move) and the last of them the closing figures, so only the ledger rows of the
// open months and of the days at the ends of the period are read. The movement
// columns are the kinds' own (their save rows' texts, or the column a row names); deletions and
// corrections net into the column of the row they reverse or repeat. No widgets here.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/Db.h"
#include "data/Movements.h"
#include "data/PeriodColumns.h"
#include "data/ResultModel.h"
#include "query/Query.h"
#include "query/SheetExport.h"
#include "report/Report.h"

namespace rx::views {

struct PeriodCriteria {
  QDate from, to;
  QString storage{};  // SID; empty: every storage
  QString type{};     // article type; empty: every type
  QString text{};     // contained in the code, the name or the pinyin code
  bool byType = false;
  // Only these articles (empty: every article the criteria above leave): the report's first part.
  std::vector<qint64> articles{};
};

struct PeriodLine {
  qint64 article = 0;
  QString code, type, name, standard, unit;
  double openQty = 0, openAmount = 0;
  std::vector<double> moved;  // per periodColumns()
  double inAmount = 0, outAmount = 0;
  double closeQty = 0, closeAmount = 0;
};

struct PeriodBalance {
  std::vector<PeriodLine> lines;  // articles with any figure, by type when grouped, then code
  bool estimated = false;         // some figure rests on costs estimated at the upgrade
  QString baseMonth;              // the closed month the figures start from (empty: none)
};

// The report of the criteria, with the closed months where they help.
PeriodBalance periodBalance(Db& db, const PeriodCriteria& c);
// The same in two parts, so that its first rows show at once: the first `firstArticles` articles
// of the report's order, read article by article along the indexes, then the others, read in one
// pass over the sources. The parts' lines are those of periodBalance, in its order; `part`
// returns false to stop.
void periodBalanceInParts(Db& db, const PeriodCriteria& c, int firstArticles,
                          const std::function<bool(PeriodBalance&&)>& part);
// The same read from the whole ledger, ignoring closed months (the closing figures' check).
PeriodBalance periodBalanceFromLedger(Db& db, const PeriodCriteria& c);

// The stock value at each month's end from the month of `from` to the month of `to` (the last
// one at `to`), for the same articles and storage.
struct MonthValue {
  QString month;  // yyyy-MM
  double value = 0;
};
std::vector<MonthValue> monthEndValues(Db& db, const PeriodCriteria& c);

// The grid and export rows: one per article (AID hidden), a "小计" row after each type when
// grouped, and the "合计" row last. Amounts keep full precision; the grid and sheet show cents.
ResultSet periodRows(const PeriodBalance& b, bool byType);
// The same rows built part by part, as the lines come in the report's order: a type's subtotal
// once a line of another type (or the end) shows the type is complete.
class PeriodRows {
 public:
  explicit PeriodRows(bool byType);
  // The rows of these lines (the columns always set, rows possibly none).
  ResultSet add(const std::vector<PeriodLine>& lines);
  // The last type's subtotal and the total.
  ResultSet finish();

 private:
  ResultSet start() const;
  void subtotal(ResultSet& rs);
  bool byType_;
  bool pending_ = false;  // lines added since the last subtotal
  PeriodLine total_, sub_;
};
// The fields shown and exported, in order (AID and the row kind left out).
QStringList periodFields();
query::ExportSpec periodExportSpec();

// The printed report: A4 landscape, titled with the organisation and the period, the rows as the
// grid shows them, page numbers, and the charts (if any) after the table.
struct ChartPicture {
  QString title;
  QImage image;
};
report::Report periodReport(const ResultModel& rows, const QString& unitName,
                            const PeriodCriteria& c, const QString& storageName,
                            const std::vector<ChartPicture>& charts);

// The criteria box of the report: the query family's criteria it reads.
const query::QueryDescriptor& periodDescriptor();
PeriodCriteria periodCriteria(const query::CriteriaValues& v);

}  // namespace rx::views
