#include "master/ui/MaintenanceScreen.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Lookups.h"
#include "data/Schema.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/NumberKeys.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"
#include "ui/TextLimit.h"

namespace rx::ui {

using master::EditField;

namespace {

QString indicatorMark(MaintenanceScreen::State s) {
  switch (s) {
    case MaintenanceScreen::State::Adding:
      return QStringLiteral("*");
    case MaintenanceScreen::State::Modifying:
      return QStringLiteral("I");
    case MaintenanceScreen::State::Browsing:
      break;
  }
  return QStringLiteral("▶");
}

}  // namespace

MaintenanceScreen::MaintenanceScreen(const ScreenContext& context,
                                     const master::Descriptor& descriptor, QWidget* parent)
    : QWidget(parent),
      context_(context),
      descriptor_(descriptor),
      logic_(std::make_unique<master::MaintenanceLogic>(descriptor, *context.session)) {
  setObjectName(QStringLiteral("frm") + descriptor.className.mid(4));
  setWindowTitle(descriptor.caption);
  setAttribute(Qt::WA_DeleteOnClose);
  buildGrid();
  buildEditGroup();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addWidget(group_);
  layout->addLayout(buildCommandBar());
  Ref();  // FormCreate
  enter(State::Browsing);
  butNew_->setFocus(Qt::OtherFocusReason);
}

MaintenanceScreen::~MaintenanceScreen() = default;

void MaintenanceScreen::buildGrid() {
  grid_ = new ResultGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  model_ = grid_->resultModel();
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setAlternatingRowColors(true);
  QHeaderView* titles = grid_->horizontalHeader();
  titles->setSectionResizeMode(QHeaderView::Interactive);
  // Only the screens that sort on a title click take the click, through their own handler.
  disconnect(titles, &QHeaderView::sectionClicked, model_, &ResultModel::toggleSort);
  titles->setSectionsClickable(descriptor_.titleSort);
  if (descriptor_.titleSort)
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int c) { guarded(this, [&] { DBGrid1TitleClick(c); }); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (state_ == State::Browsing) showCurrent();
  });
}

void MaintenanceScreen::buildEditGroup() {
  group_ = new QGroupBox(descriptor_.groupCaption, this);
  group_->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(group_);
  // Two label/box pairs a row once the group has more than three fields.
  const int perRow = descriptor_.fields.size() > 3 ? 2 : 1;
  int edits = 0, lookups = 0, i = 0;
  for (const EditField& f : descriptor_.fields) {
    QWidget* w;
    if (f.kind == EditField::Kind::Lookup) {
      auto* box = new LookupCombo(group_);
      box->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(++lookups));
      Lookups lists(session().db());
      box->setLookup(f.lookup == master::Lookup::Department ? lists.DBComDepartment()
                                                            : lists.DBComAType());
      w = box;
    } else {
      auto* edit = new QLineEdit(group_);
      edit->setObjectName(QStringLiteral("DBEdit%1").arg(++edits));
      // A value too long is stopped while typing or pasting; one stored longer before shows whole
      // and the save refuses it, so an unrelated edit never cuts it.
      limitText(edit, schema::textWidth(descriptor_.table, f.column));
      if (f.kind == EditField::Kind::Number) acceptOnlyNumberKeys(edit);
      w = edit;
    }
    w->installEventFilter(this);
    auto* label = new QLabel(f.label, group_);
    label->setBuddy(w);
    const int row = i / perRow, col = (i % perRow) * 2;
    g->addWidget(label, row, col);
    g->addWidget(w, row, col + 1);
    editors_.insert(f.name, w);
    ++i;
  }
  for (int c = 1; c < perRow * 2; c += 2) g->setColumnStretch(c, 1);
}

