// 数据备份: writes a keyed copy of the database, named by the login day, into a chosen folder.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLineEdit;
class QPushButton;

namespace rx {

class TfrmBackup : public QDialog {
  Q_OBJECT
 public:
  TfrmBackup(const ui::ScreenContext& context, QWidget* parent);

  void Button1Click();
  void BitBtn1Click();

  QLineEdit* Edit1;      // the backup file's path (read-only)
  QPushButton* Button1;  // 选择路径
  QPushButton* BitBtn1;  // 备份
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
