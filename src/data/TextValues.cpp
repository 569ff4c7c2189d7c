/*
 * Turns typed text into numbers for the data layer. Decimals are first measured by
 * significantDigits, which walks the text once for a sign, digits and one point, and are converted
 * only when they keep at most kDecimalDigits digits. Keys accept only plain whole numbers. The
 * require functions wrap these optional results and throw InputError carrying the field, the text
 * and the reason, and numberValue decides how a number is bound.
 */
#include "data/TextValues.h"

#include <cmath>

namespace rx {

namespace {

// The significant digits of a well-formed decimal text; nothing when the text is not one. Counted
// by position, without copies: every number cell of an import passes here.
std::optional<int> significantDigits(const QString& t) {
  const qsizetype n = t.size();
  qsizetype i = 0;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
  // wholeTo stays -1 until a point is met, and the fraction span starts empty at the end, so a
  // text without a point has no fraction digits.
  qsizetype wholeFrom = i, wholeTo = -1, fractionFrom = n, fractionTo = n;
  for (; i < n; ++i) {
    const QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
    if (c != QLatin1Char('.') || wholeTo >= 0) return std::nullopt;
    wholeTo = i;
    fractionFrom = i + 1;
  }
  if (wholeTo < 0) wholeTo = n;
  // A text with no digit at all, such as "", "-" or ".", is refused, while "5." and ".5" pass.
  if (wholeTo == wholeFrom && fractionTo == fractionFrom) return std::nullopt;
  // Leading zeros and the zeros that end a fraction carry nothing: 007.50 has three digits.
  while (wholeFrom < wholeTo && t[wholeFrom] == QLatin1Char('0')) ++wholeFrom;
  while (fractionTo > fractionFrom && t[fractionTo - 1] == QLatin1Char('0')) --fractionTo;
  // Only a zero whole part lets the fraction's leading zeros be skipped, so 0.0050 counts one
  // digit; the zeros inside the whole part still count, so 100 has three.
  if (wholeFrom == wholeTo)
    while (fractionFrom < fractionTo && t[fractionFrom] == QLatin1Char('0')) ++fractionFrom;
  return static_cast<int>((wholeTo - wholeFrom) + (fractionTo - fractionFrom));
}

}  // namespace

std::optional<double> decimalValue(const QString& text) {
  const QString t = text.trimmed();
  const auto digits = significantDigits(t);
  if (!digits || *digits > kDecimalDigits) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  // -0 compares equal to 0, so "-0" and "-0.0" come back as plain 0.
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
    // A minus counts only as the first of at least two characters, so "+5" and a lone "-" are
    // refused.
    const bool sign = i == 0 && t.size() > 1 && c == QLatin1Char('-');
    if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;
  }
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  // toLongLong fails past the qint64 range, so an overlong key is refused instead of wrapping.
  if (!ok) return std::nullopt;
  return v;
}

qint64 requireKey(const QString& text, const QString& field) {
  if (auto v = keyValue(text)) return *v;
  throw InputError(QStringLiteral("%1“%2”不是有效的编号。").arg(field, text));
}

QVariant numberValue(double v) {
  // Below 1e15 a whole double converts to qlonglong exactly, so 12.0 binds as 12, while 1e15 and
  // 2.5 stay reals.
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return QVariant(static_cast<qlonglong>(v));
  return QVariant(v);
}

}  // namespace rx
