// 物品分类管理: the maintenance screen over the article types, plus the command that edits a
// type's stock-warning thresholds and passes them on to its articles.
#include "master/Descriptors.h"
#include "master/Thresholds.h"
#include "master/ui/MaintenanceScreen.h"
#include "master/ui/TfrmMYJ.h"

namespace rx {

class TfrmAType : public ui::MaintenanceScreen {
  Q_OBJECT
 public:
  TfrmAType(const ui::ScreenContext& c, QWidget* parent)
      : MaintenanceScreen(c, master::articleTypes(), parent) {
    addGridCommand("M1", QStringLiteral("修改库存预警 &M"), [this] { M1Click(); });
  }

  void M1Click() {
    const master::Record row = currentRecord();
    const QString name = row.value(QStringLiteral("分类名称"));
    TfrmMYJ::edit(context(), this, master::kModeAType, name, name, row);
  }
};

RX_REGISTER_SCREEN(TfrmAType);

}  // namespace rx

#include "TfrmAType.moc"
