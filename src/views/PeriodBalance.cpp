#include "views/PeriodBalance.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "data/LikePattern.h"
#include "data/StockBook.h"

namespace rx::views {

namespace {

using Side = LedgerColumn;

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The amount a ledger row adds to the stock value: received rows add theirs, issued rows take it.
const QString kSigned = QStringLiteral(
    "(CASE WHEN theIn<>0 THEN COALESCE(CostAmount,0) ELSE -COALESCE(CostAmount,0) END)");

// A statement put together piece by piece with its values in order.
struct Sql {
  QString text;
  QVariantList params;
  Sql& add(const QString& s, const QVariantList& p = {}) {
    text += s;
    params += p;
    return *this;
  }
  Sql& add(const Sql& s) { return add(s.text, s.params); }
};

PeriodColumn& columnNamed(std::vector<PeriodColumn>& cols, const QString& caption, Side side,
                          bool between) {
  for (PeriodColumn& c : cols)
    if (c.caption == caption && c.side == side) return c;
  cols.push_back({caption, side, between, {}});
  return cols.back();
}

// The save row of the same kind and storage place that a deletion or correction row reverses
// (the other side) or repeats (the same side).
const MovementRow* savedBy(const MovementRow& r) {
  const bool reverses = r.action == MovementAction::Delete || r.quantity == MovedQuantity::Old;
  for (const MovementRow& s : movementTable()) {
    if (s.action != MovementAction::Save || s.header != r.header || s.place != r.place) continue;
    if (s.rule == MovementRule::SetToCount || (s.column != r.column) == reverses) return &s;
  }
  return nullptr;
}

QString captionOf(const MovementRow& r) { return r.report.isEmpty() ? r.text : r.report; }

bool isAll(const PeriodCriteria& c) { return c.storage.isEmpty(); }

// Which columns count: with every storage chosen, goods moved between storages cancel out.
bool counts(const PeriodColumn& col, const PeriodCriteria& c) {
  return !(col.betweenStorages && isAll(c));
}

// The texts only one column claims: such a column takes every row of the text whichever its
// side (theIn-theOut nets them), so one IN list tests them at once. A text split between two
// columns (a transfer's deletion: its in row reverses the issue, its out row the receipt) is
// tested with its side.
const QSet<QString>& wholeTexts() {
  static const QSet<QString> whole = [] {
    QHash<QString, int> columns;
    for (const PeriodColumn& c : periodColumns()) {
      QSet<QString> own;
      for (const auto& row : c.rows) own.insert(row.first);
      for (const QString& t : own) ++columns[t];
    }
    QSet<QString> w;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
      if (it.value() == 1) w.insert(it.key());
    return w;
  }();
  return whole;
}

Sql inList(const QVariantList& texts) {
  QStringList marks;
  for (qsizetype i = 0; i < texts.size(); ++i) marks << QStringLiteral("?");
  return Sql{QStringLiteral("theType IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
             texts};
}

// The condition a ledger row meets to net into a column.
Sql columnCondition(const PeriodColumn& col) {
  Sql s;
  if (col.other) {
    // Every row on the column's side whose text no column claims for that side.
    QVariantList texts;
    for (const PeriodColumn& c : periodColumns())
      for (const auto& [text, side] : c.rows)
        if ((side == col.side || wholeTexts().contains(text)) && !texts.contains(text))
          texts << text;
    s.add(col.side == Side::In ? QStringLiteral("(theIn<>0") : QStringLiteral("(theOut<>0"));
    if (!texts.isEmpty()) s.add(QStringLiteral(" AND NOT ")).add(inList(texts));
    return s.add(QStringLiteral(")"));
  }
  QVariantList whole;
  QStringList parts;
  QVariantList split;
  for (const auto& [text, side] : col.rows) {
    if (wholeTexts().contains(text)) {
      if (!whole.contains(text)) whole << text;
    } else {
      parts << (side == Side::In ? QStringLiteral("(theType=? AND theIn<>0)")
                                 : QStringLiteral("(theType=? AND theOut<>0)"));
      split << text;
    }
  }
  s.add(QStringLiteral("("));
  if (!whole.isEmpty()) s.add(inList(whole));
  if (!parts.isEmpty())
    s.add(
        (whole.isEmpty() ? QString() : QStringLiteral(" OR ")) + parts.join(QStringLiteral(" OR ")),
        split);
  if (whole.isEmpty() && parts.isEmpty()) s.add(QStringLiteral("1=0"));
  return s.add(QStringLiteral(")"));
}

Sql anyOf(Side side, const PeriodCriteria& c) {
  Sql s;
  s.add(QStringLiteral("("));
  bool first = true;
  for (const PeriodColumn& col : periodColumns()) {
    if (col.side != side || !counts(col, c)) continue;
    if (!first) s.add(QStringLiteral(" OR "));
    first = false;
    s.add(columnCondition(col));
  }
  if (first) s.add(QStringLiteral("1=0"));
  return s.add(QStringLiteral(")"));
}

// " AND AID IN (…)" for the article criteria; nothing when none is given.
Sql articleFilter(const PeriodCriteria& c) {
  Sql s;
  if (c.type.isEmpty() && c.text.isEmpty()) return s;
  s.add(QStringLiteral(" AND AID IN (SELECT ID FROM UArticle WHERE 1=1"));
  if (!c.type.isEmpty()) s.add(QStringLiteral(" AND (AType=?)"), {c.type});
  if (!c.text.isEmpty()) {
    const QVariant p = likeContainsParameter(c.text);
    s.add(QStringLiteral(" AND (") + query::likeCondition(QStringLiteral("theNum")) +
              QStringLiteral(" OR ") + query::likeCondition(QStringLiteral("AName")) +
              QStringLiteral(" OR ") + query::likeCondition(QStringLiteral("thePY")) +
              QStringLiteral(")"),
          {p, p, p});
  }
  return s.add(QStringLiteral(")"));
}

Sql storageFilter(const PeriodCriteria& c) {
  Sql s;
  if (!isAll(c)) s.add(QStringLiteral(" AND SID=?"), {c.storage.toLongLong()});
  return s;
}

QDate monthEnd(const QString& month) {
  return QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"))
      .addMonths(1)
      .addDays(-1);
}

// The last closed month that ends before the period starts (empty: none).
QString baseMonthOf(Db& db, const QDate& from) {
  const ResultSet rs =
      db.query(QStringLiteral("SELECT max(theMonth) AS m FROM USFC_Month WHERE theMonth<?"),
               {from.toString(QStringLiteral("yyyy-MM"))});
  return rs.empty() ? QString() : rs.text(0, QStringLiteral("m"));
}

// The ledger rows the figures read: up to the period's end, after the base month, of the storage
// and articles chosen.
Sql ledgerWhere(const PeriodCriteria& c, const QString& base) {
  Sql s;
  s.add(QStringLiteral(" WHERE theDate<=?"), {dateText(c.to)});
  if (!base.isEmpty()) s.add(QStringLiteral(" AND theDate>?"), {dateText(monthEnd(base))});
  return s.add(storageFilter(c)).add(articleFilter(c));
}

PeriodBalance compute(Db& db, const PeriodCriteria& c, const QString& base) {
  const auto& cols = periodColumns();
  const QString from = dateText(c.from);
  // Per article and storage: the last row before the period and at its end, the value before and
  // at the end, and the period's movements by column.
  Sql ledger;
  // Grouped on expressions, not on the columns: grouping on AID, SID would walk their index and
  // fetch every ledger row out of order, a page read (and decryption) per row; one pass over the
  // table in its own order and a sort is many times faster on a large ledger.
  ledger.add(QStringLiteral("SELECT +AID AS AID, +SID AS SID, "
                            "max(CASE WHEN theDate<? THEN ID END) AS oid, "
                            "max(ID) AS cid, sum(CASE WHEN theDate<? THEN ") +
                 kSigned + QStringLiteral(" ELSE 0 END) AS amtBefore, sum(") + kSigned +
                 QStringLiteral(") AS amtAll, max(CostEst) AS est"),
             {from, from});
  for (std::size_t k = 0; k < cols.size(); ++k) {
    if (!counts(cols[k], c)) continue;
    const QString moved =
        cols[k].side == Side::In ? QStringLiteral("theIn-theOut") : QStringLiteral("theOut-theIn");
    ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
        .add(columnCondition(cols[k]))
        .add(QStringLiteral(" THEN %1 ELSE 0 END) AS q%2").arg(moved).arg(k));
  }
  ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
      .add(anyOf(Side::In, c))
      .add(QStringLiteral(" THEN ") + kSigned + QStringLiteral(" ELSE 0 END) AS inAmt"));
  ledger.add(QStringLiteral(", sum(CASE WHEN theDate>=? AND "), {from})
      .add(anyOf(Side::Out, c))
      .add(QStringLiteral(" THEN -") + kSigned + QStringLiteral(" ELSE 0 END) AS outAmt"));
  ledger.add(QStringLiteral(", 0 AS baseQty FROM UWList"))
      .add(ledgerWhere(c, base))
      .add(QStringLiteral(" GROUP BY +AID, +SID"));

  QString sums;
  for (std::size_t k = 0; k < cols.size(); ++k)
    if (counts(cols[k], c)) sums += QStringLiteral(", sum(p.q%1) AS q%1").arg(k);
  Sql pairs;
  if (base.isEmpty()) {
    pairs = ledger;
  } else {
    // The closed month's figures join the rows after it as one more source per pair.
    QString zeros;
    for (std::size_t k = 0; k < cols.size(); ++k)
      if (counts(cols[k], c)) zeros += QStringLiteral(", 0 AS q%1").arg(k);
    Sql closed;
    closed
        .add(QStringLiteral("SELECT AID, SID, NULL AS oid, NULL AS cid, theAmount AS amtBefore, "
                            "theAmount AS amtAll, 0 AS est") +
                 zeros +
                 QStringLiteral(", 0 AS inAmt, 0 AS outAmt, theCount AS baseQty FROM USFC_Close "
                                "WHERE theMonth=?"),
             {base})
        .add(storageFilter(c))
        .add(articleFilter(c));
    pairs
        .add(QStringLiteral("SELECT p.AID AS AID, p.SID AS SID, max(p.oid) AS oid, max(p.cid) AS "
                            "cid, sum(p.amtBefore) AS amtBefore, sum(p.amtAll) AS amtAll, "
                            "max(p.est) AS est") +
             sums +
             QStringLiteral(", sum(p.inAmt) AS inAmt, sum(p.outAmt) AS outAmt, sum(p.baseQty) AS "
                            "baseQty FROM ("))
        .add(ledger)
        .add(QStringLiteral(" UNION ALL "))
        .add(closed)
        .add(QStringLiteral(") p GROUP BY p.AID, p.SID"));
  }
  Sql all;
  all.add(QStringLiteral(
              "SELECT a.theNum AS code, a.AType AS atype, a.AName AS aname, a.AStandard AS astd, "
              "a.AUnit AS aunit, t.* FROM (SELECT p.AID AS AID, "
              "sum(CASE WHEN p.oid IS NULL THEN p.baseQty ELSE o.KCCount END) AS openQty, "
              "sum(CASE WHEN p.cid IS NULL THEN p.baseQty ELSE c.KCCount END) AS closeQty, "
              "sum(p.amtBefore) AS openAmt, sum(p.amtAll) AS closeAmt, max(p.est) AS est") +
          sums + QStringLiteral(", sum(p.inAmt) AS inAmt, sum(p.outAmt) AS outAmt FROM ("))
      .add(pairs)
      .add(QStringLiteral(") p LEFT JOIN UWList o ON o.ID=p.oid LEFT JOIN UWList c ON c.ID=p.cid "
                          "GROUP BY p.AID) t INNER JOIN UArticle a ON a.ID=t.AID ORDER BY ") +
           (c.byType ? QStringLiteral("a.AType COLLATE pinyin, ") : QString()) +
           QStringLiteral("a.theNum"));

  const ResultSet rs = db.query(all.text, all.params);
  PeriodBalance b;
  b.baseMonth = base;
  b.lines.reserve(static_cast<std::size_t>(rs.size()));
  std::vector<int> q(cols.size(), -1);
  for (std::size_t k = 0; k < cols.size(); ++k) q[k] = rs.column(QStringLiteral("q%1").arg(k));
  const int iAid = rs.column(QStringLiteral("AID")), iOq = rs.column(QStringLiteral("openQty")),
            iCq = rs.column(QStringLiteral("closeQty")), iOa = rs.column(QStringLiteral("openAmt")),
            iCa = rs.column(QStringLiteral("closeAmt")), iEst = rs.column(QStringLiteral("est")),
            iIa = rs.column(QStringLiteral("inAmt")), iOutA = rs.column(QStringLiteral("outAmt"));
  for (int r = 0; r < rs.size(); ++r) {
    PeriodLine l;
    l.article = fieldInt(rs.value(r, iAid));
    l.openQty = roundedSum(fieldFloat(rs.value(r, iOq)));
    l.closeQty = roundedSum(fieldFloat(rs.value(r, iCq)));
    l.openAmount = fieldFloat(rs.value(r, iOa));
    l.closeAmount = fieldFloat(rs.value(r, iCa));
    l.inAmount = fieldFloat(rs.value(r, iIa));
    l.outAmount = fieldFloat(rs.value(r, iOutA));
    l.moved.assign(cols.size(), 0.0);
    bool any = l.openQty != 0 || l.closeQty != 0 || std::fabs(l.openAmount) >= 0.005 ||
               std::fabs(l.closeAmount) >= 0.005;
    for (std::size_t k = 0; k < cols.size(); ++k)
      if (q[k] >= 0) {
        l.moved[k] = roundedSum(fieldFloat(rs.value(r, q[k])));
        any = any || l.moved[k] != 0;
      }
    if (!any) continue;
    if (fieldInt(rs.value(r, iEst)) != 0) b.estimated = true;
    l.code = rs.text(r, QStringLiteral("code"));
    l.type = rs.text(r, QStringLiteral("atype"));
    l.name = rs.text(r, QStringLiteral("aname"));
    l.standard = rs.text(r, QStringLiteral("astd"));
    l.unit = rs.text(r, QStringLiteral("aunit"));
    b.lines.push_back(std::move(l));
  }
  return b;
}

QVariant cents(double v) { return std::round(v * 100) / 100 + 0.0; }
QVariant quantity(double v) { return v == 0 ? QVariant() : QVariant(roundedSum(v)); }

}  // namespace

const std::vector<PeriodColumn>& periodColumns() {
  static const std::vector<PeriodColumn> all = [] {
    std::vector<PeriodColumn> in, out;
    QSet<QString> claimed;  // text + side
    const auto claim = [&](const QString& caption, Side side, bool between, const QString& text,
                           Side rowSide) {
      const QString key =
          text + (rowSide == Side::In ? QStringLiteral("/in") : QStringLiteral("/out"));
      if (claimed.contains(key)) return;
      claimed.insert(key);
      columnNamed(side == Side::In ? in : out, caption, side, between)
          .rows.emplace_back(text, rowSide);
    };
    for (const MovementRow& r : movementTable()) {
      if (r.action != MovementAction::Save) continue;
      const bool between = r.place != StockPlace::Line;
      if (r.rule == MovementRule::SetToCount) {
        claim(captionOf(r), Side::In, between, r.text, Side::In);
        claim(captionOf(r), Side::Out, between, r.text, Side::Out);
      } else {
        claim(captionOf(r), r.column, between, r.text, r.column);
      }
    }
    for (const MovementRow& r : movementTable()) {
      if (r.action == MovementAction::Save) continue;
      const MovementRow* s = savedBy(r);
      if (!s) continue;  // counted with the other rows of its side
      const Side side = s->rule == MovementRule::SetToCount ? r.column : s->column;
      claim(captionOf(*s), side, s->place != StockPlace::Line, r.text, r.column);
    }
    for (const LedgerSource& src : ledgerSources())
      claim(src.report, src.column, false, src.text, src.column);
    in.push_back({QStringLiteral("其他入库"), Side::In, false, {}, true});
    out.push_back({QStringLiteral("其他出库"), Side::Out, false, {}, true});
    in.insert(in.end(), out.begin(), out.end());
    return in;
  }();
  return all;
}

PeriodBalance periodBalance(Db& db, const PeriodCriteria& c) {
  return compute(db, c, baseMonthOf(db, c.from));
}

PeriodBalance periodBalanceFromLedger(Db& db, const PeriodCriteria& c) {
  return compute(db, c, QString());
}

std::vector<MonthValue> monthEndValues(Db& db, const PeriodCriteria& c) {
  std::vector<MonthValue> out;
  if (c.from > c.to) return out;
  const QString base = baseMonthOf(db, c.from);
  double value = 0;
  if (!base.isEmpty()) {
    Sql closed;
    closed
        .add(QStringLiteral("SELECT sum(theAmount) AS v FROM USFC_Close WHERE theMonth=?"), {base})
        .add(storageFilter(c))
        .add(articleFilter(c));
    const ResultSet rs = db.query(closed.text, closed.params);
    if (!rs.empty()) value = rs.real(0, QStringLiteral("v"));
  }
  Sql s;
  s.add(QStringLiteral("SELECT substr(theDate,1,7) AS m, sum(") + kSigned +
        QStringLiteral(") AS v FROM UWList"))
      .add(ledgerWhere(c, base))
      .add(QStringLiteral(" GROUP BY substr(theDate,1,7) ORDER BY 1"));
  const ResultSet rs = db.query(s.text, s.params);
  int r = 0;
  for (QDate m(c.from.year(), c.from.month(), 1); m <= c.to; m = m.addMonths(1)) {
    const QString month = m.toString(QStringLiteral("yyyy-MM"));
    while (r < rs.size() && rs.text(r, QStringLiteral("m")) <= month)
      value += rs.real(r++, QStringLiteral("v"));
    out.push_back({month, value});
  }
  return out;
}

QStringList periodFields() {
  QStringList f{QStringLiteral("物品编码"), QStringLiteral("物品分类"), QStringLiteral("物品名称"),
                QStringLiteral("规格"),     QStringLiteral("单位"),     QStringLiteral("期初数量"),
                QStringLiteral("期初金额")};
  for (Side side : {Side::In, Side::Out}) {
    for (const PeriodColumn& c : periodColumns())
      if (c.side == side) f << c.caption;
    f << (side == Side::In ? QStringLiteral("入库金额") : QStringLiteral("出库金额"));
  }
  f << QStringLiteral("期末数量") << QStringLiteral("期末金额");
  return f;
}

ResultSet periodRows(const PeriodBalance& b, bool byType) {
  ResultSet rs;
  rs.columns = periodFields();
  rs.columns << QStringLiteral("AID");
  const auto& cols = periodColumns();
  const auto row = [&](const QString& code, const QString& type, const QString& name,
                       const QString& standard, const QString& unit, const PeriodLine& l,
                       const QVariant& aid) {
    QVariantList v{code, type, name, standard, unit, quantity(l.openQty), cents(l.openAmount)};
    for (Side side : {Side::In, Side::Out}) {
      for (std::size_t k = 0; k < cols.size(); ++k)
        if (cols[k].side == side) v << quantity(l.moved[k]);
      v << cents(side == Side::In ? l.inAmount : l.outAmount);
    }
    v << quantity(l.closeQty) << cents(l.closeAmount) << aid;
    return v;
  };
  const auto add = [&](PeriodLine& into, const PeriodLine& l) {
    into.openQty += l.openQty;
    into.openAmount += l.openAmount;
    into.inAmount += l.inAmount;
    into.outAmount += l.outAmount;
    into.closeQty += l.closeQty;
    into.closeAmount += l.closeAmount;
    into.moved.resize(cols.size(), 0.0);
    for (std::size_t k = 0; k < cols.size(); ++k) into.moved[k] += l.moved[k];
  };
  PeriodLine total, sub;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const PeriodLine& l = b.lines[i];
    rs.rows.push_back(row(l.code, l.type, l.name, l.standard, l.unit, l, l.article));
    add(total, l);
    add(sub, l);
    if (byType && (i + 1 == b.lines.size() || b.lines[i + 1].type != l.type)) {
      rs.rows.push_back(row({}, l.type, QStringLiteral("小计"), {}, {}, sub, {}));
      sub = PeriodLine{};
    }
  }
  rs.rows.push_back(row(QStringLiteral("合计"), {}, {}, {}, {}, total, {}));
  return rs;
}

query::ExportSpec periodExportSpec() {
  query::ExportSpec s;
  s.form = query::ExportSpec::Form::Titled;
  s.caption = QStringLiteral("收发存汇总表");
  s.title = QStringLiteral("收发存汇总表");
  for (const QString& f : periodFields()) {
    const bool text = f == QStringLiteral("物品编码");
    const double width = f == QStringLiteral("物品名称") ? 18 : text ? 10 : 8;
    s.columns.push_back({f, text, width});
  }
  return s;
}

const query::QueryDescriptor& periodDescriptor() {
  using query::Criterion;
  using K = Criterion::Kind;
  static const query::QueryDescriptor d = [] {
    query::QueryDescriptor q;
    q.className = QStringLiteral("TfrmSFC");
    q.caption = QStringLiteral("收发存汇总表");
    q.queryCaption = QStringLiteral("统计");
    q.criteria = {
        {.kind = K::DateRange,
         .name = "date",
         .label = "日期：",
         .controls = {"DateTimePicker1", "DateTimePicker2"}},
        {.kind = K::Storage,
         .name = "storage",
         .label = "仓库：",
         .controls = {"DBLookupComboBox1"}},
        {.kind = K::ArticleType,
         .name = "type",
         .label = "物品分类：",
         .controls = {"DBLookupComboBox2"}},
        {.kind = K::Text,
         .name = "text",
         .label = "物品编码/名称/拼音：",
         .controls = {"Edit1"},
         .skipEmpty = true},
        {.kind = K::Choice,
         .name = "group",
         .label = "",
         .choices = {{"按物品", "RadioButton1", ""}, {"按分类小计", "RadioButton2", ""}}},
    };
    q.exportSpec = periodExportSpec();
    q.layout.hidden = {QStringLiteral("AID")};
    q.layout.widths = {{QStringLiteral("物品名称"), 160}};
    return q;
  }();
  return d;
}

PeriodCriteria periodCriteria(const query::CriteriaValues& v) {
  PeriodCriteria c;
  c.from = v.value(QStringLiteral("date")).from;
  c.to = v.value(QStringLiteral("date")).to;
  c.storage = v.value(QStringLiteral("storage")).text;
  c.type = v.value(QStringLiteral("type")).text;
  c.text = v.value(QStringLiteral("text")).text;
  c.byType = v.value(QStringLiteral("group")).choice == 1;
  return c;
}

}  // namespace rx::views
