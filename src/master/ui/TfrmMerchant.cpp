// 供应商管理: the maintenance screen over the suppliers; everything it shows and checks is its
// descriptor.
#include "master/Descriptors.h"
#include "master/ui/MaintenanceScreen.h"

namespace rx {
RX_MAINTENANCE_SCREEN(TfrmMerchant, master::merchants);
}  // namespace rx
