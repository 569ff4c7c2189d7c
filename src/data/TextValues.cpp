#include "data/TextValues.h"

#include <cmath>

namespace rx {

namespace {

// The significant digits of a well-formed decimal text; nothing when the text is not one.
std::optional<int> significantDigits(const QString& t) {
  int i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  QString whole;
  QString fraction;
  int points = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      (points == 0 ? whole : fraction) += c;
    else if (c == QLatin1Char('.') && ++points == 1)
      continue;
    else
      return std::nullopt;
  }
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  // Leading zeros and the zeros that end a fraction carry nothing: 007.50 has three digits.
  while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole.isEmpty())
    while (fraction.startsWith(QLatin1Char('0'))) fraction.remove(0, 1);
  return static_cast<int>(whole.size() + fraction.size());
}

}  // namespace

std::optional<double> decimalValue(const QString& text) {
  const QString t = text.trimmed();
  const auto digits = significantDigits(t);
  if (!digits || *digits > kDecimalDigits) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v == 0 ? 0.0 : v;  // no negative zero in the stock book
}

bool decimalTooLong(const QString& text) {
  const auto digits = significantDigits(text.trimmed());
  return digits && *digits > kDecimalDigits;
}

QString decimalRefusal(const QString& text) {
  return decimalTooLong(text) ? QStringLiteral("超过 %1 位有效数字").arg(kDecimalDigits)
                              : QStringLiteral("不是有效的数字");
}

double requireDecimal(const QString& text, const QString& field) {
  if (auto v = decimalValue(text)) return *v;
  throw InputError(QStringLiteral("%1“%2”%3。").arg(field, text, decimalRefusal(text)));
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

QVariant numberValue(double v) {
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return QVariant(static_cast<qlonglong>(v));
  return QVariant(v);
}

}  // namespace rx
