// What the program sets up before any window: Chinese texts in Qt's own dialogs, fonts, and the
// fixed date form.
#pragma once

class QApplication;

namespace rx {

void setUpLanguageAndFonts(QApplication& app);

}  // namespace rx
