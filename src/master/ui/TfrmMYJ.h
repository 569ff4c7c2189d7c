// The threshold dialog: the stock-warning switch and the three thresholds of an article type (and
// through it of all its articles) or of one article. Opened by the type screen, the article screen
// and the stock list; after a save it refreshes the one that opened it.
#pragma once

#include <QDialog>

#include "master/Maintenance.h"
#include "ui/Screens.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rx {

// What the dialog is opened for: the row whose thresholds change (see TfrmMYJ::edit).
struct ThresholdIntent : ui::IntentDetails {
  QString mode;
  QString key;
  QString name;
  master::Record row;
};

class TfrmMYJ : public QDialog {
  Q_OBJECT
 public:
  TfrmMYJ(const ui::ScreenContext& context, QWidget* parent);

  // What a caller does for one row of its list: refuses with the settings' hint when stock
  // warnings are not in use, otherwise shows the dialog for the row. mode is "AType" (key: the
  // type name), "UArticle" or "UWare" (key: the article ID); row gives the current 库存预警,
  // 最低库存, 安全库存 and 最高库存.
  // It opens through the screen registry (class TfrmMYJ with a ThresholdIntent).
  static void edit(const ui::ScreenContext& context, QWidget* parent, const QString& mode,
                   const QString& key, const QString& name, const master::Record& row);

  QString mode;  // set by the caller before showing
  QString key;

  QCheckBox* CheckBox1;
  QLineEdit* Edit1;      // 最低库存
  QLineEdit* Edit2;      // 安全库存
  QLineEdit* Edit3;      // 最高库存
  QPushButton* BitBtn1;  // 保存
  QPushButton* BitBtn2;  // 退出

  void BitBtn1Click();

 private:
  ui::ScreenContext context_;
};

}  // namespace rx
