#include "views/Summaries.h"

#include "data/DayCount.h"

namespace rx::views {

namespace {

using query::Choice;
using query::Criterion;
using query::ExportColumn;
using K = Criterion::Kind;

QString s(const char* text) { return QString::fromUtf8(text); }

Criterion dateRange(const QString& label) {
  return {.kind = K::DateRange,
          .name = "date",
          .label = label,
          .controls = {"DateTimePicker1", "DateTimePicker2"},
          .condition = " AND (myDate>=?) AND (myDate<=?)",
          .ticking = true,
          .tickControl = "CheckBox1"};
}

Criterion list(const QString& name, const QString& label, const QString& control,
               const QString& tick, const QString& condition, const QString& list,
               const QString& dependsOn = {}) {
  return {.kind = K::List,
          .name = name,
          .label = label,
          .controls = {control},
          .condition = condition,
          .ticking = true,
          .tickControl = tick,
          .list = list,
          .dependsOn = dependsOn};
}

Criterion text(const QString& name, const QString& label, const QString& control,
               const QString& tick, const QString& condition, const QStringList& columns = {}) {
  return {.kind = K::Text,
          .name = name,
          .label = label,
          .controls = {control},
          .condition = condition,
          .ticking = true,
          .tickControl = tick,
          .likeColumns = columns};
}

Criterion type() {
  return list("type", "物品分类", "DBLookupComboBox1", "CheckBox4", " AND (AType=?)", "types");
}

// The name criterion: the lists also find the article by its pinyin code, the statistics by its
// name only.
Criterion name(bool pinyinToo) {
  return pinyinToo ? text("name", "物品名称", "Edit1", "CheckBox5", {}, {"AName", "UArticle.thePY"})
                   : text("name", "物品名称", "Edit1", "CheckBox5", " AND (AName LIKE ?");
}

Criterion remark(const QString& lineTable) {
  return text("remark", s("备        注"), "Edit2", "CheckBox6",
              " AND (" + lineTable + ".Remark LIKE ?");
}

Criterion department() {
  return list("department", "部门名称", "DBLookupComboBox2", "CheckBox2", " AND (DName=?)",
              "departments");
}

// The status of requisition and loan lines: what is still out, what came back, all; the loan list
// adds the loans kept past their return days. Those are the goods the clerk must ask back, so a
// line whose whole quantity has come back is not among them, however old it is.
Criterion status(bool overdue, bool hidden, bool runsQuery) {
  Criterion c{.kind = K::Choice, .name = "status", .label = {}};
  c.choices = {{"未还", "RadioButton1", " AND (theCount<>GHCount)"},
               {"已还", "RadioButton2", " AND (theCount=GHCount)"},
               {"全部", "RadioButton3", {}}};
  if (overdue)
    c.choices.push_back({"超出归还天数", "RadioButton4",
                         " AND (theCount>GHCount) AND (" + wholeDaysTo("myDate") + ">theGH)", {}, 1});
  c.hidden = hidden;
  c.runsQuery = runsQuery;
  return c;
}

QStringList names(const std::vector<Criterion>& criteria) {
  QStringList n;
  for (const Criterion& c : criteria) n << c.name;
  return n;
}

// The statistics read in the order of their groups, Chinese text in pinyin order; the price,
// a number, in its own order.
QString pinyinOrder(const QString& group) {
  QStringList order;
  for (const QString& column : group.split(QLatin1Char(',')))
    order << (column.endsWith(QLatin1String("APrice"))
                  ? column
                  : column + QStringLiteral(" COLLATE pinyin"));
  return order.join(QLatin1Char(','));
}

// Criteria are shown in the order given; the statement applies them in `order`.
void setCriteria(query::QueryDescriptor& q, std::vector<Criterion> criteria,
                 const QStringList& order = {}) {
  q.criteria = std::move(criteria);
  q.statement.criteria = order.isEmpty() ? names(q.criteria) : order;
}

query::ExportSpec titled(const QString& title, const QStringList& fields,
                         const QList<double>& widths) {
  query::ExportSpec e;
  e.form = query::ExportSpec::Form::Titled;
  e.caption = title;
  e.title = title;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    const QString& f = fields[i];
    const bool keepText = f.endsWith("日期") || f == "物品编码";
    e.columns.push_back({f, keepText, widths.value(i)});
  }
  return e;
}

struct KindText {
  ListKind kind;
  const char* header;
  const char* line;
};

const KindText kKinds[] = {{ListKind::Purchase, "UIn_CG", "UIn_CG_Bill"},
                           {ListKind::Requisition, "UOut_LY", "UOut_LY_Bill"},
                           {ListKind::Loan, "UOut_JC", "UOut_JC_Bill"},
                           {ListKind::WriteOff, "UOut_BS", "UOut_BS_Bill"},
                           {ListKind::Surplus, "UIn_BY", "UIn_BY_Bill"}};

// from-part and live condition of the lists: line, article, header (and the supplier for
// purchases).
QString listFrom(const QString& h, const QString& l, bool merchant) {
  QString f = " from " + l + " INNER JOIN UArticle ON " + l + ".AID=UArticle.ID INNER JOIN " + h +
              " ON " + l + ".theNum=" + h + ".theNum";
  if (merchant) f += " INNER JOIN UMerchant ON " + h + ".MID=UMerchant.ID";
  return f;
}
QString live(const QString& h, const QString& l) {
  return " Where (" + h + ".theDel=0) AND (" + l + ".theDel=0)";
}

SummaryDescriptor makeList(const KindText& k) {
  SummaryDescriptor d;
  d.kind = k.kind;
  d.headerTable = s(k.header);
  d.lineTable = s(k.line);
  const QString h = d.headerTable, l = d.lineTable;
  query::QueryDescriptor& q = d.query;
  q.layout.hidden = {"AID"};
  q.layout.widths = {{"物品名称", 180}};
  q.commands = {{"P1", "查看图片 &P"}};
  QString select, sumSelect, order;
  switch (k.kind) {
    case ListKind::Loan:
      q.className = "TfrmYLB_JC";
      q.caption = q.groupCaption = "借用物品一览表";
      select =
          "select MyDate as 借用日期,DName as 部门名称,theLYPro as 借用人,thePZPro as 批准人,"
          "SName as 出库仓库,UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
          "AStandard as 规格,AUnit as 单位,thePrice as 单价,theCount as 借用数量,"
          "theCount*thePrice as 金额,GHCount as 归还数量,theCount-GHCount as 未还数量," +
          l + ".Remark as 备注,theGH as 归还天数,AID";
      sumSelect =
          "select sum(theCount) as 借用数量,sum(theCount*thePrice) as 金额,"
          "sum(GHCount) as 归还数量,sum(theCount-GHCount) as 未还数量";
      order = " order by theLYPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin";
      setCriteria(q,
                  {dateRange("借用日期"), type(), name(true), department(),
                   list("person", s("借  用  人"), "DBLookupComboBox3", "CheckBox3",
                        " AND (theLYPro=?)", "personsOfDepartment", "department"),
                   remark(l),
                   list("storage", "出库仓库", "DBLookupComboBox4", "CheckBox7", " AND (SName=?)",
                        "storageNames"),
                   status(true, false, true)},
                  {"date", "type", "name", "person", "department", "remark", "storage", "status"});
      d.bar = {{"借用记录：", {}},
               {"借用数量：", "借用数量"},
               {"金额：", "金额"},
               {"归还数量：", "归还数量"},
               {"未还数量：", "未还数量"}};
      q.exportSpec = titled("借用物品一览表",
                            {"借用日期", "部门名称", "借用人", "批准人", "出库仓库", "物品编码",
                             "物品分类", "物品名称", "规格", "单位", "单价", "借用数量", "金额",
                             "归还数量", "未还数量", "备注", "归还天数"},
                            {8, 8, 8, 8, 8, 10, 8, 18, 8, 4, 6, 6, 6, 6, 6, 10, 6});
      break;
    case ListKind::Requisition:
      q.className = "TfrmYLB_LY";
      q.caption = q.groupCaption = "领用物品一览表";
      select =
          "select myDate as 领用日期,DName as 部门名称,theLYPro as 领用人,SName as 出库仓库,"
          "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,AStandard as 规格,"
          "AUnit as 单位,thePrice as 单价,theCount as 领用数量,theCount*thePrice as 金额," +
          l + ".Remark as 备注,AID";
      sumSelect =
          "select sum(theCount) as 领用数量,sum(theCount*thePrice) as 金额,"
          "sum(GHCount) as 归还数量,sum(theCount-GHCount) as 未还数量";
      order = " order by theLYPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin";
      setCriteria(q,
                  {dateRange("领用日期"), type(), name(true), department(),
                   list("person", s("领  用  人"), "DBLookupComboBox3", "CheckBox3",
                        " AND (theLYPro=?)", "personsOfDepartment", "department"),
                   remark(l),
                   list("storage", "出库仓库", "DBLookupComboBox4", "CheckBox7", " AND (SName=?)",
                        "storageNames"),
                   status(false, true, false)},
                  {"date", "type", "name", "person", "department", "remark", "storage", "status"});
      d.bar = {{"领用记录：", {}}, {"领用数量：", "领用数量"}, {"金额：", "金额"}};
      q.exportSpec = titled("领用物品一览表",
                            {"领用日期", "部门名称", "领用人", "出库仓库", "物品编码", "物品分类",
                             "物品名称", "规格", "单位", "单价", "领用数量", "金额", "备注"},
                            {8, 8, 8, 8, 10, 8, 18, 8, 4, 6, 6, 6, 10});
      break;
    case ListKind::Purchase:
      q.className = "TfrmYLB_CG";
      q.caption = q.groupCaption = "采购物品一览表";
      select =
          "select myDate as 采购日期,theCGPro as 采购人,MName as 供应商,SName as 入库仓库,"
          "UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,AStandard as 规格,"
          "AUnit as 单位,UIn_CG_Bill.APrice as 单价,theCount as 数量,"
          "UIn_CG_Bill.APrice*theCount as 金额,UIn_CG_Bill.Remark as 备注,AID";
      sumSelect = "select sum(theCount) as 数量,sum(UIn_CG_Bill.APrice*theCount) as 金额";
      order = " order by MyDate Desc";
      setCriteria(
          q, {dateRange("采购日期"), type(), name(true),
              list("person", s("采  购  人"), "DBLookupComboBox3", "CheckBox3", " AND (theCGPro=?)",
                   "persons"),
              list("storage", "入库仓库", "DBLookupComboBox4", "CheckBox7", " AND (SName=?)",
                   "storageNames"),
              remark(l),
              text("merchant", s("供  应  商"), "Edit3", "CheckBox2", " AND (MName LIKE ?")});
      d.bar = {{"采购记录：", {}}, {"采购数量：", "数量"}, {"采购金额：", "金额"}};
      q.exportSpec = titled("采购物品一览表",
                            {"采购日期", "采购人", "供应商", "入库仓库", "物品编码", "物品分类",
                             "物品名称", "规格", "单位", "单价", "数量", "金额", "备注"},
                            {8, 8, 12, 8, 10, 8, 18, 8, 4, 6, 6, 6, 6});
      break;
    case ListKind::WriteOff:
    case ListKind::Surplus: {
      const bool off = k.kind == ListKind::WriteOff;
      const QString what = off ? "报损" : "报溢";
      const QString where = off ? "出库仓库" : "入库仓库";
      q.className = off ? "TfrmYLB_BS" : "TfrmYLB_BY";
      q.caption = off ? "报损物品一览表" : "报溢一览表";
      q.groupCaption = what + "物品一览表";
      select = "select MyDate as " + what + "日期,thePZPro as 批准人,SName as " + where +
               ",UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
               "AStandard as 规格,AUnit as 单位,thePrice as 单价,theCount as 数量,"
               "theCount*thePrice as 金额," +
               l + ".Remark as 备注,AID";
      sumSelect = "select sum(theCount) as 数量,sum(theCount*thePrice) as 金额";
      order = " order by thePZPro COLLATE pinyin,AType COLLATE pinyin,AName COLLATE pinyin";
      setCriteria(q, {dateRange(what + "日期"), type(), name(true), remark(l),
                      list("person", s("批  准  人"), "DBLookupComboBox3", "CheckBox3",
                           " AND (thePZPro=?)", "persons"),
                      list("storage", where, "DBLookupComboBox4", "CheckBox7", " AND (SName=?)",
                           "storageNames")});
      d.bar = {{what + "记录：", {}}, {what + "数量：", "数量"}, {"金额：", "金额"}};
      q.exportSpec = titled(what + "物品一览表",
                            {what + "日期", "批准人", where, "物品编码", "物品分类", "物品名称",
                             "规格", "单位", "单价", "数量", "金额", "备注"},
                            {8, 8, 8, 10, 8, 18, 8, 6, 6, 6, 8, 14});
      break;
    }
  }
  const QString from = listFrom(h, l, k.kind == ListKind::Purchase);
  q.statement.select = select + from;
  q.statement.where = live(h, l);
  q.statement.tail = order;
  d.sums = {sumSelect + from, live(h, l), q.statement.criteria, {}};
  return d;
}

SummaryDescriptor makeStatistics(const KindText& k) {
  SummaryDescriptor d;
  d.kind = k.kind;
  d.headerTable = s(k.header);
  d.lineTable = s(k.line);
  const QString h = d.headerTable, l = d.lineTable;
  query::QueryDescriptor& q = d.query;
  q.layout.widths = {{"物品名称", 180}};
  // Requisitions, loans, write-offs and surpluses are valued at the article's current price; a
  // purchase at the price paid, which is part of its group.
  const QString price = k.kind == ListKind::Purchase ? l + ".APrice" : QString("APrice");
  const QString qty =
      "sum(" + l + ".theCount) as 数量,sum(" + price + "*" + l + ".theCount) as 金额";
  QString select, group;
  d.bar = {{"数量：", "数量"}, {"金额：", "金额"}};
  QStringList exportFields;
  QList<double> widths;
  switch (k.kind) {
    case ListKind::Requisition:
    case ListKind::Loan: {
      const bool loan = k.kind == ListKind::Loan;
      const QString what = loan ? "借用" : "领用";
      q.className = loan ? "TfrmTJ_JY" : "TfrmTJ_LY";
      select = "select DName as 部门名称,theLYPro as " + what +
               "人,UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
               "AStandard as 规格,AUnit as 单位,APrice as 单价," +
               qty + (loan ? ",sum(GHCount) as 归还数量" : "");
      group = "DName,theLYPro,AType,AName,UArticle.theNum,AStandard,AUnit,APrice";
      setCriteria(q, {dateRange(what + "日期"), type(), name(false), department(),
                      list("person", what == "借用" ? s("借  用  人") : s("领  用  人"),
                           "DBLookupComboBox3", "CheckBox3", " AND (theLYPro=?)",
                           "personsOfDepartment", "department"),
                      status(false, !loan, loan)});
      d.notUsedArticles = "未" + what + "物品";
      d.notUsedPersons = "未" + what + "人员";
      q.commands = {{"A1", d.notUsedArticles + " &A"}, {"P1", d.notUsedPersons + " &P"}};
      if (loan) d.bar.push_back({"归还数量：", "归还数量"});
      exportFields = {"部门名称", what + "人", "物品编码", "物品分类", "物品名称",
                      "规格",     "单位",      "单价",     "数量",     "金额"};
      widths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8};
      if (loan) {
        exportFields << "归还数量";
        widths << 6;
      }
      break;
    }
    case ListKind::Purchase:
      q.className = "TfrmTJ_CG";
      select =
          "select theCGPro as 采购人,SName as 入库仓库,UArticle.theNum as 物品编码,"
          "AType as 物品分类,AName as 物品名称,AStandard as 规格,AUnit as 单位,"
          "UIn_CG_Bill.APrice as 单价," +
          qty;
      group = "theCGPro,SName,AType,AName,UArticle.theNum,AStandard,AUnit,UIn_CG_Bill.APrice";
      setCriteria(q, {dateRange("采购日期"), type(), name(false),
                      list("person", s("采  购  人"), "DBLookupComboBox3", "CheckBox3",
                           " AND (theCGPro=?)", "persons"),
                      list("storage", "入库仓库", "DBLookupComboBox2", "CheckBox2",
                           " AND (SName=?)", "storageNames")});
      exportFields = {"采购人", "入库仓库", "物品编码", "物品分类", "物品名称",
                      "规格",   "单位",     "单价",     "数量",     "金额"};
      widths = {10, 10, 10, 10, 20, 10, 6, 6, 6, 8};
      break;
    case ListKind::WriteOff:
    case ListKind::Surplus: {
      const bool off = k.kind == ListKind::WriteOff;
      q.className = off ? "TfrmTJ_BS" : "TfrmTJ_BY";
      select =
          "select UArticle.theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
          "AStandard as 规格,AUnit as 单位,APrice as 单价," +
          qty;
      group = "AType,AName,UArticle.theNum,AStandard,AUnit,APrice";
      setCriteria(q, {dateRange(off ? "报损日期" : "报溢日期"), type(), name(false)});
      exportFields = {"物品编码", "物品分类", "物品名称", "规格", "单位", "单价", "数量", "金额"};
      widths = {10, 10, 20, 10, 6, 6, 8, 0};
      break;
    }
  }
  static const QHash<ListKind, QString> captions{{ListKind::Purchase, "采购统计"},
                                                 {ListKind::Requisition, "领用统计"},
                                                 {ListKind::Loan, "借用统计"},
                                                 {ListKind::WriteOff, "报损统计"},
                                                 {ListKind::Surplus, "报溢统计"}};
  q.caption = q.groupCaption = captions.value(k.kind);
  q.queryCaption = "统计";
  q.exportSpec = titled(q.caption + "表", exportFields, widths);
  // Statement text: the header joined to its lines and their articles.
  const QString from = " from " + h + " INNER JOIN " + l + " ON " + h + ".theNum=" + l +
                       ".theNum INNER JOIN UArticle ON " + l + ".AID=UArticle.ID";
  q.statement.select = select + from;
  q.statement.where = live(h, l);
  q.statement.tail = " group by " + group + " order by " + pinyinOrder(group);
  d.sums = {"select " + qty + (k.kind == ListKind::Loan ? ",sum(GHCount) as 归还数量" : "") + from,
            live(h, l),
            q.statement.criteria,
            {}};
  return d;
}

