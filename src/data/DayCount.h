// Whole days between two dates inside a statement. Dates are stored as text starting with
// yyyy-mm-dd (some carry a time after it); the count ignores the time, so a loan dated yesterday
// evening is one day old this morning. The day to count to is bound, never taken from the
// database's clock, so that the program's own day (and a test's) decides.
#pragma once

#include <QString>

namespace rx {

// An expression for the whole days from the date in `column` to the date bound at its one ?
// (yyyy-mm-dd): 0 on the same day, negative when the column lies after it.
inline QString wholeDaysTo(const QString& column) {
  return QStringLiteral("CAST(julianday(?) - julianday(substr(") + column +
         QStringLiteral(",1,10)) AS INTEGER)");
}

}  // namespace rx
