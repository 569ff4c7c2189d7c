// The entry screens of the stock documents other than the purchase receipt. Each is the entry
// screen of its kind exactly as the kind's module describes it (header boxes, person finders,
// storages, checks, save, print and reset all come from there), so each class only names itself.
#pragma once

#include "documents/ui/EntryScreen.h"

// 物品申请单
class TfrmSQ_In : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmSQ_In(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmSQ_In")), parent) {}
};

// 领用出库单
class TfrmOut_LY : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_LY(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmOut_LY")), parent) {}
};

// 借用出库单
class TfrmOut_JC : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_JC(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmOut_JC")), parent) {}
};

// 归还入库单
class TfrmIn_GH : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmIn_GH(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmIn_GH")), parent) {}
};

// 物品调拨单
class TfrmDB_In : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmDB_In(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmDB_In")), parent) {}
};

// 报损出库单
class TfrmOut_BS : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmOut_BS(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmOut_BS")), parent) {}
};

// 报溢入库单
class TfrmIn_BY : public rx::ui::EntryScreen {
  Q_OBJECT
 public:
  explicit TfrmIn_BY(const rx::ui::ScreenContext& context, QWidget* parent = nullptr)
      : EntryScreen(context, rx::docs::kindOfEntry(QStringLiteral("TfrmIn_BY")), parent) {}
};
