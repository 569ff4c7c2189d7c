// What the program sets up before any window: Chinese texts in Qt's own dialogs, fonts, the
// fixed date form, and the keys every window shares (Enter presses the focused button).
#pragma once

class QApplication;

namespace rx {

void setUpLanguageAndFonts(QApplication& app);

}  // namespace rx
