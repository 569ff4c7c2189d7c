// The body the backup and restore dialogs share: notes, a frame with a read-only path box and its
// "选择路径" button, and the command and 退出 buttons.
#pragma once

#include <QStringList>
#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;

namespace rx::ui {

struct PathDialogParts {
  QLineEdit* path;    // Edit1
  QPushButton* pick;  // Button1 选择路径
  QPushButton* run;   // BitBtn1
  QPushButton* exit;  // BitBtn2 退出
};

PathDialogParts buildPathDialog(QDialog* dialog, const QStringList& notes, const QString& label,
                                const QString& command, std::function<void()> onPick,
                                std::function<void()> onRun);

}  // namespace rx::ui
