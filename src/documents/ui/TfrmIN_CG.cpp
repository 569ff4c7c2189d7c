/*
 * Builds the purchase receipt's entry screen: the common entry screen of its kind plus a supplier
 * group placed above the header. Enter or a double-click in 商家名称 opens the supplier finder. Its
 * pick fills the five supplier boxes and the hidden supplier id, and emptying 商家名称 clears them
 * again. Saving merges the common header with the supplier and person boxes into a purchase header
 * and saves it with the lines through PurchaseReceipt. A reset also clears the supplier group.
 */
#include "documents/ui/TfrmIN_CG.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <memory>

#include "data/Schema.h"
#include "documents/ui/TfrmFind.h"
#include "ui/DatePicker.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"
#include "ui/TextLimit.h"

using rx::docs::kindOfEntry;
using rx::ui::Prompt;

namespace {

// A maxLength of 0 or less leaves the box at its default length limit.
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

TfrmIN_CG::TfrmIN_CG(const rx::ui::ScreenContext& context, QWidget* parent)
    : EntryScreen(context, kindOfEntry(QStringLiteral("TfrmIN_CG")), parent) {
  // The kind's first two person boxes become the purchaser and the handler that purchaseHeader
  // reads, so the kind must give at least two.
  Edit7 = personBoxes().at(0);
  Edit8 = personBoxes().at(1);
  Edit6 = remarkBox;

  // 供应商信息, above the receipt's own group.
  auto* supplier = new QGroupBox(QStringLiteral("供应商信息"), this);
  supplier->setObjectName(QStringLiteral("GroupBox1"));
  auto* s = new QGridLayout(supplier);
  Edit1 = box(supplier, "Edit1", 40);
  Edit1->setToolTip(QStringLiteral("录入商家名称拼音首字母，按回车"));
  Edit2 = box(supplier, "Edit2");
  Edit3 = box(supplier, "Edit3");
  Edit4 = box(supplier, "Edit4");
  Edit5 = box(supplier, "Edit5");
  // Holds the picked supplier's id; a name typed by hand leaves it as it was, and only an emptied
  // name clears it.
  LabJSSID = new QLabel(supplier);
  LabJSSID->setObjectName(QStringLiteral("LabJSSID"));
  LabJSSID->hide();
  auto* hint = new QLabel(QStringLiteral("录入商家名称或拼音首字母按回车..."), supplier);
  hint->setStyleSheet(QStringLiteral("color: #0000a0;"));
  s->addWidget(caption(supplier, QStringLiteral("商家名称：")), 0, 0);
  s->addWidget(Edit1, 0, 1);
  s->addWidget(hint, 0, 2);
  s->addWidget(caption(supplier, QStringLiteral("电话号码：")), 0, 3);
  s->addWidget(Edit2, 0, 4);
  s->addWidget(caption(supplier, QStringLiteral("联  系  人：")), 1, 0);
  s->addWidget(Edit3, 1, 1, 1, 2);
  s->addWidget(caption(supplier, QStringLiteral("地        址：")), 1, 3);
  s->addWidget(Edit4, 1, 4);
  s->addWidget(caption(supplier, QStringLiteral("备        注：")), 2, 0);
  s->addWidget(Edit5, 2, 1, 1, 4);
  // A new supplier is saved from these boxes: each takes what its column takes.
  const std::pair<QLineEdit*, const char*> columns[] = {{Edit1, "MName"},
                                                        {Edit2, "MPhone"},
                                                        {Edit3, "MProson"},
                                                        {Edit4, "MAddress"},
                                                        {Edit5, "Remark"}};
  for (const auto& [edit, column] : columns)
    rx::ui::limitText(edit,
                      rx::schema::textWidth(QStringLiteral("UMerchant"), QLatin1String(column)));
  s->setColumnStretch(1, 2);
  s->setColumnStretch(4, 3);
  // Index 0 puts the group above everything the entry screen already placed in the header layout.
  headerLayout()->insertWidget(0, supplier);

  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  resize(860, 640);
}

bool TfrmIN_CG::eventFilter(QObject* object, QEvent* event) {
  if (object == Edit1) {
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    // Enter and double-click are consumed, so neither the box nor the entry screen's filter sees
    // them, and the finder runs inside guarded.
    if (enter || event->type() == QEvent::MouseButtonDblClick) {
      rx::ui::guarded(this, [this] { myFindJXS(); });
      return true;
    }
  }
  // Every other event, and every event of other objects, goes to the entry screen's filter.
  return EntryScreen::eventFilter(object, event);
}

void TfrmIN_CG::myFindJXS() {
  bool picked = false;
  auto finder = std::make_unique<TfrmFind>(
      session().db(), Edit1->text(),
      [this, &picked](const rx::ui::FinderDialog::Row& row) {
        // The id is set before the name. Setting Edit1 fires Edit1Change, which returns at once
        // for a non-empty name; for an empty one it would clear the id and boxes set earlier.
        LabJSSID->setText(row(QStringLiteral("FindID")));
        Edit1->setText(row(QStringLiteral("商家名称")));
        Edit2->setText(row(QStringLiteral("电话号码")));
        Edit3->setText(row(QStringLiteral("联系人")));
        Edit4->setText(row(QStringLiteral("地址")));
        Edit5->setText(row(QStringLiteral("备注")));
        picked = true;
      },
      this);
  Prompt::get().exec(finder.get());
  // The supplier's details came with the pick: the clerk goes on to the receipt's own boxes.
  if (picked) DateTimePicker1->setFocus(Qt::TabFocusReason);
}

void TfrmIN_CG::Edit1Change() {
  // Only an empty name clears the others. Editing the name by hand keeps the phone, contact,
  // address, remark and id of the last pick.
  if (!Edit1->text().isEmpty()) return;
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5}) e->clear();
  LabJSSID->clear();
}

rx::docs::PurchaseHeader TfrmIN_CG::purchaseHeader() const {
  // Date, storage and remark come from the common header; the supplier and the two persons come
  // from this screen's boxes.
  const rx::docs::DocumentHeader d = documentHeader();
  rx::docs::PurchaseHeader h;
  h.date = d.date;
  h.supplierId = LabJSSID->text();
  h.merchantName = Edit1->text();
  h.merchantPhone = Edit2->text();
  h.merchantContact = Edit3->text();
  h.merchantAddress = Edit4->text();
  h.merchantRemark = Edit5->text();
  h.purchaser = Edit7->text();
  h.handler = Edit8->text();
  h.storageId = d.storageId;
  h.storageName = d.storageName;
  h.remark = d.remark;
  return h;
}

// The common header passed in is unused; purchaseHeader rebuilds it together with the supplier
// fields.
rx::docs::SaveResult TfrmIN_CG::saveDocument(const rx::docs::DocumentHeader&) {
  const rx::docs::PurchaseResult r =
      rx::docs::PurchaseReceipt(session()).save(purchaseHeader(), lines());
  // Only the check and the new number are passed on to the entry screen.
  return rx::docs::SaveResult{r.check, r.number};
}

void TfrmIN_CG::resetExtra() {
  LabJSSID->clear();
  // Clearing Edit1 also fires Edit1Change, which clears the same boxes and id a second time.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
}

RX_REGISTER_SCREEN(TfrmIN_CG);
