#include "data/TextValues.h"

#include <cmath>

namespace rx {

std::optional<double> decimalValue(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  int digits = 0;
  int points = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      ++digits;
    else if (c == QLatin1Char('.') && ++points == 1)
      continue;
    else
      return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v == 0 ? 0.0 : v;  // no negative zero in the stock book
}

double requireDecimal(const QString& text, const QString& field) {
  if (auto v = decimalValue(text)) return *v;
  throw InputError(QStringLiteral("%1“%2”不是有效的数字。").arg(field, text));
}

std::optional<qint64> keyValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    const bool sign = i == 0 && t.size() > 1 && c == QLatin1Char('-');
    if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;
  }
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

qint64 requireKey(const QString& text, const QString& field) {
  if (auto v = keyValue(text)) return *v;
  throw InputError(QStringLiteral("%1“%2”不是有效的编号。").arg(field, text));
}

}  // namespace rx