template <typename Make>
std::vector<SummaryDescriptor> makeAll(Make make) {
  std::vector<SummaryDescriptor> all;
  for (const KindText& k : kKinds) all.push_back(make(k));
  return all;
}

}  // namespace

const std::vector<SummaryDescriptor>& summaryLists() {
  static const std::vector<SummaryDescriptor> all = makeAll(makeList);
  return all;
}

const std::vector<SummaryDescriptor>& statistics() {
  static const std::vector<SummaryDescriptor> all = makeAll(makeStatistics);
  return all;
}

const SummaryDescriptor& summaryList(ListKind kind) {
  return summaryLists()[static_cast<std::size_t>(kind)];
}

const SummaryDescriptor& statisticsOf(ListKind kind) {
  return statistics()[static_cast<std::size_t>(kind)];
}

const SummaryDescriptor* findSummary(const QString& className) {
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
  if (date != values.cend() && date->ticked) {
    dateCondition = " AND (myDate>=?) AND (myDate<=?)";
    params << date->from.toString("yyyy-MM-dd") << date->to.toString("yyyy-MM-dd");
  }
  const QString h = d.headerTable, l = d.lineTable;
  n.exportSpec.form = query::ExportSpec::Form::Plain;
  if (which == NotUsedKind::Articles) {
    n.caption = d.notUsedArticles;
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
    n.statement.sql =
        "select DName as 部门名称,PName as 人员姓名,theJob as 职务,thePhone as 联系方式,"
        "theIDCard as 身份证号,theAddress as 住址,Remark as 备注 from SPerson Where (ID>0)"
        " AND (PName NOT IN (SELECT theLYPro FROM " +
        h + " WHERE (theDel = 0)" + dateCondition + "))";
    n.exportSpec.caption = "人员信息";
    for (const char* f : {"部门名称", "人员姓名", "职务", "联系方式", "身份证号", "住址", "备注"})
      n.exportSpec.columns.push_back({s(f), s(f) == "联系方式" || s(f) == "身份证号", 0});
  }
  n.statement.params = params;
  return n;
}

}  // namespace rx::views
