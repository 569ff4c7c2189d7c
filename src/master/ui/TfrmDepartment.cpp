// 部门管理: the maintenance screen over the departments; everything it shows and checks is its
// descriptor.
#include "master/Descriptors.h"
#include "master/ui/MaintenanceScreen.h"

namespace rx {
RX_MAINTENANCE_SCREEN(TfrmDepartment, master::departments);
}  // namespace rx
