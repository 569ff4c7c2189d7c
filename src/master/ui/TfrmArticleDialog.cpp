/*
 * Builds the layout both article dialogs share and the steps around a save. The constructor lays
 * out seven labelled boxes two to a row, with a lookup combo over the article types for the type,
 * and maps each field key to its box in boxes_; FormShow, entered and refused all go through that
 * map. run sets the article and origin, loads it with FormShow and shows the dialog modally
 * through Prompt. A subclass's save handler reports a failed Check with refused, or calls saved,
 * which refreshes the caller and accepts.
 */
#include "master/ui/TfrmArticleDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Lookups.h"
#include "master/ArticleInfo.h"
#include "ui/DialogButtons.h"
#include "ui/LookupCombo.h"
#include "ui/NumberKeys.h"
#include "ui/Prompt.h"
#include "ui/TextLimit.h"

namespace rx {

using namespace master;

TfrmArticleDialog::TfrmArticleDialog(const ui::ScreenContext& context, QWidget* parent,
                                     const QString& caption)
    : QDialog(parent), context_(context) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  GroupBox1 = new QGroupBox(QStringLiteral("物品信息"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* g = new QGridLayout(GroupBox1);
  // Wide enough for a usual article name (a dozen characters) without scrolling.
  const int boxWidth = fontMetrics().horizontalAdvance(QString(12, QChar(0x4E2D)));
  auto edit = [&](const char* name, int maxLength) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QString::fromLatin1(name));
    ui::limitText(e, maxLength);
    e->setMinimumWidth(boxWidth);
    return e;
  };
  Edit1 = edit("Edit1", 16);
  DBLookupComboBox1 = new ui::LookupCombo(GroupBox1);
  DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
  DBLookupComboBox1->setMinimumWidth(boxWidth);
  // The type list is read from the database once, when the dialog is built.
  DBLookupComboBox1->setLookup(Lookups(context.s().db()).DBComAType());  // FormCreate
  Edit2 = edit("Edit2", 50);
  Edit3 = edit("Edit3", 20);
  Edit4 = edit("Edit4", 10);
  Edit5 = edit("Edit5", 10);
  ui::acceptOnlyNumberKeys(Edit5);  // Edit5KeyPress
  Edit6 = edit("Edit6", 50);
  const std::pair<const char*, QWidget*> rows[] = {
      {"物品分类：", DBLookupComboBox1}, {"物品编码：", Edit1},     {"物品名称：", Edit2},
      {"规        格：", Edit3},         {"单        位：", Edit4}, {"单        价：", Edit5},
      {"备        注：", Edit6}};
  int i = 0;
  for (const auto& [label, box] : rows) {
    auto* l = new QLabel(QString::fromUtf8(label), GroupBox1);
    l->setBuddy(box);
    // Row is i / 2 and the label's column is (i % 2) * 2, with its box just right of it: for i = 3
    // (规格) the label goes to row 1, column 2 and the box to column 3, and i = 6 (备注) stands alone
    // on row 3.
    g->addWidget(l, i / 2, (i % 2) * 2);
    g->addWidget(box, i / 2, (i % 2) * 2 + 1);
    // Tab goes through the boxes in the order they stand, left to right and down.
    if (i > 0) setTabOrder(rows[i - 1].second, box);
    ++i;
  }
  // The combo is in the map so that refused can focus it; FormShow and entered skip it because the
  // cast to QLineEdit fails, and handle the type on their own.
  boxes_ = {{kCode, Edit1},  {kType, DBLookupComboBox1},
            {kName, Edit2},  {kStandard, Edit3},
            {kUnit, Edit4},  {kPrice, Edit5},
            {kRemark, Edit6}};

  const ui::SaveExitButtons buttons = ui::makeSaveExitButtons(this, [this] { BitBtn1Click(); });
  BitBtn1 = buttons.save;
  BitBtn2 = buttons.exit;
  // Kept in layout_ so addGroup can insert a group above the buttons; SetFixedSize makes the
  // dialog take its layout's size.
  layout_ = new QVBoxLayout(this);
  layout_->addWidget(GroupBox1);
  layout_->addLayout(buttons.bar);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmArticleDialog::addGroup(QGroupBox* group) { layout_->insertWidget(1, group); }

void TfrmArticleDialog::run(TfrmArticleDialog& dialog, qint64 id, const QString& origin) {
  dialog.articleId = id;
  dialog.origin = origin;
  // FormShow reads articleId, so the id must be set first; the boxes are filled before the dialog
  // shows.
  dialog.FormShow();
  // exec blocks until the dialog closes, so the dialog object on the caller's stack outlives it.
  ui::Prompt::get().exec(&dialog);
}

void TfrmArticleDialog::FormShow() {
  loaded_ = loadArticle(context_.s().db(), articleId);
  if (!loaded_) return;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    const QString v = loaded_->value(it.key());
    if (auto* e = qobject_cast<QLineEdit*>(it.value())) e->setText(v);
  }
  DBLookupComboBox1->setKeyValue(loaded_->value(kType));
}

Record TfrmArticleDialog::entered() const {
  Record r;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(it.value())) r.insert(it.key(), e->text());
  }
  r.insert(kType, DBLookupComboBox1->text());
  return r;
}

bool TfrmArticleDialog::refused(const Check& check) {
  // A passed check shows nothing and returns false, which lets a caller write if (!refused(check))
  // saved().
  if (!check.failed()) return false;
  ui::Prompt::get().message(this, check.message, QString(), ui::Prompt::Icon::Information);
  // A focus key not in the map yields nullptr, and then the focus stays where it was.
  if (QWidget* w = boxes_.value(check.focus)) w->setFocus(Qt::OtherFocusReason);
  return true;
}

void TfrmArticleDialog::saved() {
  // The screen that opened the dialog by class name, else the list the origin names.
  if (!context_.refreshCaller()) context_.refreshOpenList(articleDialogCaller(origin));
  // accept closes the dialog and ends the exec started in run.
  accept();
}

}  // namespace rx
