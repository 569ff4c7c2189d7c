#include "data/LikePattern.h"

namespace rx {

QString likeEscaped(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

QString likeContains(const QString& text) {
  return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

QVariant likeContainsParameter(const QString& text) {
  constexpr qsizetype kLongestPatternBytes = 50000;
  const QString pattern = likeContains(text);
  // UTF-8 takes at most three bytes per UTF-16 unit: count exactly only near the limit.
  if (pattern.size() * 3 > kLongestPatternBytes && pattern.toUtf8().size() > kLongestPatternBytes)
    return QVariant(QMetaType(QMetaType::QString));
  return pattern;
}

}  // namespace rx
