// 用户管理: the maintenance screen over the accounts. Every save gives the account the initial
// password, which the screen's note shows; the grid's context menu leads to the account's rights.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "master/Descriptors.h"
#include "master/ui/MaintenanceScreen.h"
#include "master/ui/TfrmLevel.h"

namespace rx {

class TfrmUser : public ui::MaintenanceScreen {
  Q_OBJECT
 public:
  TfrmUser(const ui::ScreenContext& c, QWidget* parent)
      : MaintenanceScreen(c, master::users(), parent) {
    auto* g = static_cast<QGridLayout*>(editGroup()->layout());
    int row = g->rowCount();
    // The clerk tells the new user the password to log in with: the installation's setting.
    for (const QString& note :
         {QStringLiteral("新增或修改后用户密码为") + master::initialPassword(session()),
          QStringLiteral("保存后，请在用户列表处鼠标右键设置权限")}) {
      auto* label = new QLabel(note, editGroup());
      label->setObjectName(QStringLiteral("Note%1").arg(row));
      g->addWidget(label, row++, 1);
    }
    addGridCommand("L1", QStringLiteral("设置权限 &L"), [this] { L1Click(); });
  }

  void L1Click() {
    const master::Record row = currentRecord();
    TfrmLevel::edit(context(), this, currentId(), row.value(QStringLiteral("用户名")));
  }
};

RX_REGISTER_SCREEN(TfrmUser);

}  // namespace rx

#include "TfrmUser.moc"
