// The password boxes of the login and password dialogs: at most 12 characters, each shown as an
// at sign at once, the way this program always has.
#pragma once

class QLineEdit;

namespace rx::ui {

void makePasswordBox(QLineEdit* box);

}  // namespace rx::ui
