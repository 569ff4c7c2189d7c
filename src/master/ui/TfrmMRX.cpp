/*
 * Builds the 默认项设置 dialog as one grid: three lookup combos for storage, handler and purchaser,
 * three switches each with a grey note, four number boxes for the thresholds and the return days,
 * and the scanner switch with its pace box. FormCreate loads the combos' choice lists, and
 * FormShow then puts the values from master::loadDefaults into every control, so the lists are in
 * place before the keys are set. BitBtn1Click collects every control into a DefaultsInput for
 * master::saveDefaults; a refusal is shown, while success accepts the dialog and ends the program.
 */
#include "master/ui/TfrmMRX.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Lookups.h"
#include "master/SystemSettings.h"
#include "ui/DialogButtons.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/NumberKeys.h"
#include "ui/Prompt.h"
#include "ui/TextColour.h"

namespace rx {

namespace {

// Makes the grey explanation label that sits beside a check box; the text is read as UTF-8.
QLabel* note(const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  ui::setTextColour(l, QColor(0x60, 0x60, 0x60));
  return l;
}

}  // namespace

TfrmMRX::TfrmMRX(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmMRX"));
  setWindowTitle(QStringLiteral("默认项设置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("默认项设置"), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(group);
  int row = 0;
  // addRow puts a caption and its control into the current grid row and moves the shared row
  // counter on. The check-box loops move the same counter, so rows appear in the order they are
  // built.
  const auto addRow = [&](const char* caption, QWidget* box) {
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    label->setBuddy(box);
    g->addWidget(label, row, 0);
    g->addWidget(box, row, 1);
    ++row;
  };
  // Each combo is stored through these pointers into DBLookupComboBox1, 2 and 3 in order.
  ui::LookupCombo** combos[3] = {&DBLookupComboBox1, &DBLookupComboBox2, &DBLookupComboBox3};
  const char* comboCaptions[3] = {"仓库名称：", "经  办  人：", "采  购  人："};
  for (int i = 0; i < 3; ++i) {
    auto* combo = new ui::LookupCombo(group);
    combo->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(i + 1));
    addRow(comboCaptions[i], combo);
    *combos[i] = combo;
  }
  QCheckBox** checks[3] = {&CheckBox1, &CheckBox2, &CheckBox3};
  const char* checkCaptions[3] = {"支持负库存", "未还物品提醒", "物品库存预警"};
  const char* notes[3] = {"物品出库时，库存数量小于零也可以出库。",
                          "打开软件时提醒超过归还天数未还物品。",
                          "可以在物品分类或物品管理里右键修改单类或单个物品的库存预警。"};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(checkCaptions[i]), group);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    g->addWidget(box, row, 0);
    g->addWidget(note(notes[i], group), row, 1);
    ++row;
    *checks[i] = box;
  }
  QLineEdit** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
  const char* editCaptions[4] = {"最低库存：", "安全库存：", "最高库存：", "归还天数："};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QLineEdit(group);
    box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    // The first three boxes are the stock thresholds and take number keys; the fourth (i == 3) is
    // the return days and takes digits only.
    if (i < 3)
      ui::acceptOnlyNumberKeys(box);  // Edit1KeyPress … Edit3KeyPress
    else
      ui::acceptOnlyDigitKeys(box);  // Edit4KeyPress: whole days
    addRow(editCaptions[i], box);
    *edits[i] = box;
  }
  // The scanner: on or off, and how fast a code must come to count as scanned.
  CheckBox4 = new QCheckBox(QStringLiteral("扫描枪录入"), group);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  g->addWidget(CheckBox4, row, 0);
  g->addWidget(note("在物品编码处扫描条码即添加物品，再扫一次数量加一。", group), row, 1);
  ++row;
  Edit5 = new QLineEdit(group);
  Edit5->setObjectName(QStringLiteral("Edit5"));
  Edit5->setToolTip(QStringLiteral("每个字符不超过这么多毫秒录入的编码算作扫描，默认 50。"));
  ui::acceptOnlyDigitKeys(Edit5);
  addRow("扫描间隔（毫秒）：", Edit5);
  // The connection is made before FormShow sets CheckBox3, so loading a stored value also enables
  // or disables the threshold boxes.
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn2 = buttons.exit;
  // Saving ends the program: Enter walks the boxes to 保存 instead of saving from the first one.
  BitBtn1->setDefault(false);
  ui::enterMovesThrough({DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, CheckBox1,
                         CheckBox2, CheckBox3, Edit1, Edit2, Edit3, Edit4, CheckBox4, Edit5},
                        BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons.bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  FormCreate();
  FormShow();
  DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
}

void TfrmMRX::FormCreate() {
  Lookups lookups(context_.s().db());
  DBLookupComboBox1->setLookup(lookups.DBComStorage());
  // One person list serves both the handler and the purchaser combos.
  const LookupList persons = lookups.DBComPersonAll();
  DBLookupComboBox2->setLookup(persons);
  DBLookupComboBox3->setLookup(persons);
}

void TfrmMRX::FormShow() {
  const master::DefaultsInput d = master::loadDefaults(context_.s().db());
  DBLookupComboBox1->setKeyValue(d.storage);
  DBLookupComboBox2->setKeyValue(d.handler);
  DBLookupComboBox3->setKeyValue(d.purchaser);
  CheckBox1->setChecked(d.negativeStock);
  CheckBox2->setChecked(d.remindLoans);
  CheckBox3->setChecked(d.warnings);
  Edit1->setText(d.min);
  Edit2->setText(d.mid);
  Edit3->setText(d.max);
  Edit4->setText(d.returnDays);
  CheckBox4->setChecked(d.scanning);
  Edit5->setText(d.scanPace);
  // Called directly because toggled is not emitted when the stored value equals the box's current
  // state, for example when both are unchecked.
  CheckBox3Click();
}

void TfrmMRX::CheckBox3Click() {
  // With warnings off, the three threshold boxes are disabled but keep their text, and
  // BitBtn1Click still sends that text.
  for (QLineEdit* box : {Edit1, Edit2, Edit3}) box->setEnabled(CheckBox3->isChecked());
}

void TfrmMRX::BitBtn1Click() {
  master::DefaultsInput in;
  // The storage is saved by its key value, while the handler and the purchaser are saved as the
  // text their combos show.
  in.storage = DBLookupComboBox1->keyValue();
  in.handler = DBLookupComboBox2->text();
  in.purchaser = DBLookupComboBox3->text();
  in.negativeStock = CheckBox1->isChecked();
  in.remindLoans = CheckBox2->isChecked();
  in.warnings = CheckBox3->isChecked();
  in.min = Edit1->text();
  in.mid = Edit2->text();
  in.max = Edit3->text();
  in.returnDays = Edit4->text();
  in.scanning = CheckBox4->isChecked();
  in.scanPace = Edit5->text();
  if (const Check refused = master::saveDefaults(context_.s().db(), in); refused.failed()) {
    // On a refusal nothing is saved, every control keeps its entry and the dialog stays open.
    ui::showRefusal(this, refused);
    return;
  }
  ui::Prompt::get().message(this, QStringLiteral("默认项设置 保存成功！请重新打开软件！"),
                            QString(), ui::Prompt::Icon::Information);
  accept();
  // The program is only asked to end after a successful save and the dialog's accept.
  context_.endProgram();
}

RX_REGISTER_SCREEN(TfrmMRX);

}  // namespace rx
