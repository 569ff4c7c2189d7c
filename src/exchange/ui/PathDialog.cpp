#include "exchange/ui/PathDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "ui/DialogButtons.h"
#include "ui/ErrorBox.h"

namespace rx::ui {

PathDialogParts buildPathDialog(QDialog* dialog, const QStringList& notes, const QString& label,
                                const QString& command, std::function<void()> onPick,
                                std::function<void()> onRun) {
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(dialog);
  for (const QString& n : notes) {
    auto* l = new QLabel(n, dialog);
    l->setObjectName(QStringLiteral("Label%1").arg(layout->count() + 1));
    layout->addWidget(l);
  }
  auto* group = new QGroupBox(dialog);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* path = new QLineEdit(group);
  path->setObjectName(QStringLiteral("Edit1"));
  path->setReadOnly(true);
  path->setMinimumWidth(360);
  auto* caption = new QLabel(label, group);
  caption->setBuddy(path);
  auto* pick = new QPushButton(QStringLiteral("选择路径"), group);
  pick->setObjectName(QStringLiteral("Button1"));
  QObject::connect(pick, &QPushButton::clicked, dialog,
                   [dialog, onPick = std::move(onPick)] { guarded(dialog, onPick); });
  auto* row = new QHBoxLayout(group);
  row->addWidget(caption);
  row->addWidget(path, 1);
  row->addWidget(pick);
  layout->addWidget(group);
  const SaveExitButtons buttons = makeSaveExitButtons(dialog, std::move(onRun));
  buttons.save->setText(command);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The path comes only from the chooser: the clerk starts there, Enter on it opens it.
  pick->setFocus(Qt::OtherFocusReason);
  return {path, pick, buttons.save, buttons.exit};
}

WorkProgress::WorkProgress(QDialog* dialog, const QString& label)
    : bar_(label, QStringLiteral("取消"), 0, exchange::kBackupSteps, dialog) {
  bar_.setObjectName(QStringLiteral("BackupProgress"));
  bar_.setWindowTitle(dialog->windowTitle());
  bar_.setWindowModality(Qt::WindowModal);
  // Shown by the callback: the work holds the event loop, so the bar's own timer would not fire.
  bar_.setMinimumDuration(std::numeric_limits<int>::max());
  started_.start();
}

exchange::BackupProgress WorkProgress::callback() {
  return [this](int done, int total) {
    if (!drawn_.isValid() || done == total || drawn_.elapsed() >= 50) {
      bar_.setValue(done);
      if (!bar_.isVisible() && done < total && started_.elapsed() >= showAfterMs) bar_.show();
      // The value may stay for long (one long check of the copy): the window still repaints and
      // 取消 is still read. Only once the modal bar is up, so the dialog's own buttons cannot
      // start the work again meanwhile.
      if (bar_.isVisible()) QCoreApplication::processEvents();
      drawn_.restart();
    }
    return !bar_.wasCanceled();
  };
}

}  // namespace rx::ui
