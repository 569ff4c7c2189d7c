// The summary lists and the statistics of the five document kinds that move goods in or out
// (purchase, requisition, loan, write-off, surplus): each screen is a query descriptor plus its sum
// statement, its bottom bar and, for requisitions and loans, the lists of articles and persons
// that had no such document. One design, ten descriptors; no widgets here.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

#include "data/Db.h"
#include "query/Query.h"
#include "query/SheetExport.h"

namespace rx::views {

enum class ListKind { Purchase, Requisition, Loan, WriteOff, Surplus };

// One entry of the bottom bar: its caption and the sum field it shows; an empty field shows the
// list's record count.
struct BarItem {
  QString label;  // "借用数量："
  QString field;  // "借用数量"
};

struct SummaryDescriptor {
  ListKind kind = ListKind::Purchase;
  QString headerTable;  // the kind's header table
  QString lineTable;    // and its line table
  query::QueryDescriptor query;
  query::Statement sums;  // the list's from-part and conditions, no order
  std::vector<BarItem> bar;
  // Statistics of requisitions and loans: captions of the not-used lists ("未领用物品",
  // "未领用人员").
  QString notUsedArticles;
  QString notUsedPersons;
};

// The five summary lists (TfrmYLB_*) and the five statistics screens (TfrmTJ_*), in ListKind order.
const std::vector<SummaryDescriptor>& summaryLists();
const std::vector<SummaryDescriptor>& statistics();
const SummaryDescriptor& summaryList(ListKind kind);
const SummaryDescriptor& statisticsOf(ListKind kind);
// nullptr when the class is none of the ten.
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
