// Searches where the user types part of a name or code. The typed text is bound as a LIKE pattern
// with its wildcards escaped, so a typed % or _ matches itself instead of anything.
#pragma once

#include <QString>

namespace rx {

// The escape clause that goes after every "LIKE ?" whose pattern comes from likeContains().
inline constexpr const char* kLikeEscape = " ESCAPE '\\'";

// Escapes \, % and _ in text (with \ as the escape character).
QString likeEscaped(const QString& text);
// The pattern "text anywhere": % + escaped text + %. An empty text matches every value.
QString likeContains(const QString& text);

}  // namespace rx
