#include "exchange/ui/PathDialog.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

}  // namespace rx::ui
