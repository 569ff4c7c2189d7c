/*
 * Two small fixed-size dialogs share one group box that shows the last closed month.
 * TfrmMonthClose proposes a month and closes the chosen one through closing::closeMonth.
 * TfrmMonthReopen reopens the last closed month through closing::reopenMonth. Each dialog shows a
 * refusal from the closing code and stays open, or announces success and accepts.
 */
#include "views/ui/TfrmMonthClose.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/MonthClose.h"
#include "ui/DialogButtons.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"

namespace rx {

namespace {

QString lastClosedText(Db& db) {
  const QString last = closing::lastClosedMonth(db);
  // An empty month text means no month has been closed yet.
  return last.isEmpty() ? QStringLiteral("尚未结账") : closing::monthName(last);
}

QGroupBox* monthGroup(QDialog* dialog, const QString& title, QLabel*& lastLabel, Db& db) {
  dialog->setWindowTitle(title);
  // Only a close button is offered, and with SetFixedSize on the layout the dialog cannot be
  // resized.
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(title, dialog);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(group);
  g->addWidget(new QLabel(QStringLiteral("上次结账："), group), 0, 0);
  // The label is handed back through lastLabel, so each dialog keeps it as its Label2.
  lastLabel = new QLabel(lastClosedText(db), group);
  lastLabel->setObjectName(QStringLiteral("Label2"));
  g->addWidget(lastLabel, 0, 1);
  return group;
}

}  // namespace

TfrmMonthClose::TfrmMonthClose(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmMonthClose"));
  QGroupBox* group = monthGroup(this, QStringLiteral("月末结账"), Label2, context_.s().db());
  // monthGroup gave the group a QGridLayout with row 0 filled, so the cast holds and the rows
  // added here start at row 1.
  auto* g = static_cast<QGridLayout*>(group->layout());
  DateEdit1 = new QDateEdit(group);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM"));
  // The proposed month is a yyyy-MM text. Adding -01 makes a full date that fromString can parse,
  // and the yyyy-MM display hides the day.
  DateEdit1->setDate(QDate::fromString(closing::proposedMonth(context_.s()) + QStringLiteral("-01"),
                                       QStringLiteral("yyyy-MM-dd")));
  auto* label = new QLabel(QStringLiteral("结账月份："), group);
  label->setBuddy(DateEdit1);
  g->addWidget(label, 1, 0);
  g->addWidget(DateEdit1, 1, 1);
  auto* note = new QLabel(
      QStringLiteral("结账后，日期在该月及以前的单据不能再保存、删除或修改数量。"), group);
  note->setWordWrap(true);
  g->addWidget(note, 2, 0, 1, 2);
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn1->setText(QStringLiteral("结账"));
  BitBtn2 = buttons.exit;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Enter in the month goes to 结账, where Enter closes the month.
  ui::enterMovesThrough({DateEdit1}, BitBtn1);
  DateEdit1->setFocus(Qt::OtherFocusReason);
}

void TfrmMonthClose::BitBtn1Click() {
  // Only the year and month of the edit are used; the day is dropped.
  const QString month = DateEdit1->date().toString(QStringLiteral("yyyy-MM"));
  // A failed Check shows its refusal and leaves the dialog open, so another month can be tried.
  if (const Check failed = closing::closeMonth(context_.s(), month); failed.failed()) {
    ui::showRefusal(this, failed);
    return;
  }
  ui::Prompt::get().message(this, closing::monthName(month) + QStringLiteral(" 结账完成！"),
                            QString(), ui::Prompt::Icon::Information);
  accept();
}

TfrmMonthReopen::TfrmMonthReopen(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmMonthReopen"));
  QGroupBox* group = monthGroup(this, QStringLiteral("反结账"), Label2, context_.s().db());
  auto* g = static_cast<QGridLayout*>(group->layout());
  auto* note =
      new QLabel(QStringLiteral("反结账取消上次结账，该月的单据可以再保存、删除或修改。"), group);
  note->setWordWrap(true);
  g->addWidget(note, 1, 0, 1, 2);
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn1->setText(QStringLiteral("反结账"));
  BitBtn2 = buttons.exit;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Focus starts on 反结账, since there is no field to fill.
  BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmMonthReopen::BitBtn1Click() {
  // The month is read before reopening, because afterwards lastClosedMonth names an earlier month,
  // and the message must name the one reopened.
  const QString month = closing::lastClosedMonth(context_.s().db());
  if (const Check failed = closing::reopenMonth(context_.s()); failed.failed()) {
    ui::showRefusal(this, failed);
    return;
  }
  ui::Prompt::get().message(this, closing::monthName(month) + QStringLiteral(" 已反结账！"),
                            QString(), ui::Prompt::Icon::Information);
  accept();
}

RX_REGISTER_SCREEN(TfrmMonthClose);
RX_REGISTER_SCREEN(TfrmMonthReopen);

}  // namespace rx
