/*
 * Builds the 保存/退出 pair and shows refused checks. The buttons are children of the dialog, and the
 * returned layout has no parent until the caller adds it. 保存 runs onSave through guarded, so a
 * throw lands in the error box; nothing here closes the dialog on success.
 */
#include "ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/ErrorBox.h"
#include "ui/Prompt.h"

namespace rx::ui {

SaveExitButtons makeSaveExitButtons(QDialog* dialog, std::function<void()> onSave) {
  auto* save = new QPushButton(QStringLiteral("保存"), dialog);
  save->setObjectName(QStringLiteral("BitBtn1"));
  save->setDefault(true);  // Enter in a box saves, as the keyboard user expects
  auto* exit = new QPushButton(QStringLiteral("退出"), dialog);
  exit->setObjectName(QStringLiteral("BitBtn2"));
  // Without this, a focused 退出 could become the default button, and Enter would close the dialog.
  exit->setAutoDefault(false);
  QObject::connect(save, &QPushButton::clicked, dialog,
                   [dialog, onSave = std::move(onSave)] { guarded(dialog, onSave); });
  QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(save);
  bar->addWidget(exit);
  return {save, exit, bar};
}

void showRefusal(QWidget* dialog, const Check& check) {
  Prompt::get().message(dialog, check.message, QString(), Prompt::Icon::Information);
  // An empty name, or one that matches no child, leaves the focus where it was.
  QWidget* box = check.focus.isEmpty() ? nullptr : dialog->findChild<QWidget*>(check.focus);
  if (!box) return;
  box->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
}

}  // namespace rx::ui
