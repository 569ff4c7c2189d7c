// The result of an entry screen's save checks. A failed check carries the exact message, the
// control that takes the focus (its objectName) and, for a line check, the grid cell at fault;
// nothing has been written. An empty message means every check passed.
#pragma once

#include <QString>

namespace rx::docs {

struct Check {
  QString message;
  QString focus;
  int line = 0;
  int column = 0;
  bool failed() const { return !message.isEmpty(); }
};

}  // namespace rx::docs
