// The summary lists and the statistics screens. Each is the summary screen with the descriptor
// its kind declares under the class's name, so each class only names itself.
#pragma once

#include "views/ui/SummaryScreen.h"

#define RX_SUMMARY_CLASS(Class)                                                              \
  class Class : public rx::ui::SummaryScreen {                                               \
   public:                                                                                   \
    explicit Class(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)          \
        : SummaryScreen(context, *rx::views::findSummary(QStringLiteral(#Class)), parent) {} \
  };

RX_SUMMARY_CLASS(TfrmYLB_CG)  // 采购物品一览表
RX_SUMMARY_CLASS(TfrmYLB_LY)  // 领用物品一览表
RX_SUMMARY_CLASS(TfrmYLB_JC)  // 借用物品一览表
RX_SUMMARY_CLASS(TfrmYLB_BS)  // 报损物品一览表
RX_SUMMARY_CLASS(TfrmYLB_BY)  // 报溢一览表
RX_SUMMARY_CLASS(TfrmTJ_CG)   // 采购统计
RX_SUMMARY_CLASS(TfrmTJ_LY)   // 领用统计
RX_SUMMARY_CLASS(TfrmTJ_JY)   // 借用统计
RX_SUMMARY_CLASS(TfrmTJ_BS)   // 报损统计
RX_SUMMARY_CLASS(TfrmTJ_BY)   // 报溢统计

#undef RX_SUMMARY_CLASS
