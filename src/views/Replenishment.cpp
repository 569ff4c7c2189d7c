/*
 * Turns chosen rows of a stock listing into StockRow values, then proposes replenishment lines
 * from them. Only rows flagged for warning and under their safe level count. Each one asks for
 * enough to bring stock up to its maximum, or up to its safe level when no maximum is set. Rows of
 * the same article merge into one line. Quantities in countable units are rounded up.
 */
#include "views/Replenishment.h"

#include <QSet>
#include <cmath>
#include <map>

namespace rx::views {

// Indexes outside the listing are skipped. Numeric fields are read as floats by name, so a missing
// column gives whatever fieldFloat makes of an empty value.
std::vector<StockRow> stockRows(const ResultSet& listed, const std::vector<int>& rows) {
  std::vector<StockRow> out;
  const auto number = [&](int r, const char* field) {
    return fieldFloat(listed.value(r, QString::fromUtf8(field)));
  };
  for (const int r : rows) {
    if (r < 0 || r >= listed.size()) continue;
    StockRow s;
    s.articleId = listed.integer(r, QStringLiteral("AID"));
    s.code = listed.text(r, QStringLiteral("物品编码"));
    s.name = listed.text(r, QStringLiteral("物品名称"));
    s.spec = listed.text(r, QStringLiteral("规格"));
    s.unit = listed.text(r, QStringLiteral("单位"));
    s.price = number(r, "单价");
    s.stock = number(r, "库存数量");
    // Warning is on only when the trimmed text is exactly 是; any other text leaves it off.
    s.warns = listed.text(r, QStringLiteral("库存预警")).trimmed() == QStringLiteral("是");
    s.minimum = number(r, "最低库存");
    s.safe = number(r, "安全库存");
    s.maximum = number(r, "最高库存");
    out.push_back(s);
  }
  return out;
}

// A unit counts as whole unless, trimmed and lowercased, it is one of these measures. So an empty
// unit counts as whole, and its quantity is rounded up.
bool wholeUnit(const QString& unit) {
  static const QSet<QString> measures = {
      QStringLiteral("千克"),   QStringLiteral("公斤"),   QStringLiteral("克"),
      QStringLiteral("斤"),     QStringLiteral("两"),     QStringLiteral("吨"),
      QStringLiteral("毫克"),   QStringLiteral("米"),     QStringLiteral("厘米"),
      QStringLiteral("毫米"),   QStringLiteral("分米"),   QStringLiteral("公里"),
      QStringLiteral("千米"),   QStringLiteral("升"),     QStringLiteral("毫升"),
      QStringLiteral("平方米"), QStringLiteral("立方米"), QStringLiteral("亩"),
      QStringLiteral("kg"),     QStringLiteral("g"),      QStringLiteral("mg"),
      QStringLiteral("t"),      QStringLiteral("m"),      QStringLiteral("cm"),
      QStringLiteral("mm"),     QStringLiteral("km"),     QStringLiteral("l"),
      QStringLiteral("ml"),     QStringLiteral("m2"),     QStringLiteral("m3")};
  return !measures.contains(unit.trimmed().toLower());
}

// The two bands together come to stock below the minimum or below the safe level, and only for
// rows with warning on.
bool belowSafeStock(const StockRow& r) {
  // The two bands of the list, as its conditions state them.
  return r.warns && (r.stock < r.minimum || (r.stock >= r.minimum && r.stock < r.safe));
}

std::vector<docs::PrefilledLine> proposeReplenishment(const std::vector<StockRow>& rows) {
  std::vector<docs::PrefilledLine> lines;
  std::map<qint64, std::size_t> lineOf;
  std::vector<double> wanted;
  for (const StockRow& r : rows) {
    if (!belowSafeStock(r)) continue;
    // Example: stock 2, safe 5, maximum 0 gives a target of 5 and a shortfall of 3. With maximum 8
    // the shortfall is 6.
    const double target = r.maximum > 0 ? r.maximum : r.safe;
    const double shortfall = target - r.stock;
    if (shortfall <= 0) continue;
    // Lines keep the order in which each article first appears. Later rows of the same article add
    // their shortfall to that line's total.
    auto [at, added] = lineOf.try_emplace(r.articleId, lines.size());
    if (added) {
      lines.push_back({r.articleId, r.code, r.name, r.spec, r.unit, r.price, 0});
      wanted.push_back(0);
    }
    wanted[at->second] += shortfall;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Figures as the clerk sees them: 9.999999 of a sum of 3.3 and 6.7 is 10, not 11 boxes.
    const double q = std::round(wanted[i] * 1e6) / 1e6;
    // For example, 2.4 in 箱 becomes 3, while 2.4 in 千克 stays 2.4.
    lines[i].quantity = wholeUnit(lines[i].unit) ? std::ceil(q) : q;
  }
  return lines;
}

}  // namespace rx::views
