// The summary lists and the statistics of the document kinds that move goods in or out to persons:
// each screen is a query descriptor plus its sum statement, its bottom bar and, where the kind
// says so, the lists of articles and persons that had no such document. The kind supplies what
// differs (docs::SummaryListPart, docs::StatisticsPart); the shape is written once here. No
// widgets here.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "data/Db.h"
#include "documents/DocumentKinds.h"
#include "query/Query.h"
#include "query/SheetExport.h"

namespace rx::views {

using docs::BarItem;

struct SummaryDescriptor {
  QString headerTable;  // the kind's tables
  QString lineTable;
  query::QueryDescriptor query;
  query::Statement sums;  // the list's from-part and conditions, no order
  std::vector<BarItem> bar;
  // Statistics with not-used lists: their captions ("未领用物品", "未领用人员") and the header
  // column naming the person.
  QString notUsedArticles;
  QString notUsedPersons;
  QString personColumn;
  // Statistics with a chart: amounts by month (月份) and stack (部分), narrowed by the same
  // criteria.
  std::optional<query::Statement> chart;
  QString chartTitle;
};

// The chart's figures: the months in order, and per stack one amount for each month.
struct MonthlyStacks {
  QStringList months;
  std::vector<std::pair<QString, QList<double>>> stacks;
};
MonthlyStacks monthlyStacks(Db& db, const SummaryDescriptor& d,
                            const query::CriteriaValues& values);

// The summary lists (TfrmYLB_*) and the statistics screens (TfrmTJ_*) of the registered kinds that
// have them, in the order of the kinds.
const std::vector<SummaryDescriptor>& summaryLists();
const std::vector<SummaryDescriptor>& statistics();
// The list and the statistics of a kind; they exist for kinds with a summary part.
const SummaryDescriptor& summaryList(const docs::DocumentKind& kind);
const SummaryDescriptor& statisticsOf(const docs::DocumentKind& kind);
// nullptr when the class is none of them.
const SummaryDescriptor* findSummary(const QString& className);

// The sums of the current criteria, by field; a sum over no rows reads 0.
QHash<QString, QVariant> sums(Db& db, const SummaryDescriptor& d,
                              const query::CriteriaValues& values);
// The export's totals row from those sums.
sheet::TotalsRow totalsRow(const QHash<QString, QVariant>& sums);

// The loan list's status choices (criterion "status").
enum LoanStatus { NotReturned = 0, Returned = 1, AllLoans = 2, Overdue = 3 };

// The lists of articles and of persons without a live document of the kind; only the date range
// of the statistics carries over, when ticked.
enum class NotUsedKind { Articles, Persons };
struct NotUsedList {
  QString caption;  // "未领用物品"
  query::BoundStatement statement;
  query::ExportSpec exportSpec;
  QString countLabel = QStringLiteral("数量：");
};
NotUsedList notUsed(const SummaryDescriptor& d, NotUsedKind which,
                    const query::CriteriaValues& values);

}  // namespace rx::views
