// The answer of every check in the logic: a refused command carries the exact text to show and the
// control that takes the focus (an objectName, or a list field name on the maintenance screens)
// and, for a line of a document grid, the cell at fault. Nothing has been written when a check
// fails. An empty message means every check passed.
#pragma once

#include <QString>

namespace rx {

struct Check {
  QString message;
  QString focus;
  int line = 0;    // grid line (1-based) of a line check, 0 for a header box
  int column = 0;  // grid column of a line check
  bool failed() const { return !message.isEmpty(); }
};

}  // namespace rx
