/*
 * The 更换背景 dialog: the user picks a jpg file into the box, 保存 puts it in place of the
 * application's background file through replaceBackground, and 清除 removes that file after a
 * confirmation. Either command shows the failure text master returns and keeps the dialog open, or
 * on success tells the user, signals backgroundChanged and closes. The background file's path is
 * built from the application path on each use.
 */
#include "master/ui/TfrmBImage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Home.h"
#include "master/Background.h"
#include "ui/DialogButtons.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"

namespace rx {

TfrmBImage::TfrmBImage(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmBImage"));
  setWindowTitle(QStringLiteral("更换背景"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("选择背景"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  Edit1 = new QLineEdit(group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(320);
  auto* label = new QLabel(QStringLiteral("选择背景："), group);
  label->setBuddy(Edit1);
  Button1 = new QPushButton(QStringLiteral("打开"), group);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Not auto-default, so focusing 打开 does not make it the button that Enter presses.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  auto* row = new QHBoxLayout(group);
  row->addWidget(label);
  row->addWidget(Edit1, 1);
  row->addWidget(Button1);

  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn2 = buttons.exit;
  Button3 = new QPushButton(QStringLiteral("清除"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setAutoDefault(false);
  connect(Button3, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { Button3Click(); }); });
  // 保存 清除 退出, in that order.
  buttons.bar->removeWidget(BitBtn2);
  buttons.bar->addWidget(Button3);
  buttons.bar->addWidget(BitBtn2);
  // The tab order follows the new order of the buttons.
  setTabOrder(BitBtn1, Button3);
  setTabOrder(Button3, BitBtn2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The box starts empty, so the focus starts on the command that fills it.
  Button1->setFocus(Qt::OtherFocusReason);
}

// Computed anew from myAppPath each time, so both commands use the same file.
QString TfrmBImage::backgroundFile() const { return Home(context_.s().myAppPath).backgroundFile(); }

void TfrmBImage::Button1Click() {
  // A cancelled chooser empties the box, so 保存 then does nothing.
  Edit1->setText(
      ui::Prompt::get().openFile(this, QStringLiteral("打开"), QStringLiteral("*.jpg (*.jpg)")));
  // Only a chosen file moves the focus on to 保存.
  if (!Edit1->text().isEmpty()) BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmBImage::BitBtn1Click() {
  if (Edit1->text().isEmpty()) return;
  // The optional text is set only on failure; the dialog then stays open so the user can choose
  // another file.
  if (const auto failed = master::replaceBackground(Edit1->text(), backgroundFile())) {
    ui::Prompt::get().message(this, *failed, QString(), ui::Prompt::Icon::Warning);
    return;
  }
  ui::Prompt::get().message(this, QStringLiteral("背景图保存成功！"), QString(),
                            ui::Prompt::Icon::Information);
  context_.backgroundChanged();
  accept();
}

void TfrmBImage::Button3Click() {
  // Declining the question leaves the file and the dialog as they are.
  if (!ui::Prompt::get().question(this, QStringLiteral("确认要清除背景图吗？该清除将不可恢复！"),
                                  QStringLiteral("清除")))
    return;
  if (const auto failed = master::clearBackground(backgroundFile())) {
    ui::Prompt::get().message(this, *failed, QString(), ui::Prompt::Icon::Warning);
    return;
  }
  ui::Prompt::get().message(this, QStringLiteral("背景图清除成功！"), QString(),
                            ui::Prompt::Icon::Information);
  // backgroundChanged is signalled only after the file was cleared, before the dialog closes.
  context_.backgroundChanged();
  accept();
}

RX_REGISTER_SCREEN(TfrmBImage);

}  // namespace rx
