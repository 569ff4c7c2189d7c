// 采购入库单: goods bought from a supplier and received into one storage. The entry screen of the
// kind gives the header, the lines and the save sequence; this screen adds the supplier group
// above them, and docs::PurchaseReceipt adds the supplier and the new articles to the save.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "documents/PurchaseReceipt.h"
#include "documents/ui/EntryScreen.h"

class TfrmIN_CG : public rx::ui::EntryScreen {
  Q_OBJECT

 public:
  TfrmIN_CG(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);

  // 供应商信息
  QLineEdit* Edit1 = nullptr;  // 商家名称
  QLineEdit* Edit2 = nullptr;  // 电话号码
  QLineEdit* Edit3 = nullptr;  // 联系人
  QLineEdit* Edit4 = nullptr;  // 地址
  QLineEdit* Edit5 = nullptr;  // 备注 about the supplier
  QLabel* LabJSSID = nullptr;  // the supplier's id once identified (invisible)
  // 保存信息: the kind's boxes, by their names on this screen.
  QLineEdit* Edit7 = nullptr;  // 采购人
  QLineEdit* Edit8 = nullptr;  // 经办人
  QLineEdit* Edit6 = nullptr;  // document remark

  // The supplier finder for the text of 商家名称.
  void myFindJXS();
  // 商家名称 emptied: the supplier is no longer identified.
  void Edit1Change();
  // What the boxes hold, as the save takes it.
  rx::docs::PurchaseHeader purchaseHeader() const;

 protected:
  rx::docs::SaveResult saveDocument(const rx::docs::DocumentHeader& header) override;
  void resetExtra() override;
  bool eventFilter(QObject* object, QEvent* event) override;
};
