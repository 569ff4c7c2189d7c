#include "app/TfrmMain.h"

#include <QLabel>
#include <QStatusBar>

namespace rx {

TfrmMain::TfrmMain(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("榕溪物品管理软件"));
}

void TfrmMain::FormShow() {
  session_.readSettings();
  session_.readUnitName();
  statusBar()->addWidget(new QLabel(QStringLiteral("榕溪物品管理软件")));
  statusBar()->addWidget(new QLabel(QStringLiteral("当前登录用户：") + session_.myUserName));
  statusBar()->addWidget(new QLabel(QStringLiteral("当前系统日期：") + session_.myLoginDate));
}

}  // namespace rx
