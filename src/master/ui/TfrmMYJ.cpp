/*
 * Builds the threshold dialog and registers it as the screen TfrmMYJ. edit packs mode, key, name
 * and row into a ThresholdIntent and asks the context to open that screen. The registered factory
 * opens nothing when no intent is attached or when the settings' theYJ flag is off; otherwise it
 * creates the dialog, sets mode and key, and fills the title, the switch and the three boxes from
 * the row. BitBtn1Click saves through master::saveThresholds with that mode and key, then
 * refreshes the list named by master::thresholdCaller(mode).
 */
#include "master/ui/TfrmMYJ.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/Thresholds.h"
#include "ui/DialogButtons.h"
#include "ui/NumberKeys.h"
#include "ui/Prompt.h"

namespace rx {

TfrmMYJ::TfrmMYJ(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmMYJ"));
  // No title is set here: the factory builds it from the row's name.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("默认项设置"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(group);
  CheckBox1 = new QCheckBox(QStringLiteral("物品库存预警"), group);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // The switch spans both columns above the three label and box rows, so box i sits in grid row i
  // + 1.
  g->addWidget(CheckBox1, 0, 0, 1, 2);
  QLineEdit** boxes[3] = {&Edit1, &Edit2, &Edit3};
  const char* labels[3] = {"最低库存：", "安全库存：", "最高库存："};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QLineEdit(group);
    box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    ui::acceptOnlyNumberKeys(box);  // Edit1KeyPress … Edit3KeyPress
    auto* label = new QLabel(QString::fromUtf8(labels[i]), group);
    label->setBuddy(box);
    g->addWidget(label, i + 1, 0);
    g->addWidget(box, i + 1, 1);
    *boxes[i] = box;
  }
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn2 = buttons.exit;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMYJ::edit(const ui::ScreenContext& context, QWidget* parent, const QString& mode,
                   const QString& key, const QString& name, const master::Record& row) {
  ui::ScreenIntent intent;
  intent.caller = parent;
  auto details = std::make_shared<ThresholdIntent>();
  details->mode = mode;
  details->key = key;
  details->name = name;
  details->row = row;
  intent.detail = std::move(details);
  context.openScreen(QStringLiteral("TfrmMYJ"), intent);
}

void TfrmMYJ::BitBtn1Click() {
  const master::ThresholdInput input{CheckBox1->isChecked(), Edit1->text(), Edit2->text(),
                                     Edit3->text()};
  if (const Check failed = master::saveThresholds(context_.s().db(), mode, key, input);
      failed.failed()) {
    ui::Prompt::get().message(this, failed.message, QString(), ui::Prompt::Icon::Information);
    // The refusal's focus names the faulty field: kMin selects Edit1, kMid selects Edit2, and any
    // other value, kMax included, selects Edit3. The text is then selected so typing replaces it.
    QLineEdit* box = failed.focus == master::kMin   ? Edit1
                     : failed.focus == master::kMid ? Edit2
                                                    : Edit3;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return;
  }
  // The list is refreshed only after a successful save and before the dialog closes.
  context_.refreshOpenList(master::thresholdCaller(mode));
  accept();
}

// Opened for one row (the intent's ThresholdIntent); with stock warnings off the settings' hint is
// shown instead.
static const bool rxRegisteredMYJ = ui::registerScreen(
    "TfrmMYJ", [](const ui::ScreenContext& context, QWidget* parent) -> QWidget* {
      const auto* d = context.intent.details<ThresholdIntent>();
      if (!d) return nullptr;
      // Without stock warnings, the hint goes to the intent's caller when there is one, otherwise
      // to parent; returning nullptr opens no dialog.
      if (!context.s().settings.theYJ) {
        ui::Prompt::get().message(context.intent.caller ? context.intent.caller.data() : parent,
                                  QStringLiteral("请在 基础设置 菜单 里 默认项 启用库存预警！"),
                                  QString(), ui::Prompt::Icon::Information);
        return nullptr;
      }
      auto* dialog = new TfrmMYJ(context, parent);
      dialog->mode = d->mode;
      dialog->key = d->key;
      dialog->setWindowTitle(d->name + QStringLiteral(" 修改库存预警"));
      // The switch is ticked only when the row's 库存预警 is exactly 是; any other value, empty
      // included, leaves it off.
      dialog->CheckBox1->setChecked(d->row.value(QStringLiteral("库存预警")) ==
                                    QStringLiteral("是"));
      dialog->Edit1->setText(d->row.value(master::kMin));
      dialog->Edit2->setText(d->row.value(master::kMid));
      dialog->Edit3->setText(d->row.value(master::kMax));
      return dialog;
    });

}  // namespace rx
