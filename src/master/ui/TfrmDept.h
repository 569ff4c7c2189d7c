// 单位设置: the own organisation's name, printed on reports and read at start. Saving it ends the
// program so that the next start reads the new name.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLineEdit;
class QPushButton;

namespace rx {

class TfrmDept : public QDialog {
  Q_OBJECT
 public:
  TfrmDept(const ui::ScreenContext& context, QWidget* parent);

  void FormCreate();
  void BitBtn1Click();

  QLineEdit* Edit1;      // 单位名称
  QPushButton* BitBtn1;  // 保存

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
