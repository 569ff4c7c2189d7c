// What a kind that moves goods in or out declares for its summary list (一览表) and its statistics:
// captions, the columns before the from-part, sums, order, criteria, the bottom bar and the sheet.
// The shared part (the from-part joining the kind's header, lines and articles, the live-rows
// condition, the layout) is written once by the summaries (views/Summaries).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "query/Query.h"

namespace rx::docs {

// One entry of the bottom bar: its caption and the sum field it shows; an empty field shows the
// list's record count.
struct BarItem {
  QString label;  // "借用数量："
  QString field;  // "借用数量"
};

struct SummaryListPart {
  QString className;           // "TfrmYLB_JC"
  QString caption;             // "借用物品一览表"
  QString groupCaption{};      // the criteria box; empty: the caption
  QString select;              // the columns, up to the from-part
  QString sumSelect;           // the sums, up to the from-part
  QString order;               // " order by …"
  bool joinsMerchant = false;  // the supplier joined to the header (MID)
  std::vector<query::Criterion> criteria;
  QStringList criteriaOrder{};  // the order the statement applies them in; empty: as shown
  std::vector<BarItem> bar;
  query::ExportSpec exportSpec;
};

struct StatisticsPart {
  QString className;  // "TfrmTJ_JY"
  QString caption;    // "借用统计"
  QString select;     // the grouped columns, up to and with the price ("…,APrice as 单价,")
  // The price the quantity is valued at: the article's current one, or the price paid where that
  // is part of the group.
  QString price = QStringLiteral("APrice");
  QString extraSums{};  // after 数量 and 金额: ",sum(GHCount) as 归还数量"
  QString group;        // " group by " columns; the order follows them
  std::vector<query::Criterion> criteria;
  std::vector<BarItem> extraBar{};  // after 数量 and 金额
  QStringList exportFields;
  QList<double> exportWidths;
  // The lists of articles and persons with no live document of the kind ("未领用物品",
  // "未领用人员"); empty where the statistics have none. The persons are those not named in the
  // header's personColumn.
  QString notUsedArticles{};
  QString notUsedPersons{};
  QString personColumn{};
  // A chart of the amounts by month, stacked by the values of this header column (the
  // department); empty: no chart.
  QString chartStack{};
  QString chartTitle{};
  // The header column the group starts with, where the statistics are read one of its values at
  // a time (data/ListLoader.h), so that the first groups show before a year of lines is grouped;
  // the kind's header table then gets an index on it (in pinyin order) and the date. Empty: read
  // in one.
  QString partition{};
};

// The criteria the summary lists and statistics are made of.
namespace summary {

query::Criterion dateRange(const QString& label);
query::Criterion list(const QString& name, const QString& label, const QString& control,
                      const QString& tick, const QString& condition, const QString& list,
                      const QString& dependsOn = {});
query::Criterion text(const QString& name, const QString& label, const QString& control,
                      const QString& tick, const QString& condition, const NameSearch& names = {});
query::Criterion type();
// The name criterion: a name search of the article (data/NameSearch.h); the lists also look in
// its stored pinyin code, which a clerk may have edited, the statistics in the name keys only.
query::Criterion name(bool pinyinToo);
query::Criterion remark(const QString& lineTable);
query::Criterion department();
// The person of the document, picked from the persons of the chosen department.
query::Criterion personOfDepartment(const QString& label, const QString& column);
// The person of the document, picked from all persons.
query::Criterion person(const QString& label, const QString& column);
query::Criterion storage(const QString& label, const QString& control = "DBLookupComboBox4",
                         const QString& tick = "CheckBox7");
// The status of requisition and loan lines: what is still out, what came back, all; `overdue`
// adds the loans kept past their return days.
query::Criterion status(bool overdue, bool hidden, bool runsQuery);

// A sheet with a title row; dates and article codes stay text. `titles` names the columns whose
// sheet title is not their field's name.
query::ExportSpec titled(const QString& title, const QStringList& fields,
                         const QList<double>& widths, const QHash<QString, QString>& titles = {});

}  // namespace summary

}  // namespace rx::docs
