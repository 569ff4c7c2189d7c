/*
 * Builds the summary-list and statistics descriptors for each registered document kind that has
 * the matching part, and answers the screens' questions about them. makeList and makeStatistics
 * fill a descriptor from the kind's part. makeAll runs them once, on first use, into static
 * vectors that the lookups by kind or class name search. sums, notUsed and monthlyStacks then read
 * from or build on a descriptor: the totals row, the not-used lists with the ticked date range,
 * and the chart's months by stacks.
 */
#include "views/Summaries.h"

#include <algorithm>
#include <stdexcept>

namespace rx::views {

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese column names compare and store correctly.
QString s(const char* text) { return QString::fromUtf8(text); }

// The criteria names in shown order; setCriteria uses them as the applying order when none is
// given.
QStringList names(const std::vector<query::Criterion>& criteria) {
  QStringList n;
  for (const query::Criterion& c : criteria) n << c.name;
  return n;
}

// The statistics read in the order of their groups, Chinese text in pinyin order; the price,
// a number, in its own order.
QString pinyinOrder(const QString& group) {
  // For example "AType,UArticle.APrice" becomes "AType COLLATE pinyin,UArticle.APrice": any column
  // ending in APrice keeps its numeric order.
  QStringList order;
  for (const QString& column : group.split(QLatin1Char(',')))
    order << (column.endsWith(QLatin1String("APrice"))
                  ? column
                  : column + QStringLiteral(" COLLATE pinyin"));
  return order.join(QLatin1Char(','));
}

// Criteria are shown in the order given; the statement applies them in `order`.
void setCriteria(query::QueryDescriptor& q, std::vector<query::Criterion> criteria,
                 const QStringList& order = {}) {
  q.criteria = std::move(criteria);
  // An empty order means the criteria are applied in the order they are shown.
  q.statement.criteria = order.isEmpty() ? names(q.criteria) : order;
}

// from-part and live condition of the lists: line, article, header (and the supplier where the
// kind has one).
QString listFrom(const QString& h, const QString& l, bool merchant) {
  // For "H" and "L" without merchant this gives " from L INNER JOIN UArticle ON L.AID=UArticle.ID
  // INNER JOIN H ON L.theNum=H.theNum": lines reach their header through theNum.
  QString f = " from " + l + " INNER JOIN UArticle ON " + l + ".AID=UArticle.ID INNER JOIN " + h +
              " ON " + l + ".theNum=" + h + ".theNum";
  if (merchant) f += " INNER JOIN UMerchant ON " + h + ".MID=UMerchant.ID";
  return f;
}
QString live(const QString& h, const QString& l) {
  // Both the header and the line must be undeleted; the list and its sums share this, so the
  // totals cover exactly the listed rows.
  return " Where (" + h + ".theDel=0) AND (" + l + ".theDel=0)";
}

SummaryDescriptor tablesOf(const docs::DocumentKind& k) {
  SummaryDescriptor d;
  d.headerTable = k.headerTable;
  d.lineTable = k.lineTable;
  return d;
}

SummaryDescriptor makeList(const docs::DocumentKind& k) {
  // Dereferences the optional part unchecked; makeAll only calls this for kinds whose summary part
  // has a value.
  const docs::SummaryListPart& p = *k.summary;
  SummaryDescriptor d = tablesOf(k);
  const QString h = d.headerTable, l = d.lineTable;
  query::QueryDescriptor& q = d.query;
  q.layout.hidden = {"AID"};
  q.layout.widths = {{"物品名称", 180}};
  q.commands = {{"P1", "查看图片 &P"}};
  q.className = p.className;
  q.caption = p.caption;
  q.groupCaption = p.groupCaption.isEmpty() ? p.caption : p.groupCaption;
  setCriteria(q, p.criteria, p.criteriaOrder);
  d.bar = p.bar;
  q.exportSpec = p.exportSpec;
  const QString from = listFrom(h, l, p.joinsMerchant);
  q.statement.select = p.select + from;
  q.statement.where = live(h, l);
  q.statement.tail = p.order;
  // The sums reuse the list's from-part, condition and criteria order with no tail, so they total
  // the same rows in one unordered row.
  d.sums = {p.sumSelect + from, live(h, l), q.statement.criteria, {}};
  return d;
}

SummaryDescriptor makeStatistics(const docs::DocumentKind& k) {
  const docs::StatisticsPart& p = *k.statistics;
  SummaryDescriptor d = tablesOf(k);
  const QString h = d.headerTable, l = d.lineTable;
  query::QueryDescriptor& q = d.query;
  q.layout.widths = {{"物品名称", 180}};
  q.className = p.className;
  // Quantity and amount per group, the amount using the price expression the part supplies.
  const QString qty =
      "sum(" + l + ".theCount) as 数量,sum(" + p.price + "*" + l + ".theCount) as 金额";
  setCriteria(q, p.criteria);
  d.bar = {{"数量：", "数量"}, {"金额：", "金额"}};
  d.bar.insert(d.bar.end(), p.extraBar.begin(), p.extraBar.end());
  // The not-used captions, person column and the A1/P1 commands are set only when the articles
  // caption is given; the persons caption is copied only then too.
  if (!p.notUsedArticles.isEmpty()) {
    d.notUsedArticles = p.notUsedArticles;
    d.notUsedPersons = p.notUsedPersons;
    d.personColumn = p.personColumn;
    q.commands = {{"A1", d.notUsedArticles + " &A"}, {"P1", d.notUsedPersons + " &P"}};
  }
  q.caption = q.groupCaption = p.caption;
  q.queryCaption = "统计";
  q.exportSpec = docs::summary::titled(q.caption + "表", p.exportFields, p.exportWidths);
  // Statement text: the header joined to its lines and their articles.
  const QString from = " from " + h + " INNER JOIN " + l + " ON " + h + ".theNum=" + l +
                       ".theNum INNER JOIN UArticle ON " + l + ".AID=UArticle.ID";
  q.statement.select = p.select + qty + p.extraSums + from;
  q.statement.where = live(h, l);
  q.statement.tail = " group by " + p.group + " order by " + pinyinOrder(p.group);
  // The same sums without a group by, so they give one row totalling all groups.
  d.sums = {"select " + qty + p.extraSums + from, live(h, l), q.statement.criteria, {}};
  if (!p.partition.isEmpty()) {
    // Every value the header table holds, deleted documents' too: a part with no row of the
    // criteria costs one look into the index.
    const QString c = h + "." + p.partition;
    // One row per value in pinyin order; min() names it where values differ only in bytes.
    q.partition = query::QueryDescriptor::Partition{
        c, "select min(" + c + ") from " + h + " group by " + c + " COLLATE pinyin order by min(" +
               c + ") COLLATE pinyin"};
  }
  if (!p.chartStack.isEmpty()) {
    // The first seven characters of myDate, the year and month for a date written yyyy-MM-dd, as
    // notUsed binds it.
    const QString month = "substr(" + h + ".myDate,1,7)";
    d.chart =
        query::Statement{"select " + month + " as 月份," + h + "." + p.chartStack +
                             " as 部分,sum(" + p.price + "*" + l + ".theCount) as 金额" + from,
                         live(h, l), q.statement.criteria,
                         " group by " + month + "," + h + "." + p.chartStack + " order by " +
                             month + "," + h + "." + p.chartStack + " COLLATE pinyin"};
    d.chartTitle = p.chartTitle;
  }
  return d;
}

// One descriptor per registered kind that has the part, in the order of the kinds.
template <typename Part, typename Make>
std::vector<SummaryDescriptor> makeAll(Part part, Make make) {
  // Follows the order of documentKinds, so the lists and statistics appear in the kinds' order.
  std::vector<SummaryDescriptor> all;
  for (const docs::DocumentKind& k : docs::documentKinds())
    if ((k.*part).has_value()) all.push_back(make(k));
  return all;
}

const SummaryDescriptor& ofKind(const std::vector<SummaryDescriptor>& all,
                                const docs::DocumentKind& kind) {
  // Matches by header table, so the first descriptor of a kind sharing that table is returned.
  for (const SummaryDescriptor& d : all)
    if (d.headerTable == kind.headerTable) return d;
  throw std::logic_error("the document kind has no summary list or statistics");
}

}  // namespace

