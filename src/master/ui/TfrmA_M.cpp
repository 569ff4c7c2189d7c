/*
 * The information dialog: the shared article dialog with its boxes editable, opened by class name
 * with the article in the intent or through open(), where 保存 passes the entered fields to
 * saveArticleInfo.
 */
#include "master/ui/TfrmA_M.h"

#include "master/ArticleInfo.h"

namespace rx {

TfrmA_M::TfrmA_M(const ui::ScreenContext& context, QWidget* parent)
    : TfrmArticleDialog(context, parent, QStringLiteral("物品信息")) {
  setObjectName(QStringLiteral("frmA_M"));
  if (context.intent.articleId) {  // opened by class name for an article
    articleId = context.intent.articleId;
    FormShow();
  }
}

void TfrmA_M::open(const ui::ScreenContext& context, QWidget* parent, qint64 articleId,
                   const QString& origin) {
  TfrmA_M dialog(context, context.frame ? context.frame : parent);
  run(dialog, articleId, origin);
}

void TfrmA_M::BitBtn1Click() {
  // refused returns false only when the check passed, so saved runs only then.
  if (!refused(master::saveArticleInfo(context_.s().db(), articleId, entered()))) saved();
}

RX_REGISTER_SCREEN(TfrmA_M);

}  // namespace rx
