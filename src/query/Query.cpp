/*
 * Turns a QueryDescriptor and the values entered for its criteria into SQL with positional
 * parameters, and runs it. bind starts from the statement's select and where parts and appends one
 * condition for each named criterion that has a value and is in use. It pushes the parameters in
 * the order their ? marks appear and ends with the tail, which an Order criterion may replace.
 * bindPartitioned reuses bind without the tail to build one statement for each partition value and
 * one for rows with no value. checkCriteria, initialValues and sumRow serve the screens that fill
 * in and total a query.
 */
#include "query/Query.h"

#include "data/LikePattern.h"

namespace rx::query {

namespace {
// Dates are bound as yyyy-MM-dd text; in this form, text order matches date order.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Appends, joined with AND, the condition and parameters that nameMatch gives for the text.
void addNameMatch(BoundStatement& b, const NameSearch& names, const QString& text) {
  const NameMatch m = nameMatch(names, text);
  b.sql += QStringLiteral(" AND ") + m.condition;
  b.params << m.params;
}
}  // namespace

const Criterion* QueryDescriptor::criterion(const QString& name) const {
  // A linear search: the first criterion with the name is returned, and null when there is none.
  for (const Criterion& c : criteria)
    if (c.name == name) return &c;
  return nullptr;
}

BoundStatement bind(const QueryDescriptor& d, const Statement& s, const CriteriaValues& values) {
  BoundStatement b{s.select + s.where, {}};
  QString tail = s.tail;
  for (const QString& name : s.criteria) {
    const Criterion* c = d.criterion(name);
    // A name in the statement that the descriptor does not define throws; a defined criterion with
    // no entered value is skipped.
    if (!c) throw Error(QStringLiteral("查询条件“%1”未定义。").arg(name));
    const auto it = values.constFind(name);
    if (it == values.cend()) continue;
    const CriterionValue& v = *it;
    // A ticking criterion applies only while ticked; the others apply whenever they have a value.
    if (c->ticking && !v.ticked) continue;
    switch (c->kind) {
      case Criterion::Kind::DateRange:
        b.sql += c->condition;
        b.params << dateText(v.from) << dateText(v.to);
        break;
      case Criterion::Kind::Text: {
        if (c->skipEmpty && v.text.isEmpty()) break;
        if (!c->names.table.isEmpty()) {
          addNameMatch(b, c->names, v.text);
          break;
        }
        // One contains-pattern is built and pushed once for each ? in the condition; a condition
        // with two ? marks gets it twice. The escape clause and the closing parenthesis are
        // appended here.
        const QVariant pattern = likeContainsParameter(v.text);
        b.sql += c->condition + QLatin1String(kLikeEscape) + QLatin1Char(')');
        for (qsizetype i = 0, n = c->condition.count(QLatin1Char('?')); i < n; ++i)
          b.params << pattern;
        break;
      }
      case Criterion::Kind::List:
        b.sql += c->condition;
        b.params << v.text;
        break;
      case Criterion::Kind::Storage:
      case Criterion::Kind::Person:
      case Criterion::Kind::ArticleType:
      case Criterion::Kind::Department:
        // An empty selection adds no filter.
        if (v.text.isEmpty()) break;
        b.sql += c->condition;
        b.params << v.text;
        break;
      case Criterion::Kind::Choice:
        // An out-of-range choice, such as -1, adds nothing; the chosen condition gets today's date
        // once for each of its todayParams.
        if (v.choice >= 0 && v.choice < static_cast<int>(c->choices.size())) {
          const Choice& ch = c->choices[static_cast<std::size_t>(v.choice)];
          b.sql += ch.condition;
          for (int i = 0; i < ch.todayParams; ++i) b.params << dateText(v.today);
        }
        break;
      case Criterion::Kind::Order:
        // Order replaces the tail only with a valid choice whose condition is non-empty; otherwise
        // the statement's own tail stays.
        if (v.choice >= 0 && v.choice < static_cast<int>(c->choices.size()) &&
            !c->choices[static_cast<std::size_t>(v.choice)].condition.isEmpty())
          tail = c->choices[static_cast<std::size_t>(v.choice)].condition;
        break;
      case Criterion::Kind::ColumnText:
        if (v.choice >= 0 && v.choice < static_cast<int>(c->choices.size())) {
          const Choice& ch = c->choices[static_cast<std::size_t>(v.choice)];
          if (!ch.names.table.isEmpty()) {
            addNameMatch(b, ch.names, v.text);
            break;
          }
          const QString& cond = ch.condition;
          b.sql += cond;
          for (qsizetype n = cond.count(QLatin1Char('?')); n > 0; --n)
            b.params << likeContainsParameter(v.text);
        }
        break;
    }
  }
  b.sql += tail;
  return b;
}

std::optional<PartitionedStatement> bindPartitioned(const QueryDescriptor& d,
                                                    const CriteriaValues& values) {
  // Each part ends with d.statement.tail, so an Order choice would be lost; a descriptor with an
  // Order criterion, or with no partition, gets no partitioned form.
  if (!d.partition) return std::nullopt;
  for (const Criterion& c : d.criteria)
    if (c.kind == Criterion::Kind::Order) return std::nullopt;
  // The part's condition after the criteria, before the grouping and order.
  Statement head = d.statement;
  head.tail.clear();
  const BoundStatement b = bind(d, head, values);
  const QString& column = d.partition->column;
  // Both statements share b.params; the one for a value has one more ? than those parameters
  // cover, for the partition value itself.
  return PartitionedStatement{
      d.partition->values,
      b.sql + QStringLiteral(" AND (") + column + QStringLiteral(" = ? COLLATE pinyin)") +
          d.statement.tail,
      b.sql + QStringLiteral(" AND (") + column + QStringLiteral(" IS NULL)") + d.statement.tail,
      b.params};
}

QString likeCondition(const QString& column) {
  return QLatin1Char('(') + column + QStringLiteral(" LIKE ?") + QLatin1String(kLikeEscape) +
         QLatin1Char(')');
}

Check checkCriteria(const QueryDescriptor& d, const CriteriaValues& values) {
  for (const Criterion& c : d.criteria) {
    // Only ticking criteria that have an emptyMessage are checked. The first one that is ticked
    // with empty text yields its message and its first control; otherwise an empty Check is
    // returned.
    if (!c.ticking || c.emptyMessage.isEmpty()) continue;
    const auto it = values.constFind(c.name);
    if (it != values.cend() && it->ticked && it->text.isEmpty())
      return Check{c.emptyMessage, c.controls.value(0)};
  }
  return {};
}

CriteriaValues initialValues(const QueryDescriptor& d, const QDate& today) {
  CriteriaValues v;
  for (const Criterion& c : d.criteria) {
    CriterionValue x;
    // Non-ticking criteria start in use, and date ranges start one month before today and end
    // today.
    x.ticked = !c.ticking;
    x.today = today;
    x.choice = c.initialChoice;
    if (c.kind == Criterion::Kind::DateRange) {
      x.from = today.addMonths(-1);
      x.to = today;
    }
    v.insert(c.name, x);
  }
  return v;
}

QHash<QString, QVariant> sumRow(Db& db, const QueryDescriptor& d, const CriteriaValues& values) {
  if (!d.sums) return {};
  return sumRow(db, bind(d, *d.sums, values));
}

QHash<QString, QVariant> sumRow(Db& db, const BoundStatement& sums) {
  QHash<QString, QVariant> totals;
  const ResultSet rs = db.query(sums.sql, sums.params);
  for (int c = 0; c < rs.columns.size(); ++c) {
    // A sum over no rows gives NULL or no row at all; either case becomes 0.0, so every column of
    // the total is a number.
    const QVariant v = rs.empty() ? QVariant() : rs.value(0, c);
    totals.insert(rs.columns[c], v.isNull() ? QVariant(0.0) : v);
  }
  return totals;
}

ResultSet run(Db& db, const QueryDescriptor& d, const CriteriaValues& values) {
  return run(db, d, d.statement, values);
}

ResultSet run(Db& db, const QueryDescriptor& d, const Statement& s, const CriteriaValues& values) {
  const BoundStatement b = bind(d, s, values);
  return db.query(b.sql, b.params);
}

}  // namespace rx::query
