// The login dialog: the first window of a run. It checks the chosen user's password, records who
// works on which day, shows the frame and unlocks the menu entries of the user's rights. Closing
// it before a successful login ends the program.
#pragma once

#include <QDialog>
#include <functional>

#include "data/Session.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rx {

class TfrmMain;

class TfrmLogin : public QDialog {
  Q_OBJECT
 public:
  TfrmLogin(Session& session, TfrmMain& frame, QWidget* parent = nullptr);
  ~TfrmLogin() override;

  // "登录": check, then on success hide, show the frame (which runs its show handler) and unlock
  // the menus; on failure show the message and focus the box at fault. Unlimited tries.
  void BitBtn1Click();
  // The user list picks a name: the password comes next.
  void DBLookupComboBox1Click();
  // Shows the dialog again, its user list read again from the database (the frame asks for this
  // after a restore replaced the database).
  void askAgain();

  // How closing the dialog ends the program; main() makes it leave the event loop. Tests leave it
  // unset and look at programEnded().
  std::function<void()> terminate;
  bool programEnded() const { return ended_; }

  QLabel* Banner1;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QComboBox* DBLookupComboBox1;
  QLabel* Label2;
  QLineEdit* Edit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 public slots:
  // Esc and 退出 close the dialog like its close box does.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void readUserNames();

  Session& session_;
  TfrmMain& frame_;
  bool ended_ = false;
};

}  // namespace rx
