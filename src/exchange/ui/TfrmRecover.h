// 数据恢复: puts a chosen backup in the place of the database, after checking it completely.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLineEdit;
class QPushButton;

namespace rx {

class TfrmRecover : public QDialog {
  Q_OBJECT
 public:
  TfrmRecover(const ui::ScreenContext& context, QWidget* parent);

  void Button1Click();
  void BitBtn1Click();

  QLineEdit* Edit1;      // the chosen backup's path (read-only)
  QPushButton* Button1;  // 选择路径
  QPushButton* BitBtn1;  // 恢复
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
