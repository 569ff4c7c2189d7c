// 物品信息: edits one article's data from the stock list or the article query screen.
#pragma once

#include "master/ui/TfrmArticleDialog.h"

namespace rx {

class TfrmA_M : public TfrmArticleDialog {
  Q_OBJECT
 public:
  TfrmA_M(const ui::ScreenContext& context, QWidget* parent);
  // Shows the dialog for an article; origin "2" when the article query screen opens it.
  static void open(const ui::ScreenContext& context, QWidget* parent, qint64 articleId,
                   const QString& origin = QString());
  void BitBtn1Click() override;
};

}  // namespace rx
