// 修改密码: the logged-in user changes his own password. The old one is verified against the
// stored hash; the new one is asked twice.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLineEdit;
class QPushButton;

namespace rx {

class TfrmChangePass : public QDialog {
  Q_OBJECT
 public:
  TfrmChangePass(const ui::ScreenContext& context, QWidget* parent);

  void BitBtn1Click();

  QLineEdit* Edit1;      // 原密码
  QLineEdit* Edit2;      // 新密码
  QLineEdit* Edit3;      // 确认密码
  QPushButton* BitBtn1;  // 确认
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
