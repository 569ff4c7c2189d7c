#include "documents/ui/EntryScreen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>

#include "documents/TfrmFindArticle.h"
#include "ui/ErrorBox.h"
#include "ui/LookupCombo.h"
#include "documents/ui/PersonBoxes.h"
#include "ui/Prompt.h"

namespace rx::ui {

EntryScreen::EntryScreen(const ScreenContext& context, const docs::DocumentKind& kind,
                         QWidget* parent)
    : QDialog(parent), context_(context), kind_(&kind), lines_(kind) {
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

  StringGrid1 = new LineGrid(lines_, this);
  layout->addWidget(StringGrid1, 1);
  connect(StringGrid1, &LineGrid::findRequested, this, &EntryScreen::lineEntered);
  connect(&lines_, &docs::LineModel::linesChanged, this, [this](int first, int last) {
    for (int line = first; line <= last; ++line)
      if (lines_.cell(line, docs::ColCode).isEmpty()) notFound_.remove(line);
  });

  hintLine = new QLabel(kind.entry.hintLine, this);
  hintLine->setObjectName(QStringLiteral("Label17"));
  commonHint =
      new QLabel(QStringLiteral("中间物品信息 请在 物品编码 处录入 物品编码 或 物品名称 或 拼音码 "
                                "按回车或鼠标双击进行选择"),
                 this);
  commonHint->setObjectName(QStringLiteral("Label18"));
  for (QLabel* hint : {hintLine, commonHint}) {
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 160));
    hint->setPalette(p);
    layout->addWidget(hint);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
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
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // 保存 from the keyboard wherever the clerk is: in the grid Tab walks the cells, so the button
  // is out of reach of Tab. The button takes the focus first, so that an open cell editor hands
  // over its text.
  auto* save = new QShortcut(QKeySequence::Save, this);
  save->setObjectName(QStringLiteral("saveShortcut"));
  connect(save, &QShortcut::activated, this, [this] {
    BitBtn1->setFocus();
    BitBtn1->click();
  });
  BitBtn1->setToolTip(QStringLiteral("保存（Ctrl+S）"));
}

void EntryScreen::lineEntered(int line, bool inCode) {
  // On the purchase receipt a code that matched nothing is a new article: the clerk goes on to
  // its 单价 and 数量 with Enter, and each Enter there would only repeat "物品不存在…" for the
  // same text. Enter in 物品编码 or a double-click still searches again, and so does any Enter
  // once the code was changed.
  const bool walkingNewArticle = kind().grid.filledByCode && !inCode && !lines_.hasArticle(line) &&
                                 notFound_.contains(line) &&
                                 notFound_.value(line) == lines_.cell(line, docs::ColCode);
  if (walkingNewArticle) return;
  guarded(this, [&] { myFindWP(line); });
}

void EntryScreen::myFindWP(int line) {
  docs::ArticleSearch search(session(), lines_);
  const docs::SearchHeader header = searchHeader();
  docs::FindOutcome out = search.myFindWP(line, header);
  using R = docs::FindOutcome::Result;
  switch (out.result) {
    case R::Stopped:
      Prompt::get().message(this, out.message);
      focusControl(controlFor(out.focus));
      break;
    case R::NotFound:
      notFound_.insert(line, lines_.cell(line, docs::ColCode));
      Prompt::get().message(this, out.message);
      break;
    case R::Choose: {
      // The finder writes its pick into this screen's line, whatever screen opened one last.
      std::unique_ptr<FinderDialog> finder(makeArticleFinder(
          kind().entry.finderClass, search.finderCaption(header), std::move(out.rows),
          [&search, line](const FinderDialog::Row& row) { search.pick(line, row); }, this));
      Prompt::get().exec(finder.get());
      break;
    }
    case R::HasArticle:
    case R::Picked:
      break;
  }
}

void EntryScreen::attachPersonBoxes(const std::vector<QLineEdit*>& boxes, QLabel* departmentLabel) {
  for (std::size_t i = 0; i < boxes.size() && i < kind().entry.persons.size(); ++i) {
    const docs::PersonBox& person = kind().entry.persons[i];
    attachPersonFinder(boxes[i], session().db(), person,
                       person.departmentLabel.isEmpty() ? nullptr : departmentLabel);
  }
}

void EntryScreen::setPersonDefaults(const std::vector<QLineEdit*>& boxes) const {
  const SettingsRecord& s = session().settings;
  for (std::size_t i = 0; i < boxes.size() && i < kind().entry.persons.size(); ++i) {
    const QString& from = kind().entry.persons[i].defaultFrom;
    if (from == QLatin1String("theJBR"))
      boxes[i]->setText(s.theJBR);
    else if (from == QLatin1String("theCGR"))
      boxes[i]->setText(s.theCGR);
  }
}

void EntryScreen::emptyLinesOnStorageChoice(LookupCombo* storageBox) {
  if (kind().entry.clearLinesOn != docs::ClearLinesOn::StorageChoice) return;
  // The lines carry the stock of the storage they were picked in: another storage voids them.
  connect(storageBox, &QComboBox::activated, this, [this] { lines_.clearAll(); });
}

void EntryScreen::emptyLinesOnReturnerChange(QLineEdit* returnerBox) {
  if (kind().entry.clearLinesOn != docs::ClearLinesOn::ReturnerChange) return;
  // The lines are the returner's loan lines: another person's do not belong here.
  connect(returnerBox, &QLineEdit::textChanged, this, [this] { lines_.clearAll(); });
}

QString EntryScreen::controlFor(const QString& role) const {
  if (role == QLatin1String("storage")) return QStringLiteral("DBLookupComboBox1");
  if (role == QLatin1String("returner")) return QStringLiteral("Edit2");
  return role;
}

void EntryScreen::showCheck(const Check& check) {
  Prompt::get().message(this, check.message);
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
  // A clerk fills a document from the top: the header boxes, then the lines, then 保存 or 退出.
  // The grid and the buttons exist before a screen adds its header, so they would come first in
  // the focus order (and take the first focus); they are moved behind the header instead.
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
  QWidget::setTabOrder(header.last(), StringGrid1);
  QWidget::setTabOrder(StringGrid1, BitBtn1);
  QWidget::setTabOrder(BitBtn1, BitBtn2);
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
