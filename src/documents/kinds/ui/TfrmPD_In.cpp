/*
 * Builds the stock-count entry dialog and the grid it counts in. The dialog keeps the whole count
 * in sheet_, and the grid is only drawn from it. showLines and showLine redraw rows while filling_
 * is set, so cellChanged ignores those writes and only copies what the clerk types back into
 * sheet_. CountGrid watches the keys typed into its cells, so it can tell a scanner from a typing
 * clerk, and it raises entered on Enter; cellEntered then moves down the counted column or sends
 * the code typed on the empty last row to codeEntered, which jumps to a line or adds one. Saving,
 * printing and posting all pass through saveQuietly, which copies the header boxes into sheet_
 * before storing it.
 */
#include "documents/kinds/ui/TfrmPD_In.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "data/Lookups.h"
#include "data/StockBook.h"
#include "documents/ArticleSearch.h"
#include "documents/DocumentKinds.h"
#include "documents/FinderQueries.h"
#include "documents/ui/PersonBoxes.h"
#include "documents/ui/TfrmFindArticle.h"
#include "ui/DatePicker.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/Prompt.h"
#include "ui/TextColour.h"
#include "ui/TextLimit.h"

namespace count = rx::docs::count;
using rx::ui::Prompt;

namespace rx::ui {

CountGrid::CountGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
  // A cell's editor is made on the viewport: the keys typed into it pass here on their way.
  viewport()->installEventFilter(this);
}

// Enter is neither counted nor allowed to reset, since it ends the text being timed. Any other key
// without one printable character, such as an arrow or Backspace, starts the pace count again.
void CountGrid::noteKey(const QKeyEvent& key) {
  if (isEnterKey(key)) return;
  const QString t = key.text();
  if (t.size() == 1 && t.at(0).isPrint())
    scan_.typed();
  else
    scan_.reset();
}

// Each child added to the viewport, which is each cell editor, gets this filter so that its key
// presses reach noteKey. The base result is always returned, so no event is swallowed here.
bool CountGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport() && event->type() == QEvent::ChildAdded)
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  else if (event->type() == QEvent::KeyPress && watched != viewport())
    noteKey(*static_cast<QKeyEvent*>(event));
  return QTableWidget::eventFilter(watched, event);
}

// On a cell that is not being edited, Enter is used up here as entered. While an editor is open,
// Enter goes on to QTableWidget, which ends the editor through closeEditor.
void CountGrid::keyPressEvent(QKeyEvent* event) {
  noteKey(*event);
  if (isEnterKey(*event) && state() != QAbstractItemView::EditingState) {
    emit entered(currentRow(), currentColumn());
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void CountGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The view may be told twice of one editor's end; only the first is the clerk's Enter.
  const bool enter =
      hint == QAbstractItemDelegate::SubmitModelCache && state() == QAbstractItemView::EditingState;
  // An Enter-ended editor goes to the base as NoHint, so the base class does not take its
  // SubmitModelCache path. The entered signal then decides where the cursor goes.
  QTableWidget::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
  // The editor's text is committed before the editor closes, so cellChanged (and its scanHandled_
  // flag) has already run when cellEntered gets this signal.
  if (enter) emit entered(currentRow(), currentColumn());
}

}  // namespace rx::ui

