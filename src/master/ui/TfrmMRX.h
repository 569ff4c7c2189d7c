// 默认项设置: the settings row read at start (default storage, handler and purchaser, negative
// stock, the overdue-loan reminder, stock warnings with their default thresholds, default return
// days). Saving it ends the program so that the next start reads the new settings.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rx {

namespace ui {
class LookupCombo;
}

class TfrmMRX : public QDialog {
  Q_OBJECT
 public:
  TfrmMRX(const ui::ScreenContext& context, QWidget* parent);

  void FormCreate();
  void FormShow();
  void CheckBox3Click();
  void BitBtn1Click();

  ui::LookupCombo* DBLookupComboBox1;  // 仓库名称
  ui::LookupCombo* DBLookupComboBox2;  // 经  办  人
  ui::LookupCombo* DBLookupComboBox3;  // 采  购  人
  QCheckBox* CheckBox1;                // 支持负库存
  QCheckBox* CheckBox2;                // 未还物品提醒
  QCheckBox* CheckBox3;                // 物品库存预警
  QLineEdit* Edit1;                    // 最低库存
  QLineEdit* Edit2;                    // 安全库存
  QLineEdit* Edit3;                    // 最高库存
  QLineEdit* Edit4;                    // 归还天数
  QCheckBox* CheckBox4;                // 扫描枪录入
  QLineEdit* Edit5;                    // 扫描间隔 (milliseconds per character)
  QPushButton* BitBtn1;                // 保存
  QPushButton* BitBtn2;                // 退出

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
