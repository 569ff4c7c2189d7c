// The eight document registers. Each is the register screen of its kind exactly as the kind's
// module and the register descriptors describe it, so each class only names itself.
#pragma once

#include "documents/ui/RegisterScreen.h"

#define RX_REGISTER_CLASS(Class, KindName)                                                \
  class Class : public rx::ui::RegisterScreen {                                           \
   public:                                                                                \
    explicit Class(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)       \
        : RegisterScreen(context, rx::registers::registerOfClass(QStringLiteral(#Class)), \
                         parent) {}                                                       \
  };

RX_REGISTER_CLASS(TfrmSQ_Q, Request)          // 物品申请查询
RX_REGISTER_CLASS(TfrmIn_CG_Q, Purchase)      // 采购入库查询
RX_REGISTER_CLASS(TfrmOut_LY_Q, Requisition)  // 领用出库查询
RX_REGISTER_CLASS(TfrmOut_JC_Q, Loan)         // 借用出库查询
RX_REGISTER_CLASS(TfrmIn_GH_Q, Return)        // 归还入库单查询
RX_REGISTER_CLASS(TfrmDB_Q, Transfer)         // 物品调拨查询
RX_REGISTER_CLASS(TfrmOut_BS_Q, WriteOff)     // 报损单查询
RX_REGISTER_CLASS(TfrmIn_BY_Q, Surplus)       // 报溢入库查询

#undef RX_REGISTER_CLASS