namespace {

// Dereferenced without a check: the count's kind must be registered under its header table.
const rx::docs::DocumentKind& kind() {
  return *rx::docs::findByHeaderTable(QString::fromLatin1(count::kHeaderTable));
}

void inform(QWidget* parent, const QString& text) {
  Prompt::get().message(parent, text, QString(), Prompt::Icon::Information);
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Nine columns, in the order of the count::Col* indices used by showLine. The widths array in the
// constructor must have one entry for each.
const QStringList kTitles{
    QStringLiteral("序号"),     QStringLiteral("物品编码"), QStringLiteral("物品名称"),
    QStringLiteral("规格"),     QStringLiteral("单位"),     QStringLiteral("账面数量"),
    QStringLiteral("实盘数量"), QStringLiteral("差异"),     QStringLiteral("备注")};

}  // namespace

TfrmPD_In::TfrmPD_In(const rx::ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  // Every caption, message and the person box come from the count kind's entry part.
  const rx::docs::EntryPart& e = kind().entry;
  setObjectName(QStringLiteral("frmPD_In"));
  setWindowTitle(e.caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* group = new QGroupBox(e.headerGroup, this);
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto* grid = new QGridLayout(group);
  DateTimePicker1 = new rx::ui::DatePicker(group);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DBLookupComboBox1 = new rx::ui::LookupCombo(group);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  Edit2 = new QLineEdit(group);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  ComboBox1 = new QComboBox(group);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  CheckBox1 = new QCheckBox(QStringLiteral("只盘有库存的物品"), group);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Edit1 = new QLineEdit(group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  BitBtn3 = new QPushButton(QStringLiteral("生成盘点表（&G）"), group);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn3->setAutoDefault(false);
  Label9 = new QLabel(group);
  Label9->setObjectName(QStringLiteral("Label9"));
  grid->addWidget(caption(group, e.dateLabel), 0, 0);
  grid->addWidget(DateTimePicker1, 0, 1);
  grid->addWidget(caption(group, e.storageLabel), 0, 2);
  grid->addWidget(DBLookupComboBox1, 0, 3);
  grid->addWidget(caption(group, e.persons.front().label), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(caption(group, QStringLiteral("物品分类：")), 1, 2);
  grid->addWidget(ComboBox1, 1, 3);
  grid->addWidget(caption(group, QStringLiteral("备      注：")), 2, 0);
  grid->addWidget(Edit1, 2, 1);
  grid->addWidget(CheckBox1, 2, 2, 1, 1, Qt::AlignRight);
  grid->addWidget(BitBtn3, 2, 3);
  grid->addWidget(Label9, 3, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  layout->addWidget(group);
  // The 盘点人 box gets the person finder of the kind's first person box.
  rx::ui::attachPersonFinder(Edit2, session().db(), e.persons.front());
  rx::ui::limitText(Edit1,
                    rx::schema::maxTextLength(count::kHeaderTable, QStringLiteral("Remark")));

  // The grid starts with no rows; showLines sets the count from sheet_.
  StringGrid1 = new rx::ui::CountGrid(0, kTitles.size(), this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setScanPace(session().settings.theSM, session().settings.SMJG);
  StringGrid1->setHorizontalHeaderLabels(kTitles);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
  // Tab leaves the grid for the buttons; Enter and the arrows move within it.
  StringGrid1->setTabKeyNavigation(false);
  // Indexed by the loop up to kTitles.size(), so it needs exactly as many entries as there are
  // titles.
  const int widths[] = {40, 100, 180, 90, 50, 80, 80, 70, 120};
  for (int c = 0; c < kTitles.size(); ++c) StringGrid1->setColumnWidth(c, widths[c]);
  layout->addWidget(StringGrid1, 1);
  // Both grid signals reach the dialog's handlers wrapped in rx::ui::guarded, with this dialog as
  // parent.
  connect(StringGrid1, &rx::ui::CountGrid::entered, this, [this](int row, int column) {
    rx::ui::guarded(this, [&] { cellEntered(row, column); });
  });
  connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
    rx::ui::guarded(this, [&] { cellChanged(row, column); });
  });

  auto* hint = new QLabel(e.hintLine, this);
  hint->setObjectName(QStringLiteral("Label17"));
  auto* hint2 = new QLabel(
      QStringLiteral("盘点表外的物品 请在最后一行的 物品编码 处录入 物品编码 或 物品名称 或 拼音码 "
                     "按回车添加；已在表中的物品编码 按回车跳到该行"),
      this);
  hint2->setObjectName(QStringLiteral("Label18"));
  for (QLabel* l : {hint, hint2}) {
    rx::ui::setTextColour(l, rx::ui::kHintColour);
    layout->addWidget(l);
  }

  auto* buttons = new QHBoxLayout;
  Label10 = new QLabel(this);
  Label10->setObjectName(QStringLiteral("Label10"));
  buttons->addWidget(Label10);
  buttons->addStretch();
  CheckBox2 = new QCheckBox(QStringLiteral("打印账面数量"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  buttons->addWidget(CheckBox2);
  BitBtn4 = new QPushButton(QStringLiteral("打印盘点表（&P）"), this);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn5 = new QPushButton(QStringLiteral("过账（&J）"), this);
  BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
  BitBtn2 = new QPushButton(QStringLiteral("退出（&X）"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  BitBtn1->setToolTip(QStringLiteral("保存（Ctrl+S）"));
  for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn5, BitBtn2}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    buttons->addWidget(b);
    buttons->addSpacing(12);
  }
  layout->addLayout(buttons);
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { generate(); }); });
  connect(BitBtn4, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { printSheet(); }); });
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { BitBtn1Click(); }); });
  connect(BitBtn5, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { postClick(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  auto* save = new QShortcut(QKeySequence::Save, this);
  // The button takes the focus first, so an open cell editor commits its text into sheet_ before
  // the save.
  connect(save, &QShortcut::activated, this, [this] {
    BitBtn1->setFocus();
    BitBtn1->click();
  });

  DateTimePicker1->setDate(session().today());
  rx::Lookups lookups(session().db());
  DBLookupComboBox1->setLookup(lookups.DBComStorage());
  // A theCK of zero or less leaves the storage box unset, so 生成盘点表 first asks for a storage.
  if (session().settings.theCK > 0)
    DBLookupComboBox1->setKeyValue(QString::number(session().settings.theCK));
  // The empty first entry stands for all types; it reaches sheet_.type as an empty string.
  ComboBox1->addItem(QString());
  const rx::LookupList types = lookups.DBComAType();
  for (const rx::LookupRow& row : types.rows) ComboBox1->addItem(row.text);
  // Another storage makes the lines of the old one meaningless.
  connect(DBLookupComboBox1, &rx::ui::LookupCombo::keyValueChanged, this, [this] {
    // openSheet sets the storage with filling_ on, so a loaded count keeps its lines. A sheet
    // without lines has nothing to clear.
    if (filling_ || sheet_.lines.empty()) return;
    sheet_.lines.clear();
    showLines();
  });
  rx::ui::setTabChain({DateTimePicker1, DBLookupComboBox1, Edit2, ComboBox1, Edit1, CheckBox1,
                       BitBtn3, StringGrid1, CheckBox2, BitBtn4, BitBtn1, BitBtn5, BitBtn2});
  // The register's 继续盘点 passes the number of a stored count in a CountIntent.
  if (const auto* intent = context_.intent.details<rx::ui::CountIntent>())
    openSheet(intent->number);
  // For a new count this draws just the empty entry row.
  showLines();
  resize(920, 620);
}

void TfrmPD_In::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs only on the first show. An open count that has lines starts on its first 实盘数量 cell;
  // otherwise the focus starts on the storage box.
  if (shown_) return;
  shown_ = true;
  if (!sheet_.lines.empty() && !sheet_.posted)
    focusCounted(0);
  else
    DBLookupComboBox1->setFocus();
}

void TfrmPD_In::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Escape and close the dialog.
  if (event->key() == Qt::Key_Escape) return;  // a stray key must not throw a count away
  if (rx::ui::isEnterKey(*event)) {
    QWidget* focus = focusWidget();
    // The buttons are not auto-default, so Enter on one is turned into a click here.
    if (auto* b = qobject_cast<QPushButton*>(focus)) {
      b->click();
      return;
    }
    // Outside the grid, Enter walks on like Tab. Inside the grid it falls through to the base
    // handler.
    if (focus && focus != StringGrid1 && !StringGrid1->isAncestorOf(focus)) {
      focusNextChild();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

bool TfrmPD_In::openSheet(const QString& number) {
  std::optional<count::CountSheet> s = count::loadSheet(session().db(), number);
  // A missing count leaves sheet_ and the boxes as they were.
  if (!s) {
    inform(this, QStringLiteral("该盘点单已被删除，请重新查询！"));
    return false;
  }
  sheet_ = std::move(*s);
  // filling_ keeps the storage box's change signal from clearing the lines just loaded.
  filling_ = true;
  // The same yyyy-MM-dd form that readHeader writes.
  DateTimePicker1->setDate(QDate::fromString(sheet_.date, QStringLiteral("yyyy-MM-dd")));
  DBLookupComboBox1->setKeyValue(QString::number(sheet_.storage));
  Edit2->setText(sheet_.counter);
  ComboBox1->setCurrentText(sheet_.type);
  Edit1->setText(sheet_.remark);
  filling_ = false;
  showLines();
  // Both ways: a posted count locks the screen, and an open one unlocks it again.
  setReadOnly(sheet_.posted);
  return true;
}

void TfrmPD_In::setReadOnly(bool readOnly) {
  // 打印盘点表, 打印账面数量 and 退出 are left out, so a posted count can still be printed and closed.
  for (QWidget* w :
       std::initializer_list<QWidget*>{DateTimePicker1, DBLookupComboBox1, Edit2, ComboBox1,
                                       CheckBox1, Edit1, BitBtn3, BitBtn1, BitBtn5})
    w->setEnabled(!readOnly);
  // Without edit triggers, none of the cells of a posted sheet can be opened for typing.
  StringGrid1->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AnyKeyPressed |
                                              QAbstractItemView::DoubleClicked |
                                              QAbstractItemView::EditKeyPressed);
}

// Copies every header box into sheet_ and returns true in each case; no check is made here.
bool TfrmPD_In::readHeader() {
  sheet_.date = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  // An empty or non-numeric key gives 0, which generate and codeEntered take as no storage chosen.
  sheet_.storage = DBLookupComboBox1->keyValue().toLongLong();
  sheet_.storageName = DBLookupComboBox1->text();
  sheet_.counter = Edit2->text().trimmed();
  sheet_.type = ComboBox1->currentText();
  sheet_.remark = Edit1->text();
  return true;
}

void TfrmPD_In::showCheck(const rx::Check& c) {
  inform(this, c.message);
  // The grid is reached by its object name. c.line counts lines from 1, as parseCounted is given
  // row + 1, so row = line - 1.
  if (c.focus == StringGrid1->objectName()) {
    StringGrid1->setCurrentCell(c.line - 1, c.column);
    StringGrid1->setFocus();
  } else if (auto* w = findChild<QWidget*>(c.focus)) {
    w->setFocus();
  }
}

void TfrmPD_In::generate() {
  readHeader();
  // A sheet cannot be made without a storage; the message and focus go to the storage box.
  if (sheet_.storage <= 0) {
    showCheck({kind().entry.searchMessage, QStringLiteral("DBLookupComboBox1")});
    return;
  }
  const bool counted = std::any_of(sheet_.lines.begin(), sheet_.lines.end(),
                                   [](const count::CountLine& l) { return l.counted.has_value(); });
  // The clerk is asked only when at least one figure was already counted and would be lost.
  if (counted && !Prompt::get().question(
                     this, QStringLiteral("重新生成盘点表将清除已录入的实盘数量，是否继续？"),
                     QStringLiteral("生成盘点表")))
    return;
  // The new lines replace the old ones completely, using the type filter and the stock-only
  // choice.
  sheet_.lines =
      count::makeSheet(session().db(), sheet_.storage, sheet_.type, CheckBox1->isChecked());
  // The lines are redrawn before the empty case, so an earlier sheet's lines disappear either way.
  showLines();
  if (sheet_.lines.empty()) {
    inform(this, QStringLiteral("该仓库没有可盘点的物品！"));
    return;
  }
  focusCounted(0);
}

void TfrmPD_In::showLines() {
  filling_ = true;
  // An open count has one empty entry row after its lines; for example, 3 lines give 4 rows, with
  // row 3 for codes. A posted count has none.
  StringGrid1->setRowCount(static_cast<int>(sheet_.lines.size()) + (sheet_.posted ? 0 : 1));
  for (int r = 0; r < StringGrid1->rowCount(); ++r) showLine(r);
  filling_ = false;
  showCount();
  // The number and state show only once the count has a number.
  Label9->setText(sheet_.number.isEmpty()
                      ? QString()
                      : QStringLiteral("编号：") + sheet_.number + QStringLiteral("    状态：") +
                            QString::fromUtf8(sheet_.posted ? count::kPosted : count::kOpen));
}

void TfrmPD_In::showLine(int row) {
  // Any row past the lines is drawn from a default CountLine as the empty entry row.
  const bool blank = row >= static_cast<int>(sheet_.lines.size());
  const count::CountLine empty;
  const count::CountLine& l = blank ? empty : sheet_.lines[static_cast<std::size_t>(row)];
  const QString counted = l.counted ? rx::numberText(*l.counted) : QString();
  // Posted: what posting booked (against the stock then, which may have moved since the sheet
  // was made); open: what the count shows against the sheet's book figure.
  const QString diff = !l.counted      ? QString()
                       : sheet_.posted ? rx::numberText(l.difference)
                                       : rx::numberText(rx::roundedSum(*l.counted - l.book));
  const QStringList cells{
      blank ? QString() : QString::number(row + 1), l.code,  l.name, l.spec,  l.unit,
      blank ? QString() : rx::numberText(l.book),   counted, diff,   l.remark};
  // filling_ is restored rather than cleared. This keeps showLine correct inside showLines and
  // addLine, and still stops its own setItem calls from reaching cellChanged when it is called
  // alone.
  const bool wasFilling = filling_;
  filling_ = true;
  for (int c = 0; c < cells.size(); ++c) {
    // A fresh item replaces the cell each time, so text, flags and alignment are all reset.
    auto* item = new QTableWidgetItem(cells[c]);
    // Only the counted figure and the remark are typed on a line; the code on the empty one.
    const bool editable =
        blank ? c == count::ColCode : (c == count::ColCounted || c == count::ColRemark);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (c == count::ColBook || c == count::ColCounted || c == count::ColDiff)
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StringGrid1->setItem(row, c, item);
  }
  filling_ = wasFilling;
}

void TfrmPD_In::showCount() {
  const auto done = std::count_if(sheet_.lines.begin(), sheet_.lines.end(),
                                  [](const count::CountLine& l) { return l.counted.has_value(); });
  // For example, with 2 of 5 lines counted it reads 已盘 2 / 共 5 行.
  Label10->setText(QStringLiteral("已盘 %1 / 共 %2 行").arg(done).arg(sheet_.lines.size()));
}

void TfrmPD_In::focusCounted(int row) {
  StringGrid1->setFocus();
  // A row past the last line goes to the code cell of the empty entry row.
  if (row < static_cast<int>(sheet_.lines.size()))
    StringGrid1->setCurrentCell(row, count::ColCounted);
  else
    StringGrid1->setCurrentCell(static_cast<int>(sheet_.lines.size()), count::ColCode);
}

void TfrmPD_In::cellChanged(int row, int column) {
  // row < 0 is returned early, before it could be used as an index into sheet_.lines.
  if (filling_ || row < 0) return;
  const int lines = static_cast<int>(sheet_.lines.size());
  if (row >= lines) return;  // the code of the empty line is looked up when Enter ends it
  count::CountLine& l = sheet_.lines[static_cast<std::size_t>(row)];
  const QString text = StringGrid1->item(row, column)->text();
  // The remark is kept exactly as typed.
  if (column == count::ColRemark) {
    l.remark = text;
    return;
  }
  if (column != count::ColCounted) return;
  // Text typed at a scanner's pace in the counted cell is a code, not a figure. The line is
  // redrawn with its old figure, and scanHandled_ makes cellEntered skip the Enter that ended the
  // scan.
  if (StringGrid1->scanned(text)) {
    StringGrid1->forgetKeys();
    scanHandled_ = true;
    showLine(row);
    scanEntered(row, text);
    return;
  }
  std::optional<double> v;
  // A figure that fails the check is redrawn as it was before, and the message then points at the
  // cell.
  if (rx::Check c = count::parseCounted(session(), text, row + 1, &v); c.failed()) {
    showLine(row);
    showCheck(c);
    return;
  }
  // v is stored as parseCounted left it, and the line and the 已盘 total are redrawn.
  l.counted = v;
  showLine(row);
  showCount();
}

void TfrmPD_In::cellEntered(int row, int column) {
  StringGrid1->forgetKeys();
  // std::exchange clears the flag, so only the one Enter right after a scan is skipped. A posted
  // count has no moves.
  if (std::exchange(scanHandled_, false) || sheet_.posted || row < 0) return;
  const int lines = static_cast<int>(sheet_.lines.size());
  if (row >= lines) {
    // On the entry row only Enter in 物品编码 does anything; scanEntered covers both plain codes and
    // the quantity*code form.
    if (column == count::ColCode) scanEntered(row, StringGrid1->item(row, column)->text());
    return;
  }
  // Down the column being typed: the counted figures one after another.
  if (row + 1 < lines) {
    StringGrid1->setCurrentCell(row + 1, column);
  } else {
    // Enter on the last line goes on to the entry row's code cell, ready for an article missing
    // from the sheet.
    StringGrid1->setCurrentCell(lines, count::ColCode);
  }
}

void TfrmPD_In::codeEntered(const QString& typed) {
  const QString text = typed.trimmed();
  const int blankRow = static_cast<int>(sheet_.lines.size());
  // Enter on an empty code hands the focus to 保存.
  if (text.isEmpty()) {
    BitBtn1->setFocus();
    return;
  }
  readHeader();
  if (sheet_.storage <= 0) {
    // Each path that leaves the entry row redraws it, which clears the text typed there.
    showLine(blankRow);
    showCheck({kind().entry.searchMessage, QStringLiteral("DBLookupComboBox1")});
    return;
  }
  // A code already on the sheet: to its line, where its figure is typed.
  for (std::size_t i = 0; i < sheet_.lines.size(); ++i)
    if (sheet_.lines[i].code.compare(text, Qt::CaseInsensitive) == 0) {
      showLine(blankRow);
      focusCounted(static_cast<int>(i));
      return;
    }
  // An exact code is added directly, without the finder.
  if (std::optional<count::CountLine> l =
          count::articleByCode(session().db(), sheet_.storage, text)) {
    addLine(std::move(*l));
    return;
  }
  // The ids already on the sheet go to findArticle6 with the text, together with the typed text.
  QStringList onSheet;
  for (const count::CountLine& l : sheet_.lines) onSheet << QString::number(l.article);
  rx::ResultSet rows = rx::docs::findArticle6(session().db(), text, onSheet);
  showLine(blankRow);
  if (rows.empty()) {
    inform(this, rx::docs::kArticleNotFound);
    StringGrid1->setCurrentCell(blankRow, count::ColCode);
    return;
  }
  qint64 picked = 0;
  // A single result is taken at once; several open the finder. If the finder closes without a
  // pick, picked stays 0.
  if (rows.size() == 1) {
    picked = rows.integer(0, QStringLiteral("ID"));
  } else {
    std::unique_ptr<rx::ui::FinderDialog> finder(rx::ui::makeArticleFinder(
        rx::docs::Finder::Articles, QStringLiteral("物品 查找"), std::move(rows),
        [&picked](const rx::ui::FinderDialog::Row& row) {
          picked = row(QStringLiteral("ID")).toLongLong();
        },
        this));
    Prompt::get().exec(finder.get());
  }
  if (picked <= 0) {
    StringGrid1->setCurrentCell(blankRow, count::ColCode);
    return;
  }
  if (std::optional<count::CountLine> l =
          count::articleById(session().db(), sheet_.storage, picked))
    addLine(std::move(*l));
}

void TfrmPD_In::scanEntered(int row, const QString& text) {
  const rx::docs::ScannedCode scan = rx::docs::parseScan(text);
  // The line count before the lookup shows whether codeEntered added a line.
  const int before = static_cast<int>(sheet_.lines.size());
  codeEntered(scan.code);
  // A figure scanned with its code ("12*A0001") is that line's count.
  if (!text.contains(QLatin1Char('*'))) return;
  for (std::size_t i = 0; i < sheet_.lines.size(); ++i)
    if (sheet_.lines[i].code.compare(scan.code, Qt::CaseInsensitive) == 0) {
      // For example, 12*A0001 sets line A0001's counted figure to 12.
      sheet_.lines[i].counted = scan.quantity;
      showLine(static_cast<int>(i));
      showCount();
      // When no line was added, the focus moves to the next line's counted cell, or to the entry
      // row when i + 1 equals before. A newly added line was already focused by addLine.
      if (static_cast<int>(sheet_.lines.size()) == before)
        focusCounted(std::min(static_cast<int>(i) + 1, before));
      return;
    }
  (void)row;
}

void TfrmPD_In::addLine(count::CountLine line) {
  sheet_.lines.push_back(std::move(line));
  filling_ = true;
  // The new row goes after the old entry row. For example, with 3 lines the entry row was 3; it
  // now draws the new line, and the new row 4 becomes the entry row.
  StringGrid1->insertRow(static_cast<int>(sheet_.lines.size()));
  showLine(static_cast<int>(sheet_.lines.size()) - 1);
  showLine(static_cast<int>(sheet_.lines.size()));
  filling_ = false;
  showCount();
  focusCounted(static_cast<int>(sheet_.lines.size()) - 1);
}

bool TfrmPD_In::saveQuietly() {
  // An open cell editor hands over what it holds first.
  if (StringGrid1->editing()) BitBtn1->setFocus();
  readHeader();
  const rx::Check c = count::saveSheet(session(), sheet_);
  if (c.failed()) {
    showCheck(c);
    return false;
  }
  // Redrawn from sheet_ after saving, which also refreshes Label9's number and state.
  showLines();
  return true;
}

void TfrmPD_In::BitBtn1Click() {
  if (!saveQuietly()) return;
  inform(this, kind().entry.successMessage);
  // The register's open list is refreshed so it shows the saved count.
  context_.refreshOpenList(kind().reg.registerClass);
}

void TfrmPD_In::printSheet() {
  // An open count is saved first, so the printout matches the grid and has a number. A posted one
  // is printed as stored.
  if (!sheet_.posted && !saveQuietly()) return;
  Prompt::get().showReport(
      this, count::printSheet(session().db(), sheet_.number, CheckBox2->isChecked()));
}

void TfrmPD_In::postClick() {
  const bool counted = std::any_of(sheet_.lines.begin(), sheet_.lines.end(),
                                   [](const count::CountLine& l) { return l.counted.has_value(); });
  // Posting needs at least one counted line.
  if (!counted) {
    inform(this, QStringLiteral("还没有录入任何实盘数量，不能过账！"));
    focusCounted(0);
    return;
  }
  if (!saveQuietly()) return;
  // The question shown to the clerk is built from count::drift for the saved number.
  const std::vector<count::Drift> moved = count::drift(session().db(), sheet_.number);
  if (!Prompt::get().question(this, count::postQuestion(moved), count::kPostCaption)) return;
  const rx::Check c = count::post(session(), sheet_.number);
  if (c.failed()) {
    inform(this, c.message);
    return;
  }
  inform(this, count::kPostedMessage);
  // Reloading picks up the posted state, so the screen turns read-only and the focus goes to 退出,
  // one of the buttons still enabled.
  openSheet(sheet_.number);
  context_.refreshOpenList(kind().reg.registerClass);
  BitBtn2->setFocus();
}

RX_REGISTER_SCREEN(TfrmPD_In);
