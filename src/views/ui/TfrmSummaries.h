// The five summary lists and the five statistics screens. Each is the summary screen with its
// descriptor, so each class only names its descriptor.
#pragma once

#include "views/ui/SummaryScreen.h"

#define RX_SUMMARY_CLASS(Class, Table, Kind)                                             \
  class Class : public rx::ui::SummaryScreen {                                           \
   public:                                                                               \
    explicit Class(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)      \
        : SummaryScreen(context, rx::views::Table(rx::views::ListKind::Kind), parent) {} \
  };

RX_SUMMARY_CLASS(TfrmYLB_CG, summaryList, Purchase)     // 采购物品一览表
RX_SUMMARY_CLASS(TfrmYLB_LY, summaryList, Requisition)  // 领用物品一览表
RX_SUMMARY_CLASS(TfrmYLB_JC, summaryList, Loan)         // 借用物品一览表
RX_SUMMARY_CLASS(TfrmYLB_BS, summaryList, WriteOff)     // 报损物品一览表
RX_SUMMARY_CLASS(TfrmYLB_BY, summaryList, Surplus)      // 报溢一览表
RX_SUMMARY_CLASS(TfrmTJ_CG, statisticsOf, Purchase)     // 采购统计
RX_SUMMARY_CLASS(TfrmTJ_LY, statisticsOf, Requisition)  // 领用统计
RX_SUMMARY_CLASS(TfrmTJ_JY, statisticsOf, Loan)         // 借用统计
RX_SUMMARY_CLASS(TfrmTJ_BS, statisticsOf, WriteOff)     // 报损统计
RX_SUMMARY_CLASS(TfrmTJ_BY, statisticsOf, Surplus)      // 报溢统计

#undef RX_SUMMARY_CLASS