const std::vector<SummaryDescriptor>& summaryLists() {
  // Built once on first call and never changed afterwards, so references and findSummary's
  // pointers into it stay valid.
  static const std::vector<SummaryDescriptor> all = makeAll(&docs::DocumentKind::summary, makeList);
  return all;
}

const std::vector<SummaryDescriptor>& statistics() {
  static const std::vector<SummaryDescriptor> all =
      makeAll(&docs::DocumentKind::statistics, makeStatistics);
  return all;
}

const SummaryDescriptor& summaryList(const docs::DocumentKind& kind) {
  return ofKind(summaryLists(), kind);
}

const SummaryDescriptor& statisticsOf(const docs::DocumentKind& kind) {
  return ofKind(statistics(), kind);
}

const SummaryDescriptor* findSummary(const QString& className) {
  // Summary lists are searched before statistics; the first descriptor with the class name wins.
  for (const auto* all : {&summaryLists(), &statistics()})
    for (const SummaryDescriptor& d : *all)
      if (d.query.className == className) return &d;
  return nullptr;
}

QHash<QString, QVariant> sums(Db& db, const SummaryDescriptor& d,
                              const query::CriteriaValues& values) {
  const ResultSet r = query::run(db, d.query, d.sums, values);
  QHash<QString, QVariant> out;
  for (int c = 0; c < r.columns.size(); ++c) {
    // With no row each column reads null, and null is stored as 0, so a sum over nothing shows 0
    // by its alias.
    const QVariant v = r.rows.empty() ? QVariant() : r.rows.front().at(c);
    out.insert(r.columns[c], v.isNull() ? QVariant(0) : v);
  }
  return out;
}

