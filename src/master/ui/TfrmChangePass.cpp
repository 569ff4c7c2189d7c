/*
 * Builds the 修改密码 dialog: three password boxes in a grid and a 确认/退出 bar, with Enter moving from
 * the old password to the new one and then to the confirmation. BitBtn1Click puts the three texts
 * into a PasswordChange and hands them, with the session's database and myUserID, to
 * master::changePassword. A failed Check is shown and the dialog stays open; on success a message
 * asks for a new login and the dialog is accepted.
 */
#include "master/ui/TfrmChangePass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/Users.h"
#include "ui/DialogButtons.h"
#include "ui/Keyboard.h"
#include "ui/PasswordBox.h"
#include "ui/Prompt.h"

namespace rx {

TfrmChangePass::TfrmChangePass(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmChangePass"));
  setWindowTitle(QStringLiteral("修改密码"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("修改密码"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(group);
  // The loop creates each box and stores it through these pointers into Edit1, Edit2 and Edit3 in
  // order; labels[i] is the caption of boxes[i].
  QLineEdit** boxes[3] = {&Edit1, &Edit2, &Edit3};
  const char* labels[3] = {"原  密  码：", "新  密  码：", "确认密码："};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QLineEdit(group);
    box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    ui::makePasswordBox(box);
    auto* label = new QLabel(QString::fromUtf8(labels[i]), group);
    label->setBuddy(box);
    g->addWidget(label, i, 0);
    g->addWidget(box, i, 1);
    *boxes[i] = box;
  }
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  // The shared save button is relabelled 确认 after creation, and it still runs BitBtn1Click.
  BitBtn1->setText(QStringLiteral("确认"));
  BitBtn2 = buttons.exit;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Enter goes on from box to box; in 确认密码, where the clerk has finished, it saves.
  ui::enterMovesThrough({Edit1, Edit2}, Edit3);
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TfrmChangePass::BitBtn1Click() {
  const master::PasswordChange change{Edit1->text(), Edit2->text(), Edit3->text()};
  if (const Check failed = master::changePassword(context_.s().db(), context_.s().myUserID, change);
      failed.failed()) {
    // All the checks are made by changePassword; on a refusal nothing is saved, the boxes keep
    // their text and the dialog stays open.
    ui::showRefusal(this, failed);
    return;
  }
  ui::Prompt::get().message(this, QStringLiteral("密码修改 保存成功！请重新登录软件！"), QString(),
                            ui::Prompt::Icon::Information);
  accept();
}

RX_REGISTER_SCREEN(TfrmChangePass);

}  // namespace rx