QLayout* MaintenanceScreen::buildCommandBar() {
  navigator_ = new QWidget(this);
  navigator_->setObjectName(QStringLiteral("DBNavigator1"));
  auto* nav = new QHBoxLayout(navigator_);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(0);
  const struct {
    const char* name;
    const char* glyph;
    const char* hint;
  } buttons[4] = {{"nbFirst", "|◀", "第一条"},
                  {"nbPrior", "◀", "上一条"},
                  {"nbNext", "▶", "下一条"},
                  {"nbLast", "▶|", "最后一条"}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(navigator_);
    b->setObjectName(QString::fromLatin1(buttons[i].name));
    b->setText(QString::fromUtf8(buttons[i].glyph));
    b->setToolTip(QString::fromUtf8(buttons[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    nav->addWidget(b);
    navButtons_[i] = b;
    connect(b, &QToolButton::clicked, this, [this, i] {
      const int n = model_->rowCount(), r = currentRow();
      const int target[4] = {0, r - 1, r + 1, n - 1};
      moveTo(target[i]);
    });
  }

  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator_);
  bar->addStretch(1);
  auto button = [&](const char* name, const char* caption, void (MaintenanceScreen::*handler)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->installEventFilter(this);
    bar->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return b;
  };
  butNew_ = button("ButNew", "新增（&N）", &MaintenanceScreen::ButNewClick);
  butMed_ = button("ButMed", "修改（&E）", &MaintenanceScreen::ButMedClick);
  // Two save commands share one place: only the one of the current state is shown.
  butSave_ = button("ButSave", "保存（&S）", &MaintenanceScreen::ButSaveClick);
  butSaveEdit_ = button("ButSaveEdit", "保存（&S）", &MaintenanceScreen::ButSaveEditClick);
  butCan_ = button("ButCan", "取消（&C）", &MaintenanceScreen::ButCanClick);
  butDel_ = button("ButDel", "删除（&D）", &MaintenanceScreen::ButDelClick);
  butExi_ = button("ButExi", "退出（&X）", &MaintenanceScreen::ButExiClick);
  return bar;
}

void MaintenanceScreen::Ref() {
  const qint64 keep = hasRows() && state_ == State::Browsing ? currentId() : -1;
  showList();
  const int row = keep >= 0 ? model_->findRow(master::kKey, keep) : -1;
  moveTo(row >= 0 ? row : 0);
  showCurrent();
}

void MaintenanceScreen::showList() {
  const master::GridLayout g = master::gridLayout(descriptor_, session().settings);
  QList<std::pair<QString, int>> widths;
  for (auto it = g.widths.begin(); it != g.widths.end(); ++it)
    widths.append({it.key(), it.value()});
  model_->setHiddenColumns(g.hidden);
  grid_->setColumnWidths(widths);
  grid_->setResult(logic_->list());
  // A column the screen gives no width of its own grows to its title and contents, so that an ID
  // card number or a long name is not cut off; a very long text still leaves room for the others.
  const int usual = grid_->horizontalHeader()->defaultSectionSize();
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (grid_->isColumnHidden(c) || g.widths.contains(model_->result().columns[c])) continue;
    grid_->resizeColumnToContents(c);
    grid_->setColumnWidth(c, std::clamp(grid_->columnWidth(c), usual, 3 * usual));
  }
}

void MaintenanceScreen::enter(State s) {
  state_ = s;
  const bool browsing = s == State::Browsing;
  group_->setEnabled(!browsing);
  butNew_->setEnabled(browsing);
  butMed_->setEnabled(browsing);
  butSave_->setVisible(s == State::Adding);
  butSave_->setEnabled(s == State::Adding);
  butSaveEdit_->setVisible(s != State::Adding);
  butSaveEdit_->setEnabled(s == State::Modifying);
  butCan_->setEnabled(!browsing);
  butDel_->setEnabled(browsing);
  grid_->setEnabled(browsing);
  navigator_->setEnabled(browsing);
  butExi_->setEnabled(true);
  model_->setIndicator(currentRow(), indicatorMark(s));
}

void MaintenanceScreen::endEdit() {
  enter(State::Browsing);
  // The edit group is disabled now; the next thing a clerk does is usually another 新增, and a
  // focus left to wander could land on 退出.
  butNew_->setFocus(Qt::OtherFocusReason);
}

bool MaintenanceScreen::hasRows() const { return model_ && model_->rowCount() > 0; }

int MaintenanceScreen::currentRow() const {
  const int r = grid_->currentIndex().row();
  return r >= 0 && r < model_->rowCount() ? r : -1;
}

qint64 MaintenanceScreen::currentId() const {
  const int r = currentRow();
  return r < 0 ? -1 : fieldInt(model_->value(r, master::kKey));
}

master::Record MaintenanceScreen::currentRecord() const {
  const int r = currentRow();
  master::Record record;
  if (r >= 0)
    for (const QString& name : model_->result().columns) record.insert(name, model_->text(r, name));
  return record;
}

void MaintenanceScreen::moveTo(int row) {
  const int n = model_->rowCount();
  if (n == 0) {
    grid_->setCurrentIndex({});
  } else {
    row = std::clamp(row, 0, n - 1);
    int col = 0;
    while (col < model_->columnCount() - 1 && grid_->isColumnHidden(col)) ++col;
    grid_->setCurrentIndex(model_->index(row, col));
    grid_->scrollTo(model_->index(row, col));
  }
  const int r = currentRow();
  navButtons_[0]->setEnabled(r > 0);
  navButtons_[1]->setEnabled(r > 0);
  navButtons_[2]->setEnabled(r >= 0 && r < n - 1);
  navButtons_[3]->setEnabled(r >= 0 && r < n - 1);
  model_->setIndicator(r, indicatorMark(state_));
}

QWidget* MaintenanceScreen::editor(const QString& field) const { return editors_.value(field); }

void MaintenanceScreen::setFieldText(const QString& field, const QString& text) {
  QWidget* w = editor(field);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
    edit->setCursorPosition(0);
  } else if (auto* box = qobject_cast<LookupCombo*>(w)) {
    box->setKeyValue(text);
  }
}

