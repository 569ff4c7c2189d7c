/*
 * Builds and runs the purchase receipt entry screen: a supplier box, a document box (date,
 * storage, two persons, remark) and EntryScreen's line grid. The supplier is picked by typing in
 * the name box and pressing Enter or double-clicking. That opens TfrmFind, which fills the
 * supplier fields and a hidden supplier id; emptying the name box clears them again. FormShow
 * fills the screen from a source request when there is one. BitBtn1Click saves purchaseHeader and
 * the grid through PurchaseReceipt, previews the print of the saved number and resets the screen
 * for the next receipt.
 */
#include "documents/TfrmIN_CG.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <memory>

#include "data/Lookups.h"
#include "documents/RequestTakeover.h"
#include "documents/TfrmFind.h"
#include "registers/DocumentPrint.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"

using rx::docs::documentKind;
using rx::docs::Kind;
using rx::ui::Prompt;

namespace {

// A maxLength of 0 leaves QLineEdit's default limit in place.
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
    : EntryScreen(context, documentKind(Kind::Purchase), parent) {
  // 供应商信息
  auto* supplier = new QGroupBox(QStringLiteral("供应商信息"), this);
  supplier->setObjectName(QStringLiteral("GroupBox1"));
  auto* s = new QGridLayout(supplier);
  Edit1 = box(supplier, "Edit1", 40);
  Edit1->setToolTip(QStringLiteral("录入商家名称拼音首字母，按回车"));
  Edit2 = box(supplier, "Edit2");
  Edit3 = box(supplier, "Edit3");
  Edit4 = box(supplier, "Edit4");
  Edit5 = box(supplier, "Edit5");
  // Holds the id of the supplier chosen in the finder until Edit1 is emptied; purchaseHeader sends
  // it as supplierId.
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
  s->setColumnStretch(1, 2);
  s->setColumnStretch(4, 3);

  // 保存信息
  auto* document = new QGroupBox(kind().entry.headerGroup, this);
  document->setObjectName(QStringLiteral("GroupBox2"));
  auto* d = new QGridLayout(document);
  DateTimePicker1 = new rx::ui::DatePicker(document);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DBLookupComboBox1 = new rx::ui::LookupCombo(document);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  Edit7 = box(document, "Edit7");
  Edit8 = box(document, "Edit8");
  Edit6 = box(document, "Edit6", 100);
  d->addWidget(caption(document, kind().entry.dateLabel), 0, 0);
  d->addWidget(DateTimePicker1, 0, 1);
  d->addWidget(caption(document, kind().entry.storageLabel), 0, 2);
  d->addWidget(DBLookupComboBox1, 0, 3);
  d->addWidget(caption(document, kind().entry.persons[0].label), 1, 0);
  d->addWidget(Edit7, 1, 1);
  d->addWidget(caption(document, kind().entry.persons[1].label), 1, 2);
  d->addWidget(Edit8, 1, 3);
  d->addWidget(caption(document, QStringLiteral("备        注：")), 2, 0);
  d->addWidget(Edit6, 2, 1, 1, 3);
  d->setColumnStretch(1, 1);
  d->setColumnStretch(3, 1);

  headerLayout()->addWidget(supplier);
  headerLayout()->addWidget(document);

  attachPersonBoxes({Edit7, Edit8});
  // The filter lets Enter and double-click in Edit1 reach eventFilter before the line edit handles
  // them.
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  // FormCreate runs last because it fills the picker, the storage lookup and the grid created
  // above.
  FormCreate();
  resize(860, 640);
}

void TfrmIN_CG::FormCreate() {
  // The date is set only here; myStringLoad and the reset after saving leave it unchanged.
  DateTimePicker1->setDate(session().today());
  DBLookupComboBox1->setLookup(rx::Lookups(session().db()).DBComStorage());
  myStringLoad();
}

void TfrmIN_CG::myStringLoad() {
  lines().clearAll();
  StringGrid1->setCurrentCell(1, rx::docs::ColCode);
  DBLookupComboBox1->setKeyValue(session().settings.theCK);
  setPersonDefaults({Edit7, Edit8});
}

void TfrmIN_CG::FormShow() {
  // An empty number means the screen was opened without a source request.
  const QString number = sourceRequest();
  if (number.isEmpty()) return;
  // The header is copied only when exactly one header row matches. The lines are taken over either
  // way, starting at the grid's current line.
  if (const auto request = rx::docs::readRequestHeader(session().db(), number)) {
    DateTimePicker1->setDateText(request->myDate);
    Edit7->setText(request->theSQPro);
    Edit8->setText(request->theBGPro);
    Edit6->setText(request->Remark);
  }
  rx::docs::takeOverRequestLines(session(), lines(), number, StringGrid1->currentLine());
}

bool TfrmIN_CG::eventFilter(QObject* object, QEvent* event) {
  if (object == Edit1) {
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    // Enter and keypad Enter both open the finder, and so does a double-click; returning true
    // consumes the event.
    if (enter || event->type() == QEvent::MouseButtonDblClick) {
      rx::ui::guarded(this, [this] { myFindJXS(); });
      return true;
    }
  }
  return EntryScreen::eventFilter(object, event);
}

void TfrmIN_CG::myFindJXS() {
  // The finder is destroyed when myFindJXS returns after exec. The callback fills the supplier
  // fields and moves focus to the grid. Because it sets a non-empty name, Edit1Change does not
  // clear them again.
  auto finder = std::make_unique<TfrmFind>(
      session().db(), Edit1->text(),
      [this](const rx::ui::FinderDialog::Row& row) {
        LabJSSID->setText(row(QStringLiteral("FindID")));
        Edit1->setText(row(QStringLiteral("商家名称")));
        Edit2->setText(row(QStringLiteral("电话号码")));
        Edit3->setText(row(QStringLiteral("联系人")));
        Edit4->setText(row(QStringLiteral("地址")));
        Edit5->setText(row(QStringLiteral("备注")));
        StringGrid1->setFocus();
      },
      this);
  Prompt::get().exec(finder.get());
}

void TfrmIN_CG::Edit1Change() {
  // This runs on every edit, but only an empty box clears the supplier fields and id.
  if (!Edit1->text().isEmpty()) return;
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5}) e->clear();
  LabJSSID->clear();
}

