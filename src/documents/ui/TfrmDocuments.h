// The entry screens of the stock documents other than the purchase receipt. Each is the entry
// screen of its kind exactly as the kinds table describes it (header boxes, person finders,
// storages, checks, save, print and reset all come from there), so each class only names its kind.
#pragma once

#include "documents/ui/EntryScreen.h"

// 物品申请单
class TfrmSQ_In : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmSQ_In(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Request), parent) {}
};

// 领用出库单
class TfrmOut_LY : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_LY(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Requisition), parent) {}
};

// 借用出库单
class TfrmOut_JC : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_JC(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Loan), parent) {}
};

// 归还入库单
class TfrmIn_GH : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmIn_GH(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Return), parent) {}
};

// 物品调拨单
class TfrmDB_In : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmDB_In(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Transfer), parent) {}
};

// 报损出库单
class TfrmOut_BS : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_BS(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::WriteOff), parent) {}
};

// 报溢入库单
class TfrmIn_BY : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmIn_BY(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::documentKind(rx::docs::Kind::Surplus), parent) {}
};