void MaintenanceScreen::showCurrent() {
  const master::Record r = currentRecord();
  for (const EditField& f : descriptor_.fields) setFieldText(f.name, r.value(f.name));
  const int row = currentRow();
  moveTo(row);
}

master::Record MaintenanceScreen::gathered() const {
  master::Record r;
  for (auto it = editors_.begin(); it != editors_.end(); ++it) {
    if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
      r.insert(it.key(), edit->text());
    else if (auto* box = qobject_cast<LookupCombo*>(it.value()))
      r.insert(it.key(), box->text());
  }
  return r;
}

void MaintenanceScreen::focusField(const QString& field) {
  if (QWidget* w = editor(field)) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  }
}

bool MaintenanceScreen::accepted(const master::SaveResult& r) {
  if (!r.check.failed()) return true;
  Prompt::get().message(this, r.check.message, QString(), Prompt::Icon::Information);
  focusField(r.check.focus);
  return false;
}

void MaintenanceScreen::ButNewClick() {
  if (state_ != State::Browsing) return;
  rowBeforeNew_ = currentRow();
  const int row = model_->appendBlankRow();
  moveTo(row);
  for (const EditField& f : descriptor_.fields) setFieldText(f.name, QString());
  enter(State::Adding);
  afterNew();
  focusField(descriptor_.focusField);
}

void MaintenanceScreen::ButMedClick() {
  if (state_ != State::Browsing || !hasRows()) return;
  if (currentRecord().value(descriptor_.nameField).isEmpty()) return;
  enter(State::Modifying);
  focusField(descriptor_.focusField);
}

void MaintenanceScreen::ButSaveClick() {
  if (state_ != State::Adding) return;
  const master::SaveResult r = logic_->saveNew(gathered());
  if (!accepted(r)) return;
  // The list is read again, so the new row takes its place in the list's order.
  showList();
  state_ = State::Browsing;
  const int row = model_->findRow(master::kKey, r.id);
  moveTo(row >= 0 ? row : 0);
  showCurrent();
  endEdit();
}

void MaintenanceScreen::ButSaveEditClick() {
  if (state_ != State::Modifying) return;
  const master::SaveResult r = logic_->saveEdit(currentId(), gathered());
  if (!accepted(r)) return;
  state_ = State::Browsing;
  if (descriptor_.rereadAfterEdit)
    Ref();
  else
    model_->setRowValues(currentRow(), r.row);
  showCurrent();
  endEdit();
}

void MaintenanceScreen::ButCanClick() {
  if (state_ == State::Browsing) return;
  const int row = state_ == State::Adding ? rowBeforeNew_ : currentRow();
  if (state_ == State::Adding) model_->removeResultRow(model_->rowCount() - 1);
  state_ = State::Browsing;
  moveTo(row);
  showCurrent();
  endEdit();
}

void MaintenanceScreen::ButDelClick() {
  if (state_ != State::Browsing || !hasRows()) return;
  const master::Record row = currentRecord();
  if (row.value(descriptor_.nameField).isEmpty()) return;
  const qint64 id = currentId();
  // The guard comes before the question: a refused delete asks nothing.
  if (const Check refusal = logic_->deleteRefusal(id, row); refusal.failed()) {
    Prompt::get().message(this, refusal.message, QString(), Prompt::Icon::Information);
    return;
  }
  if (!Prompt::get().question(this, QStringLiteral("确认要删除吗？该删除将不可恢复！"),
                              QStringLiteral("删除")))
    return;
  if (const Check refusal = logic_->remove(id, row); refusal.failed()) {
    Prompt::get().message(this, refusal.message, QString(), Prompt::Icon::Information);
    return;
  }
  const int r = currentRow();
  model_->removeResultRow(r);
  moveTo(r);
  showCurrent();
}

