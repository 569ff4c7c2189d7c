// 权限设置: the rights of one account, as a four-column check list of the permission catalogue.
// Saved as a whole; the rights take effect at the account's next login.
#pragma once

#include <QDialog>

#include "ui/Screens.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace rx {

// What the rights dialog is opened for: one account.
struct UserRightsIntent : ui::IntentDetails {
  qint64 userId = 0;
  QString userName;
};

class TfrmLevel : public QDialog {
  Q_OBJECT
 public:
  TfrmLevel(const ui::ScreenContext& context, QWidget* parent, qint64 userId,
            const QString& userName);
  // Shows the dialog for an account, as the user screen's "设置权限 &L" does (through the screen
  // registry: class TfrmLevel with a UserRightsIntent).
  static void edit(const ui::ScreenContext& context, QWidget* parent, qint64 userId,
                   const QString& userName);

  void FormShow();
  void BitBtn1Click();

  QLabel* Lab_UID;  // the account's key (hidden)
  QListWidget* CheckListBox1;
  QPushButton* BitBtn1;  // 保存
  QPushButton* BitBtn2;  // 退出

 private:
  ui::ScreenContext context_;
  qint64 userId_;
};

}  // namespace rx
