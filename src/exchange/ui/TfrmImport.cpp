/*
 * Excel or CSV import dialog shared by the three import screens, each built with one ImportKind.
 * Button1Click reads a file into sheet_ and shows it in the grid. BitBtn1 is enabled only while
 * that sheet has rows. BitBtn1Click reads options(), runs checkImport, then runImport under a
 * progress bar. A subclass can add its own group with addGroup, map a refusal's focus name to a
 * widget in box(), and have Enter move focus on from chosen boxes through the event filter.
 * TfrmIn_A adds a 仓库名称 group this way.
 */
#include "exchange/ui/TfrmImport.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Lookups.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

namespace rx {

using exchange::ImportKind;

namespace {

// The sheet as the grid shows it: its titles and its cells, all as text.
ResultSet preview(const exchange::Sheet& sheet) {
  ResultSet rs;
  rs.columns = sheet.header;
  rs.rows.reserve(sheet.rows.size());
  for (const QStringList& row : sheet.rows) {
    QVariantList values;
    values.reserve(row.size());
    // Each cell goes in as a QString inside a QVariant. An empty row becomes an empty value list.
    for (const QString& cell : row) values << cell;
    rs.rows.push_back(std::move(values));
  }
  return rs;
}

}  // namespace

TfrmImport::TfrmImport(const ui::ScreenContext& context, QWidget* parent, ImportKind kind)
    : QDialog(parent), context_(context), kind_(kind) {
  const exchange::ImportDescriptor& d = exchange::importDescriptor(kind);
  // The object name is "frm" followed by className with its first four characters dropped.
  setObjectName(QStringLiteral("frm") + d.className.mid(4));
  setWindowTitle(d.caption);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

  GroupBox1 = new QGroupBox(QStringLiteral("打开EXCEL文件"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Label1 = new QLabel(d.hint, GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Button1 = new QPushButton(QStringLiteral("打开"), GroupBox1);
  Button1->setObjectName(QStringLiteral("Button1"));
  auto* open = new QHBoxLayout(GroupBox1);
  open->addWidget(Label1, 1);
  open->addWidget(Button1);

  GroupBox2 = new QGroupBox(QStringLiteral("EXCEL数据"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  DBGrid1 = new ui::ResultGrid(GroupBox2);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setTabKeyNavigation(false);  // Tab leaves the grid for the next box, and so does Enter
  enterMovesOn(DBGrid1);
  auto* data = new QVBoxLayout(GroupBox2);
  data->addWidget(DBGrid1);

  BitBtn1 = new QPushButton(QStringLiteral("导入"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // 导入 stays disabled until a file with rows has been loaded.
  BitBtn1->setEnabled(false);
  BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(BitBtn1);
  bar->addWidget(BitBtn2);

  layout_ = new QVBoxLayout(this);
  layout_->addWidget(GroupBox1);
  layout_->addWidget(GroupBox2, 1);
  layout_->addLayout(bar);
  resize(800, 520);

  connect(Button1, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { Button1Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  Button1->setFocus();
}

// Index 2 falls after both frames and before the button bar, so a subclass group sits just above
// 导入 and 退出.
void TfrmImport::addGroup(QWidget* group) { layout_->insertWidget(2, group); }

void TfrmImport::enterMovesOn(QWidget* box) { box->installEventFilter(this); }

// An Enter key press on any watched box is consumed and focus moves to the next box. Every other
// event goes to QDialog.
bool TfrmImport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
    ui::focusNextBox(static_cast<QWidget*>(watched));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// By default no refusal focus name maps to a widget, so the refusal message is shown without
// moving focus.
QWidget* TfrmImport::box(const QString&) const { return nullptr; }

void TfrmImport::Button1Click() {
  const QString file = ui::Prompt::get().openFile(
      this, QStringLiteral("打开"),
      QStringLiteral("Excel文件(*.xls *.xlsx);;CSV文件(*.csv);;所有文件(*)"));
  // Cancelling the chooser leaves the previous sheet, grid and button state as they were.
  if (file.isEmpty()) return;
  exchange::Sheet sheet = exchange::readSheet(file);  // a failure leaves the shown sheet
  sheet_ = std::move(sheet);
  DBGrid1->setResult(preview(sheet_));
  const QList<int> widths = exchange::previewWidths(kind_, context_.s().settings);
  // Widths are set only for columns present in both lists. For example, five stored widths and a
  // three-column sheet set three widths.
  for (int c = 0; c < widths.size() && c < sheet_.header.size(); ++c)
    DBGrid1->setColumnWidth(c, widths[c]);
  GroupBox2->setTitle(exchange::previewCaption(sheet_.size()));
  BitBtn1->setEnabled(sheet_.size() > 0);
  // The file is chosen: Enter now imports instead of opening the chooser again.
  if (BitBtn1->isEnabled()) BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmImport::BitBtn1Click() {
  // The options are read once, so the check and the import see the same values.
  const exchange::ImportOptions opts = options();
  if (const Check refused = exchange::checkImport(kind_, sheet_, context_.s(), opts);
      refused.failed()) {
    ui::Prompt::get().message(this, refused.message, QString(), ui::Prompt::Icon::Warning);
    if (QWidget* w = box(refused.focus)) w->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The bar runs from 0 to the sheet's size, matching the done counts passed to step.
  QProgressDialog progress(QStringLiteral("正在导入数据……"), QStringLiteral("取消"), 0,
                           sheet_.size(), this);
  progress.setObjectName(QStringLiteral("ImportProgress"));
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  QElapsedTimer shown;
  shown.start();
  const auto step = [&](int done, int total) {
    // The bar is redrawn a few times a second, not for every row.
    if (done == total || shown.elapsed() >= 50) {
      progress.setValue(done);
      shown.restart();
    }
    // Returning false tells runImport that 取消 was pressed.
    return !progress.wasCanceled();
  };
  try {
    exchange::runImport(kind_, sheet_, context_.s(), opts, step);
  } catch (const exchange::ImportRefused& refused) {
    // The bar is reset before the warning so it no longer covers the dialog. The dialog stays open
    // for another try. Other exceptions leave this method and reach the ui::guarded wrapper on the
    // button's connection.
    progress.reset();
    ui::Prompt::get().message(this, refused.message(), QString(), ui::Prompt::Icon::Warning);
    return;
  }
  progress.reset();
  ui::Prompt::get().message(this, exchange::importDoneMessage(), QString(),
                            ui::Prompt::Icon::Information);
  accept();
}

TfrmIn_A::TfrmIn_A(const ui::ScreenContext& context, QWidget* parent)
    : TfrmImport(context, parent, ImportKind::Articles) {
  GroupBox3 = new QGroupBox(QStringLiteral("仓库名称"), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  CheckBox1 = new QCheckBox(QStringLiteral("保存库存"), GroupBox3);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  DBLookupComboBox2 = new ui::LookupCombo(GroupBox3);
  DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
  auto* label = new QLabel(QStringLiteral("仓库名称："), GroupBox3);
  label->setBuddy(DBLookupComboBox2);
  auto* row = new QHBoxLayout(GroupBox3);
  row->addWidget(CheckBox1);
  row->addSpacing(20);
  row->addWidget(label);
  row->addWidget(DBLookupComboBox2, 1);
  row->addStretch(1);
  addGroup(GroupBox3);
  setTabOrder(DBGrid1, CheckBox1);
  setTabOrder(CheckBox1, DBLookupComboBox2);
  setTabOrder(DBLookupComboBox2, BitBtn1);
  enterMovesOn(CheckBox1);
  enterMovesOn(DBLookupComboBox2);
  // Picking a warehouse also ticks 保存库存.
  connect(DBLookupComboBox2, &QComboBox::activated, this, [this] { DBLookupComboBox2Click(); });
  FormCreate();
}

void TfrmIn_A::FormCreate() {
  DBLookupComboBox2->setLookup(Lookups(context_.s().db()).DBComStorage());
  // An empty key leaves the combo with no warehouse chosen when the dialog opens.
  DBLookupComboBox2->setKeyValue(QString());
}

void TfrmIn_A::DBLookupComboBox2Click() { CheckBox1->setChecked(true); }

exchange::ImportOptions TfrmIn_A::options() const {
  // An empty or non-numeric key converts to 0.
  return {CheckBox1->isChecked(), DBLookupComboBox2->keyValue().toLongLong()};
}

QWidget* TfrmIn_A::box(const QString& name) const {
  // Only the warehouse combo can take focus after a refusal, and it is matched by its object name.
  return name == DBLookupComboBox2->objectName() ? DBLookupComboBox2 : nullptr;
}

// The person and supplier screens differ from the base only in the ImportKind they pass.
TfrmIn_P::TfrmIn_P(const ui::ScreenContext& context, QWidget* parent)
    : TfrmImport(context, parent, ImportKind::Persons) {}

TfrmIn_G::TfrmIn_G(const ui::ScreenContext& context, QWidget* parent)
    : TfrmImport(context, parent, ImportKind::Suppliers) {}

RX_REGISTER_SCREEN(TfrmIn_A);
RX_REGISTER_SCREEN(TfrmIn_P);
RX_REGISTER_SCREEN(TfrmIn_G);

}  // namespace rx
