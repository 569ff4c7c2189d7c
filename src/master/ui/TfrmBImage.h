// 更换背景: replaces or removes the main window's background picture (bj.jpg in the home folder).
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLineEdit;
class QPushButton;

namespace rx {

class TfrmBImage : public QDialog {
  Q_OBJECT
 public:
  TfrmBImage(const ui::ScreenContext& context, QWidget* parent);

  void Button1Click();
  void BitBtn1Click();
  void Button3Click();

  QLineEdit* Edit1;      // the chosen picture's path
  QPushButton* Button1;  // 打开
  QPushButton* BitBtn1;  // 保存
  QPushButton* Button3;  // 清除
  QPushButton* BitBtn2;  // 退出

 private:
  QString backgroundFile() const;

  ui::ScreenContext context_;
};

}  // namespace rx
