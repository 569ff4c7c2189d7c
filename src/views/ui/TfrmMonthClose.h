// 月末结账 and 反结账: close the next month (its closing figures are kept and nothing dated in it
// can be saved, deleted or corrected any more), or reopen the last closed one.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace rx {

class TfrmMonthClose : public QDialog {
  Q_OBJECT
 public:
  TfrmMonthClose(const ui::ScreenContext& context, QWidget* parent);

  void BitBtn1Click();

  QLabel* Label2;        // the last closed month
  QDateEdit* DateEdit1;  // 结账月份
  QPushButton* BitBtn1;  // 结账
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
};

class TfrmMonthReopen : public QDialog {
  Q_OBJECT
 public:
  TfrmMonthReopen(const ui::ScreenContext& context, QWidget* parent);

  void BitBtn1Click();

  QLabel* Label2;        // the month that reopens
  QPushButton* BitBtn1;  // 反结账
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
