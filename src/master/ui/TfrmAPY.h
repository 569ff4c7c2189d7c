// 修改物品拼音码: overwrites one article's search code with a code the user types, from the stock
// list or the article query screen. The article's data is shown but not editable.
#pragma once

#include "master/ui/TfrmArticleDialog.h"

namespace rx {

class TfrmAPY : public TfrmArticleDialog {
  Q_OBJECT
 public:
  TfrmAPY(const ui::ScreenContext& context, QWidget* parent);
  static void open(const ui::ScreenContext& context, QWidget* parent, qint64 articleId,
                   const QString& origin = QString());
  void FormShow() override;
  void BitBtn1Click() override;

  QLineEdit* Edit7;  // 拼音码
};

}  // namespace rx
