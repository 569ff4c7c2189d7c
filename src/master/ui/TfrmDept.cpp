/*
 * Builds the 单位设置 dialog: one name box capped at master::kUnitNameLength and a default 保存 button.
 * The constructor calls FormCreate once the layout is built, so the stored name from
 * storedUnitName is shown selected and typing replaces it. BitBtn1Click passes the text to
 * master::saveUnitName. A refusal is shown and the dialog stays open; success shows a message,
 * accepts the dialog and then asks the context to end the program.
 */
#include "master/ui/TfrmDept.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/SystemSettings.h"
#include "ui/DialogButtons.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"
#include "ui/TextLimit.h"

namespace rx {

TfrmDept::TfrmDept(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmDept"));
  setWindowTitle(QStringLiteral("单位设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("使用软件单位信息"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  Edit1 = new QLineEdit(group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  ui::limitText(Edit1, master::kUnitNameLength);  // a paste too long is refused, not cut
  Edit1->setMinimumWidth(320);
  auto* label = new QLabel(QStringLiteral("单位名称："), group);
  label->setBuddy(Edit1);
  auto* row = new QHBoxLayout(group);
  row->addWidget(label);
  row->addWidget(Edit1, 1);
  // The dialog's close box leaves without saving; Enter in the name saves.
  BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // As the default button, 保存 is pressed by Enter in Edit1.
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BitBtn1Click(); }); });
  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // FormCreate writes into Edit1, so it must run after the box has been created.
  FormCreate();
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TfrmDept::FormCreate() {
  Edit1->setText(storedUnitName(context_.s().db()));
  Edit1->selectAll();
}

void TfrmDept::BitBtn1Click() {
  if (const Check refused = master::saveUnitName(context_.s().db(), Edit1->text());
      refused.failed()) {
    // A refusal keeps the typed name and the dialog open, so the clerk can correct it.
    ui::showRefusal(this, refused);
    return;
  }
  ui::Prompt::get().message(this, QStringLiteral("单位名称 保存成功，请重新登录！"), QString(),
                            ui::Prompt::Icon::Information);
  // The dialog is accepted first, and only then is the program asked to end.
  accept();
  context_.endProgram();
}

RX_REGISTER_SCREEN(TfrmDept);

}  // namespace rx
