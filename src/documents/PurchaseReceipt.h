// The purchase receipt's checks and save, without any widget. The screen TfrmIN_CG gathers its
// boxes into a PurchaseHeader, keeps its lines in a LineModel, and shows what comes back.
//
// A save is one transaction: the supplier and new articles it creates, the number it draws, the
// header, every line, the stock, the ledger and the article prices are all written, or none of
// them is. Every check runs before anything is written.
#pragma once

#include <QDate>
#include <QString>

#include "data/Check.h"
#include "data/Session.h"
#include "documents/LineModel.h"

namespace rx {
class StockBook;
}

namespace rx::docs {

struct PurchaseHeader {
  QDate date;               // 采购日期
  QString supplierId;       // LabJSSID: set by a pick in the supplier finder, else empty
  QString merchantName;     // Edit1 商家名称
  QString merchantPhone;    // Edit2 电话号码
  QString merchantContact;  // Edit3 联系人
  QString merchantAddress;  // Edit4 地址
  QString merchantRemark;   // Edit5 备注 about the supplier
  QString purchaser;        // Edit7 采购人
  QString handler;          // Edit8 经办人
  QString storageId;        // key value of the storage box
  QString storageName;      // what the storage box shows; empty when nothing is chosen
  QString remark;           // Edit6 document remark
};

struct PurchaseResult {
  Check check;     // failed: nothing was written
  QString number;  // the new document's number
  qint64 supplierId = 0;
};

// The purchase receipt's part of the shared document save (documents/DocumentSave.h): the
// supplier it names or creates, the new articles its lines may create, and the article prices it
// updates. Everything else is the shared save.
class PurchaseReceipt {
 public:
  explicit PurchaseReceipt(Session& session);

  // The save's checks in their fixed order; the first failure is returned. After the eight
  // checks of the receipt comes one for lines that become new articles: they need a name.
  Check check(const PurchaseHeader& header, const LineModel& lines) const;
  // Checks, then writes the receipt in one transaction. Database errors roll everything back and
  // propagate.
  PurchaseResult save(const PurchaseHeader& header, const LineModel& lines);

 private:
  Session* session_;
};

}  // namespace rx::docs
