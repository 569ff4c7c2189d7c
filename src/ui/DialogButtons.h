// The "保存" and "退出" buttons at the foot of the small dialogs: 保存 runs the dialog's save
// handler (a failure shows in the error box and the dialog stays open), 退出 closes the dialog.
#pragma once

#include <functional>

#include "data/Check.h"

class QDialog;
class QWidget;
class QLayout;
class QPushButton;

namespace rx::ui {

struct SaveExitButtons {
  QPushButton* save;
  QPushButton* exit;
  QLayout* bar;  // right-aligned, for the dialog's layout
};

// The buttons are named BitBtn1 (保存) and BitBtn2 (退出).
SaveExitButtons makeSaveExitButtons(QDialog* dialog, std::function<void()> onSave);

// Shows a refused check's message and puts the focus on the dialog's box named in it (its text
// selected, so typing replaces it).
void showRefusal(QWidget* dialog, const Check& check);

}  // namespace rx::ui
