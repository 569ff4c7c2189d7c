// Searches where the user types part of a name or code. The typed text is bound as a LIKE pattern
// with its wildcards escaped, so a typed % or _ matches itself instead of anything.
#pragma once

#include <QString>
#include <QVariant>

namespace rx {

// The escape clause that goes after every "LIKE ?" whose pattern comes from likeContains().
inline constexpr const char* kLikeEscape = " ESCAPE '\\'";

// Escapes \, % and _ in text (with \ as the escape character).
QString likeEscaped(const QString& text);
// The pattern "text anywhere": % + escaped text + %. An empty text matches every value.
QString likeContains(const QString& text);
// likeContains() as the value to bind. A pattern longer than the engine accepts (50,000 bytes,
// some 16,700 Chinese characters) is longer than every value it could be part of, so it becomes
// NULL, which matches nothing, instead of an engine error.
QVariant likeContainsParameter(const QString& text);

}  // namespace rx