void MaintenanceScreen::ButExiClick() {
  // The frame takes the screen's sub-window away and clears its open mark when the screen closes.
  close();
}

void MaintenanceScreen::DBGrid1TitleClick(int column) {
  if (!descriptor_.titleSort || state_ != State::Browsing) return;
  // The grid keeps its current row on the same record across the sort.
  model_->toggleSort(column);
  moveTo(currentRow());
}

void MaintenanceScreen::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (state_ == State::Browsing)
    butNew_->setFocus(event->reason());
  else
    focusField(descriptor_.focusField);
}

bool MaintenanceScreen::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
      // The frame's menu bar claims Alt+S (统计【S】) as well; inside the screen its own command
      // wins, or the clerk's 保存（&S） would only move the focus or open a menu.
      if (!commandFor(key)) return false;
      event->accept();
      return true;
    }
    if (keyPressed(w, key)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

QAbstractButton* MaintenanceScreen::commandFor(const QKeyEvent& key) const {
  return mnemonicButton(key, {butNew_, butMed_, butSave_, butSaveEdit_, butCan_, butDel_, butExi_});
}

// What the keyboard does on a maintenance screen, beyond Tab and the Alt commands:
//  - Enter in a box of the edit group goes on to the next box, drop-down lists included, and from
//    the last one to 保存 (see enterOrder);
//  - Enter on a command button runs it (as Space does);
//  - while browsing, the arrow, page and Home/End keys move the current row (the grid itself
//    takes no focus), and the menu key or Shift+F10 opens the grid's context menu.
bool MaintenanceScreen::keyPressed(QWidget* watched, const QKeyEvent& key) {
  if (QAbstractButton* b = commandFor(key)) {
    b->setFocus(Qt::ShortcutFocusReason);
    b->click();
    return true;
  }
  auto* button = qobject_cast<QPushButton*>(watched);
  if (isEnterKey(key)) {
    if (button) {
      button->click();
      return true;
    }
    if (group_->isAncestorOf(watched)) {
      focusNextField(watched);
      return true;
    }
    return false;
  }
  if (!button || state_ != State::Browsing) return false;
  if (isMenuKey(key)) {
    popupAtCurrentRow();
    return true;
  }
  const int r = currentRow(), n = model_->rowCount();
  const int page =
      std::max(1, grid_->viewport()->height() / grid_->verticalHeader()->defaultSectionSize() - 1);
  int target = -1;
  switch (key.key()) {
    case Qt::Key_Up:
      target = r - 1;
      break;
    case Qt::Key_Down:
      target = r + 1;
      break;
    case Qt::Key_PageUp:
      target = r - page;
      break;
    case Qt::Key_PageDown:
      target = r + page;
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = n - 1;
      break;
    default:
      return false;
  }
  if (n > 0) moveTo(std::clamp(target, 0, n - 1));
  return true;
}

QList<QWidget*> MaintenanceScreen::enterOrder() const {
  // The group's order, begun at the box that 新增 and 修改 focus and wrapped around, so that Enter
  // from there reaches every box once before 保存: on the article screen the clerk starts at
  // 物品名称 and still comes by 物品分类 and 物品编码 above it.
  QList<QWidget*> order;
  for (const EditField& f : descriptor_.fields) order << editor(f.name);
  const qsizetype start = order.indexOf(editor(descriptor_.focusField));
  if (start > 0) order = order.mid(start) + order.mid(0, start);
  return order;
}

void MaintenanceScreen::focusNextField(QWidget* from) {
  if (focusNextInOrder(from, enterOrder())) return;
  QPushButton* save = state_ == State::Adding ? butSave_ : butSaveEdit_;
  if (save->isEnabled()) save->setFocus(Qt::TabFocusReason);
}

void MaintenanceScreen::popupAtCurrentRow() {
  if (popup_ && hasRows()) popUpAtCurrent(grid_, popup_);
}

QAction* MaintenanceScreen::addGridCommand(const char* objectName, const QString& caption,
                                           std::function<void()> command) {
  if (!popup_) {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(grid_->viewport()->mapToGlobal(p)); });
  }
  QAction* a = popup_->addAction(caption);
  a->setObjectName(QString::fromLatin1(objectName));
  connect(a, &QAction::triggered, this, [this, command = std::move(command)] {
    if (hasRows() && state_ == State::Browsing) guarded(this, command);
  });
  return a;
}

void MaintenanceScreen::addGridSeparator() {
  if (popup_) popup_->addSeparator();
}

}  // namespace rx::ui
