// Values that reach the data layer as text (grid cells, lookup keys, labels) and must be numbers
// before any statement runs. A bad value is refused with a clear message instead of being handed
// to the engine.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "data/Error.h"
namespace rx {

// A value that cannot be used where it was given. The message names the field and the value.
class InputError : public Error {
 public:
  using Error::Error;
};

// The most significant digits a typed quantity or price may have. Such a number is stored and
// read back exactly and always shown in plain decimals, so a saved line can later be shown,
// deleted and corrected as it was typed (1000000000000000 would come back as "1e+15").
inline constexpr int kDecimalDigits = 12;

// A quantity or price written in decimal: an optional sign, digits with at most one decimal
// point ("5", "2.5", "-5", ".5") and at most kDecimalDigits significant digits; blanks around it
// are ignored. No exponents, no thousands separators, no infinities. Empty when the text is not
// such a number.
std::optional<double> decimalValue(const QString& text);
// Whether the text is written as such a number but has more significant digits than are kept.
bool decimalTooLong(const QString& text);
// Why a text is no number, after the field and the text: "不是有效的数字" or "超过 12 位有效数字".
QString decimalRefusal(const QString& text);
// The number, or InputError naming the field ("数量“abc”不是有效的数字。").
double requireDecimal(const QString& text, const QString& field);

// A number to bind: whole numbers as integers (so 12 stays 12, not 12.0), others as reals.
QVariant numberValue(double v);

// The decimal text of a row key ("27"). Empty when the text is not a whole number.
std::optional<qint64> keyValue(const QString& text);
qint64 requireKey(const QString& text, const QString& field);

}  // namespace rx