sheet::TotalsRow totalsRow(const QHash<QString, QVariant>& sums) { return {sums}; }

NotUsedList notUsed(const SummaryDescriptor& d, NotUsedKind which,
                    const query::CriteriaValues& values) {
  NotUsedList n;
  QString dateCondition;
  QVariantList params;
  const auto date = values.constFind("date");
  // Only the ticked "date" criterion narrows these lists; every other criterion is ignored.
  if (date != values.cend() && date->ticked) {
    dateCondition = " AND (myDate>=?) AND (myDate<=?)";
    // Both bounds are inclusive, bound as yyyy-MM-dd text in this order to the two placeholders.
    params << date->from.toString("yyyy-MM-dd") << date->to.toString("yyyy-MM-dd");
  }
  const QString h = d.headerTable, l = d.lineTable;
  n.exportSpec.form = query::ExportSpec::Form::Plain;
  if (which == NotUsedKind::Articles) {
    n.caption = d.notUsedArticles;
    // Articles whose ID is on no undeleted line of an undeleted document of the kind, within the
    // range when given.
    n.statement.sql =
        "select theNum as 物品编码,AType as 物品分类,AName as 物品名称,AStandard as 规格,"
        "AUnit as 单位,APrice as 单价,Remark as 备注 from UArticle Where (ID>0)  AND (ID NOT IN "
        "(SELECT AID FROM " +
        h + " INNER JOIN " + l + " ON " + h + ".theNum = " + l + ".theNum WHERE (" + l +
        ".theDel = 0) AND (" + h + ".theDel = 0)" + dateCondition + "))";
    n.exportSpec.caption = "物品信息";
    for (const char* f : {"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "备注"})
      n.exportSpec.columns.push_back({s(f), s(f) == "物品编码", 0});
  } else {
    n.caption = d.notUsedPersons;
    // Compares by name: a person counts as used when their PName appears in the kind's person
    // column of any undeleted header in range.
    n.statement.sql =
        "select DName as 部门名称,PName as 人员姓名,theJob as 职务,thePhone as 联系方式,"
        "theIDCard as 身份证号,theAddress as 住址,Remark as 备注 from SPerson Where (ID>0)"
        " AND (PName NOT IN (SELECT " +
        d.personColumn + " FROM " + h + " WHERE (theDel = 0)" + dateCondition + "))";
    n.exportSpec.caption = "人员信息";
    for (const char* f : {"部门名称", "人员姓名", "职务", "联系方式", "身份证号", "住址", "备注"})
      n.exportSpec.columns.push_back({s(f), s(f) == "联系方式" || s(f) == "身份证号", 0});
  }
  n.statement.params = params;
  return n;
}

MonthlyStacks monthlyStacks(Db& db, const SummaryDescriptor& d,
                            const query::CriteriaValues& values) {
  MonthlyStacks m;
  // Without a chart statement the result is empty.
  if (!d.chart) return m;
  const ResultSet rs = query::run(db, d.query, *d.chart, values);
  // First pass: the months in order of first appearance, which follows the statement's order by
  // month.
  for (int r = 0; r < rs.size(); ++r) {
    const QString month = rs.text(r, s("月份"));
    if (!m.months.contains(month)) m.months << month;
  }
  // Second pass: each new stack gets a zero for every month. For example, rows (M1,A,5), (M1,B,3),
  // (M2,A,2) give months [M1,M2], A=[5,2] and B=[3,0].
  for (int r = 0; r < rs.size(); ++r) {
    const QString stack = rs.text(r, s("部分"));
    auto it = std::find_if(m.stacks.begin(), m.stacks.end(),
                           [&](const auto& x) { return x.first == stack; });
    if (it == m.stacks.end()) {
      m.stacks.emplace_back(stack, QList<double>(m.months.size(), 0.0));
      it = std::prev(m.stacks.end());
    }
    // Adds rather than assigns, so two rows of one month and stack are summed.
    it->second[m.months.indexOf(rs.text(r, s("月份")))] += rs.real(r, s("金额"));
  }
  return m;
}

}  // namespace rx::views
