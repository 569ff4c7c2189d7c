/*
 * Builds the pinyin dialog on top of the shared article dialog: the seven article boxes are shown
 * but disabled, and one more group holds a single box for the code, limited to 50 characters.
 * FormShow fills that box from the loaded article's thePY value after the base fills the other
 * boxes, and 保存 writes only that box through saveArticlePinyin.
 */
#include "master/ui/TfrmAPY.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "master/ArticleInfo.h"
#include "ui/TextLimit.h"

namespace rx {

TfrmAPY::TfrmAPY(const ui::ScreenContext& context, QWidget* parent)
    : TfrmArticleDialog(context, parent, QStringLiteral("修改物品拼音码")) {
  setObjectName(QStringLiteral("frmAPY"));
  GroupBox1->setEnabled(false);
  auto* group = new QGroupBox(QStringLiteral("拼音码"), this);
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto* row = new QHBoxLayout(group);
  Edit7 = new QLineEdit(group);
  Edit7->setObjectName(QStringLiteral("Edit7"));
  ui::limitText(Edit7, 50);
  auto* label = new QLabel(QStringLiteral("拼  音  码："), group);
  label->setBuddy(Edit7);
  row->addWidget(label);
  row->addWidget(Edit7, 1);
  // addGroup inserts at index 1 of the dialog's layout, so this group sits between the article
  // group and the button bar.
  addGroup(group);
  if (context.intent.articleId) {  // opened by class name for an article
    articleId = context.intent.articleId;
    FormShow();
  }
}

void TfrmAPY::open(const ui::ScreenContext& context, QWidget* parent, qint64 articleId,
                   const QString& origin) {
  TfrmAPY dialog(context, context.frame ? context.frame : parent);
  run(dialog, articleId, origin);
}

void TfrmAPY::FormShow() {
  TfrmArticleDialog::FormShow();
  // loaded_ is empty when no single article matched the id, and then the box stays empty.
  if (loaded_) Edit7->setText(loaded_->value(QStringLiteral("thePY")));
}

void TfrmAPY::BitBtn1Click() {
  const Check check = master::saveArticlePinyin(context_.s().db(), articleId, Edit7->text());
  if (check.failed()) {
    refused(check);
    // Focus ends on the pinyin box even when refused has already focused a box named by the check.
    Edit7->setFocus(Qt::OtherFocusReason);
    return;
  }
  saved();
}

RX_REGISTER_SCREEN(TfrmAPY);

}  // namespace rx
