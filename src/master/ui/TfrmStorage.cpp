// 仓库设置: the maintenance screen over the storages; everything it shows and checks is its
// descriptor.
#include "master/Descriptors.h"
#include "master/ui/MaintenanceScreen.h"

namespace rx {
RX_MAINTENANCE_SCREEN(TfrmStorage, master::storages);
}  // namespace rx
