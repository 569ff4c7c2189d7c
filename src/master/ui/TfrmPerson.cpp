// 人员管理: the maintenance screen over the persons; everything it shows and checks is its
// descriptor.
#include "master/Descriptors.h"
#include "master/ui/MaintenanceScreen.h"

namespace rx {
RX_MAINTENANCE_SCREEN(TfrmPerson, master::persons);
}  // namespace rx
