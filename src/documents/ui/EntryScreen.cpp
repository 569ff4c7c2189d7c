#include "documents/ui/EntryScreen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

#include "data/Lookups.h"
#include "data/Schema.h"
#include "documents/DocumentParts.h"
#include "documents/DocumentPrint.h"
#include "documents/RequestTakeover.h"
#include "documents/ui/PersonBoxes.h"
#include "documents/ui/TfrmFindArticle.h"
#include "ui/DatePicker.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/LookupCombo.h"
#include "ui/Prompt.h"
#include "ui/TextColour.h"
#include "ui/TextLimit.h"

namespace rx::ui {

namespace {

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

void inform(QWidget* parent, const QString& text) {
  Prompt::get().message(parent, text, QString(), Prompt::Icon::Information);
}

}  // namespace

EntryScreen::EntryScreen(const ScreenContext& context, const docs::DocumentKind& kind,
                         QWidget* parent)
    : QDialog(parent),
      context_(context),
      kind_(&kind),
      lines_(std::make_unique<docs::LineModel>(kind)),
      part_(docs::makeDocumentPart(kind)) {
  setObjectName(kind.entry.entryForm);
  setWindowTitle(kind.entry.caption);
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (kind.entry.minMaxButtons) flags |= Qt::WindowMinMaxButtonsHint;
  setWindowFlags(flags);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  header_ = new QVBoxLayout;
  layout->addLayout(header_);
  buildHeader();

  StringGrid1 = new LineGrid(*lines_, this);
  layout->addWidget(StringGrid1, 1);
  connect(StringGrid1, &LineGrid::findRequested, this, &EntryScreen::lineEntered);
  connect(StringGrid1, &LineGrid::scanned, this, &EntryScreen::lineScanned);
  StringGrid1->setScanPace(session().settings.theSM, session().settings.SMJG);
  connect(lines_.get(), &docs::LineModel::linesChanged, this, [this](int first, int last) {
    for (int line = first; line <= last; ++line)
      if (lines_->cell(line, docs::ColCode).isEmpty()) notFound_.remove(line);
  });

  hintLine = new QLabel(kind.entry.hintLine, this);
  hintLine->setObjectName(QStringLiteral("Label17"));
  commonHint =
      new QLabel(QStringLiteral("中间物品信息 请在 物品编码 处录入 物品编码 或 物品名称 或 拼音码 "
                                "按回车或鼠标双击进行选择"),
                 this);
  commonHint->setObjectName(QStringLiteral("Label18"));
  for (QLabel* hint : {hintLine, commonHint}) {
    ui::setTextColour(hint, kHintColour);
    layout->addWidget(hint);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("退出（&X）"), this);  // Alt+X from any box
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (QPushButton* b : {BitBtn1, BitBtn2}) {
    b->setAutoDefault(false);  // Enter belongs to the grid and the person boxes
    b->setMinimumWidth(90);
    buttons->addWidget(b);
    buttons->addSpacing(30);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // 保存 from the keyboard wherever the clerk is. The button takes the focus first, so that an
  // open cell editor hands over its text.
  auto* save = new QShortcut(QKeySequence::Save, this);
  save->setObjectName(QStringLiteral("saveShortcut"));
  connect(save, &QShortcut::activated, this, [this] {
    BitBtn1->setFocus();
    BitBtn1->click();
  });
  BitBtn1->setToolTip(QStringLiteral("保存（Ctrl+S）"));

  // FormCreate: the date is today, the storages are listed, the defaults are set.
  DateTimePicker1->setDate(session().today());
  const LookupList storages = Lookups(session().db()).DBComStorage();
  for (LookupCombo* box : {DBLookupComboBox1, DBLookupComboBox2})
    if (box) box->setLookup(storages);
  myStringLoad();
  resize(860, 600);
}

// The grid shows the line model: it goes first, while the model is still there.
EntryScreen::~EntryScreen() { delete StringGrid1; }

void EntryScreen::buildHeader() {
  const docs::EntryPart& e = kind().entry;
  auto* group = new QGroupBox(e.headerGroup, this);
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto* grid = new QGridLayout(group);
  // The boxes stand two to a row, in the order a clerk fills them; the focus follows that order.
  int cell = 0;
  const auto place = [&](const QString& label, QWidget* box) {
    grid->addWidget(caption(group, label), cell / 2, (cell % 2) * 2);
    grid->addWidget(box, cell / 2, (cell % 2) * 2 + 1);
    ++cell;
  };
  DateTimePicker1 = new DatePicker(group);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  place(e.dateLabel, DateTimePicker1);
  if (!e.storageLabel.isEmpty()) {
    DBLookupComboBox1 = new LookupCombo(group);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    place(e.storageLabel, DBLookupComboBox1);
  }
  if (!e.destinationLabel.isEmpty()) {
    DBLookupComboBox2 = new LookupCombo(group);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    place(e.destinationLabel, DBLookupComboBox2);
  }
  departmentLabel = new QLabel(group);
  departmentLabel->hide();
  for (const docs::PersonBox& p : e.persons) {
    auto* box = new QLineEdit(group);
    box->setObjectName(p.control);
    if (!p.departmentLabel.isEmpty()) departmentLabel->setObjectName(p.departmentLabel);
    attachPersonFinder(box, session().db(), p,
                       p.departmentLabel.isEmpty() ? nullptr : departmentLabel);
    limitText(box, schema::textWidth(kind().headerTable, p.headerColumn));
    persons_.push_back(box);
    place(p.label, box);
  }
  remarkBox = new QLineEdit(this);
  remarkBox->setObjectName(e.remarkControl);
  remarkBox->setMaxLength(100);
  limitText(remarkBox, schema::textWidth(kind().headerTable, QStringLiteral("Remark")));
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  header_->addWidget(group);
  // The purchase receipt keeps its remark in the header group; the others have "其他信息".
  if (kind().entry.remarkInHeader) {
    remarkBox->setParent(group);
    const int row = (cell + 1) / 2;
    grid->addWidget(caption(group, QStringLiteral("备        注：")), row, 0);
    grid->addWidget(remarkBox, row, 1, 1, 3);
  } else {
    auto* other = new QGroupBox(QStringLiteral("其他信息"), this);
    other->setObjectName(QStringLiteral("GroupBox3"));
    auto* o = new QHBoxLayout(other);
    remarkBox->setParent(other);
    o->addWidget(caption(other, QStringLiteral("备        注：")));
    o->addWidget(remarkBox, 1);
    header_->addWidget(other);
  }

  // What makes the lines void: another storage (they carry its stock), another returner (they
  // are his loan lines).
  if (e.clearLinesOn == docs::ClearLinesOn::StorageChoice && DBLookupComboBox1)
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { lines_->clearAll(); });
  if (e.clearLinesOn == docs::ClearLinesOn::ReturnerChange && !persons_.empty())
    connect(persons_.front(), &QLineEdit::textChanged, this, [this] { lines_->clearAll(); });
}

void EntryScreen::myStringLoad() {
  lines_->clearAll();
  StringGrid1->setCurrentCell(1, docs::ColCode);
  // Without a default the storage box starts empty: the key "0" names no storage.
  if (DBLookupComboBox1)
    DBLookupComboBox1->setKeyValue(kind().entry.storageDefault
                                       ? QString::number(session().settings.theCK)
                                       : QStringLiteral("0"));
  if (DBLookupComboBox2) DBLookupComboBox2->setKeyValue(QStringLiteral("0"));
  const SettingsRecord& s = session().settings;
  for (std::size_t i = 0; i < persons_.size(); ++i) {
    if (const auto from = kind().entry.persons[i].defaultFrom) persons_[i]->setText(s.*from);
  }
}

docs::DocumentHeader EntryScreen::documentHeader() const {
  docs::DocumentHeader h;
  h.date = DateTimePicker1->date();
  if (DBLookupComboBox1) {
    h.storageId = DBLookupComboBox1->keyValue();
    h.storageName = DBLookupComboBox1->text();
  }
  if (DBLookupComboBox2) {
    h.destinationId = DBLookupComboBox2->keyValue();
    h.destinationName = DBLookupComboBox2->text();
  }
  for (QLineEdit* p : persons_) h.persons << p->text();
  h.department = departmentLabel->text();
  h.remark = remarkBox->text();
  h.sourceRequest = takenOver_;
  return h;
}

docs::SaveResult EntryScreen::saveDocument(const docs::DocumentHeader& header) {
  return docs::DocumentSave(session(), kind(), part_.get()).save(header, *lines_);
}

void EntryScreen::BitBtn1Click() {
  docs::SaveResult result;
  const bool saved = guarded(this, [&] { result = saveDocument(documentHeader()); });
  if (!saved) return;
  if (result.check.failed()) {
    showCheck(result.check);
    return;
  }
  inform(this, kind().entry.successMessage);
  takenOver_.clear();
  // The document goes to the preview at once; a failing print does not undo the saved document.
  guarded(this, [&] {
    Prompt::get().showReport(this, report::printDocument(session().db(), kind(), result.number));
  });
  // The next document starts empty, with the defaults again; the date keeps its value. The
  // department goes with the person box it belongs to.
  remarkBox->clear();
  for (QLineEdit* p : persons_) p->clear();
  departmentLabel->clear();
  resetExtra();
  myStringLoad();
  focusControl(kind().entry.resetFocus);
}

void EntryScreen::FormShow() {
  if (const auto* prefilled = context_.intent.details<PrefilledLines>())
    lines_->fill(prefilled->lines, StringGrid1->currentLine());
  const QString number = sourceRequest();
  if (number.isEmpty() || !kind().entry.takesOverRequest) return;
  if (const auto request = docs::readRequestHeader(session().db(), number)) {
    DateTimePicker1->setDateText(request->myDate);
    const auto& persons = kind().entry.persons;
    for (std::size_t i = 0; i < persons.size(); ++i) {
      if (i == 0) persons_[i]->setText(request->theSQPro);
      if (persons[i].headerColumn == QLatin1String("theBGPro"))
        persons_[i]->setText(request->theBGPro);
    }
    if (!persons.empty() && !persons.front().departmentLabel.isEmpty())
      departmentLabel->setText(request->DName);
    remarkBox->setText(request->Remark);
  }
  docs::takeOverRequestLines(session(), *lines_, number, StringGrid1->currentLine());
  takenOver_ = number;
}

void EntryScreen::lineEntered(int line, bool inCode) {
  // On the purchase receipt a code that matched nothing is a new article: the clerk goes on to
  // its 单价 and 数量 with Enter, and each Enter there would only repeat "未找到该物品…" for the
  // same text. Enter in 物品编码 or a double-click still searches again, and so does any Enter
  // once the code was changed.
  const bool walkingNewArticle = kind().grid.filledByCode && !inCode && !lines_->hasArticle(line) &&
                                 notFound_.contains(line) &&
                                 notFound_.value(line) == lines_->cell(line, docs::ColCode);
  if (walkingNewArticle) return;
  guarded(this, [&] { myFindWP(line); });
}

void EntryScreen::lineScanned(int line) {
  guarded(this, [&] {
    docs::ArticleSearch search(session(), *lines_);
    const docs::ScanOutcome out = search.scan(line, searchHeader());
    using R = docs::ScanOutcome::Result;
    switch (out.result) {
      case R::Stopped:
        Prompt::get().beep();
        inform(this, out.check.message);
        focusControl(controlFor(out.check.focus));
        return;
      case R::Jumped:
        StringGrid1->setCurrentCell(out.line, out.column);
        return;
      case R::NotFound:
        // A new article on the purchase receipt: on to its price, as after a typed code.
        notFound_.insert(line, lines_->cell(line, docs::ColCode));
        inform(this, out.check.message);
        if (const auto to = lines_->enterMove({line, docs::ColCode}))
          StringGrid1->setCurrentCell(to->line, to->column);
        return;
      case R::Refused:
        Prompt::get().beep();
        inform(this, out.check.message);
        break;
      case R::Added:
      case R::Increased:
        break;
    }
    // Ready for the next scan: the code cell of a line still empty.
    const int next = lines_->firstFreeLine();
    StringGrid1->setCurrentCell(next > 0 ? next : line, docs::ColCode);
  });
}

docs::SearchHeader EntryScreen::searchHeader() const {
  docs::SearchHeader h;
  if (DBLookupComboBox1) {
    h.storageId = DBLookupComboBox1->keyValue();
    h.storageText = DBLookupComboBox1->text();
  }
  if (kind().entry.clearLinesOn == docs::ClearLinesOn::ReturnerChange && !persons_.empty())
    h.returner = persons_.front()->text();
  return h;
}

void EntryScreen::myFindWP(int line) {
  docs::ArticleSearch search(session(), *lines_);
  const docs::SearchHeader header = searchHeader();
  docs::FindOutcome out = search.myFindWP(line, header);
  using R = docs::FindOutcome::Result;
  switch (out.result) {
    case R::Stopped:
      inform(this, out.check.message);
      focusControl(controlFor(out.check.focus));
      break;
    case R::NotFound:
      notFound_.insert(line, lines_->cell(line, docs::ColCode));
      inform(this, out.check.message);
      break;
    case R::Choose: {
      // The finder writes its pick into this screen's line, whatever screen opened one last.
      std::unique_ptr<FinderDialog> finder(makeArticleFinder(
          kind().entry.finder, search.finderCaption(header), std::move(out.rows),
          [&search, line](const FinderDialog::Row& row) { search.pick(line, row); }, this));
      finder->setScanPace(session().settings.theSM, session().settings.SMJG);
      Prompt::get().exec(finder.get());
      break;
    }
    case R::HasArticle:
    case R::Picked:
      break;
  }
}

QString EntryScreen::controlFor(const QString& role) const {
  if (role == QLatin1String("storage")) return QStringLiteral("DBLookupComboBox1");
  if (role == QLatin1String("returner") && !persons_.empty()) return persons_.front()->objectName();
  return role;
}

void EntryScreen::showCheck(const Check& check) {
  inform(this, check.message);
  focusControl(check.focus, check.line, check.column);
}

void EntryScreen::focusControl(const QString& objectName, int line, int column) {
  if (objectName == StringGrid1->objectName()) {
    if (line > 0) StringGrid1->setCurrentCell(line, column);
    StringGrid1->setFocus();
    return;
  }
  if (auto* w = findChild<QWidget*>(objectName)) w->setFocus();
}

void EntryScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    // Enter reaches the screen when the box that has the focus does nothing with it (the plain
    // header boxes, the date, the storage): it moves on like Tab, so a clerk can go through the
    // whole document with Enter. On 保存 or 退出 it presses the button.
    QWidget* focus = focusWidget();
    if (focus == BitBtn1 || focus == BitBtn2) {
      static_cast<QPushButton*>(focus)->click();
      return;
    }
    if (focus && focus != StringGrid1 && !StringGrid1->isAncestorOf(focus)) {
      focusNextChild();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void EntryScreen::orderFocusHeaderFirst() {
  // A clerk fills a document from the top: the header groups as they stand, each box in the
  // order it was made (row by row), then the lines, then 保存 or 退出.
  QList<QWidget*> header;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this)) continue;
    if (w == StringGrid1 || StringGrid1->isAncestorOf(w) || w == BitBtn1 || w == BitBtn2) continue;
    // The inner line edit of a date box goes with its box.
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != this && !inner; p = p->parentWidget())
      inner = (p->focusPolicy() & Qt::TabFocus) != 0;
    if (!inner) header << w;
  }
  if (header.isEmpty()) return;
  // Groups a screen inserted above the kind's own come first, as they stand on the screen.
  const auto groupTop = [this](QWidget* w) {
    QWidget* g = w;
    while (g->parentWidget() && g->parentWidget() != this) g = g->parentWidget();
    return g->mapTo(this, QPoint(0, 0)).y();
  };
  std::stable_sort(header.begin(), header.end(),
                   [&](QWidget* a, QWidget* b) { return groupTop(a) < groupTop(b); });
  rx::ui::setTabChain(header + QList<QWidget*>{StringGrid1, BitBtn1, BitBtn2});
  header.first()->setFocus();
}

void EntryScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  orderFocusHeaderFirst();
  guarded(this, [&] { FormShow(); });
}

}  // namespace rx::ui