rx::docs::PurchaseHeader TfrmIN_CG::purchaseHeader() const {
  rx::docs::PurchaseHeader h;
  h.date = DateTimePicker1->date();
  h.supplierId = LabJSSID->text();
  h.merchantName = Edit1->text();
  h.merchantPhone = Edit2->text();
  h.merchantContact = Edit3->text();
  h.merchantAddress = Edit4->text();
  h.merchantRemark = Edit5->text();
  h.purchaser = Edit7->text();
  h.handler = Edit8->text();
  h.storageId = DBLookupComboBox1->keyValue();
  h.storageName = DBLookupComboBox1->text();
  h.remark = Edit6->text();
  return h;
}

void TfrmIN_CG::BitBtn1Click() {
  rx::docs::PurchaseResult result;
  // saved is false when the save did not complete; the screen then keeps its entries for another
  // try.
  const bool saved = rx::ui::guarded(
      this, [&] { result = rx::docs::PurchaseReceipt(session()).save(purchaseHeader(), lines()); });
  if (!saved) return;
  // A refused check leaves every entry in place.
  if (result.check.failed()) {
    showCheck(result.check);
    return;
  }
  Prompt::get().message(this, kind().entry.successMessage);
  // The receipt goes to the preview at once; a failing print does not undo the saved receipt.
  rx::ui::guarded(this, [&] {
    Prompt::get().showReport(this, rx::report::PrintIn_CG(session().db(), result.number));
  });
  // The next document starts empty, with the default storage and persons; the date stays.
  LabJSSID->clear();
  Edit1->setFocus();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) e->clear();
  myStringLoad();
}

RX_REGISTER_SCREEN(TfrmIN_CG);
