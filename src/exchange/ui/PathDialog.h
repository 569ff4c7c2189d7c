// The body the backup and restore dialogs share: notes, a frame with a read-only path box and its
// "选择路径" button, and the command and 退出 buttons; and the progress their command shows.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QStringList>
#include <functional>

#include "exchange/Backup.h"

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

// The progress of a backup or restore (objectName BackupProgress): a window-modal bar with 取消,
// shown when the work lasts longer than a moment. Its callback redraws the bar a few times a
// second (the window keeps repainting) and says false once 取消 is pressed.
class WorkProgress {
 public:
  WorkProgress(QDialog* dialog, const QString& label);
  exchange::BackupProgress callback();

  // How long the work runs before the bar shows (tests show it at once).
  static inline int showAfterMs = 300;

 private:
  QProgressDialog bar_;
  QElapsedTimer started_;
  QElapsedTimer drawn_;
};

}  // namespace rx::ui
