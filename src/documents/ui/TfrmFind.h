// "供应商 查找": the supplier finder of the purchase receipt's 商家名称 box. Always shown, whatever
// it lists; no title sorting. The pick gives the supplier's id (FindID, hidden) and its details.
#pragma once

#include "ui/FinderDialog.h"

class TfrmFind : public rx::ui::FinderDialog {
  Q_OBJECT
 public:
  TfrmFind(rx::Db& db, const QString& text, Pick pick, QWidget* parent = nullptr);
};
