// Boxes for quantities, prices and thresholds take only the digits 0 to 9 and one point from the
// keyboard (editing keys such as backspace, Enter and the arrows still work). Text pasted in can
// still be anything, so the logic checks the number again before it writes.
#pragma once

class QLineEdit;

namespace rx::ui {

void acceptOnlyNumberKeys(QLineEdit* box);
// The same without the point, for counts of whole days and the like.
void acceptOnlyDigitKeys(QLineEdit* box);

}  // namespace rx::ui
