/*
 * A dialog for correcting one quantity. setTarget fills the title and box from the caller's
 * target. Saving, by the button or by Enter in the box, sends the box text with the session to
 * registers::saveCorrection. A refused save shows its message and keeps the dialog open. A
 * successful one refreshes the calling screen, or else an open list, and then accepts.
 * openQuantityCorrection wraps a target in a CorrectionIntent and opens the dialog by its screen
 * name, and the registration builds it only from that intent.
 */
#include "documents/ui/TfrmMCount.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"

using namespace rx;

TfrmMCount::TfrmMCount(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmMCount"));
  setWindowTitle(QStringLiteral("修改数量"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* row = new QHBoxLayout(GroupBox1);
  auto* label = new QLabel(QStringLiteral("数量："), GroupBox1);
  label->setObjectName(QStringLiteral("Label1"));
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // Only the digits: a corrected quantity is a whole number of zero or more.
  Edit1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
  // The filter lets Enter in the box save, just as 保存 does.
  Edit1->installEventFilter(this);
  label->setBuddy(Edit1);
  row->addWidget(label);
  row->addWidget(Edit1, 1);
  BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(BitBtn1, 0, Qt::AlignRight);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [&] { BitBtn1Click(); }); });
  setFixedWidth(320);
}

void TfrmMCount::setTarget(const registers::CorrectionTarget& target) {
  target_ = target;
  setWindowTitle(target.caption);
  GroupBox1->setTitle(target.caption);
  // Fractions from documents show as stored; the box then takes whole numbers only.
  Edit1->setText(target.quantity);
  // The old figure is selected, so typing replaces it instead of adding digits to it.
  Edit1->selectAll();
}

void TfrmMCount::BitBtn1Click() {
  const Check c = registers::saveCorrection(*context_.session, target_, Edit1->text());
  // The dialog stays open with the box focused, so the clerk can retype the figure.
  if (c.failed()) {
    ui::Prompt::get().message(this, c.message, {}, ui::Prompt::Icon::Information);
    Edit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The screen that opened the dialog shows the corrected figures.
  if (!context_.refreshCaller()) {
    // When the caller can't be refreshed, a stock-mode target names the stock list TfrmWare_Q and
    // any other target passes an empty name.
    const bool stock = target_.mode == registers::kStockMode;
    context_.refreshOpenList(stock ? QStringLiteral("TfrmWare_Q") : QString());
  }
  accept();
}

bool TfrmMCount::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress &&
      ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
    ui::guarded(this, [&] { BitBtn1Click(); });
    // Returning true consumes the key, so the dialog's default handling doesn't act on the same
    // Enter.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

namespace rx::ui {
void openQuantityCorrection(const ScreenContext& context, const registers::CorrectionTarget& target,
                            QWidget* caller) {
  ScreenIntent intent;
  intent.caller = caller;
  auto details = std::make_shared<CorrectionIntent>();
  details->target = target;
  intent.detail = std::move(details);
  context.openScreen(QStringLiteral("TfrmMCount"), intent);
}
}  // namespace rx::ui

// Opened for a line or a stock row (the intent's CorrectionIntent); nothing to correct without one.
static const bool rxRegisteredMCount = rx::ui::registerScreen(
    "TfrmMCount", [](const rx::ui::ScreenContext& c, QWidget* p) -> QWidget* {
      const auto* details = c.intent.details<rx::ui::CorrectionIntent>();
      if (!details) return nullptr;
      auto* dialog = new TfrmMCount(c, p);
      // The target is set here, so the box is filled before the opener shows the dialog.
      dialog->setTarget(details->target);
      return dialog;
    });
