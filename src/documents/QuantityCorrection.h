// The quantity correction dialog's values and its save, without the dialog: the registers set
// them from a document line, the stock list from a stock-book row.
#pragma once

#include <QString>

#include "data/Check.h"
#include "data/Session.h"

namespace rx::registers {

struct CorrectionTarget {
  QString caption;      // the article name + " 修改数量"
  QString quantity;     // the quantity box at opening (the current quantity as shown)
  QString article;      // AID
  QString oldQuantity;  // as shown; the save reads the stored one again
  QString storage;      // SID ("0" from the request register)
  QString mode;         // the kind's line table, or "UWare"
  QString row;          // the line's ID, or the stock row's ID
  QString number;       // the line's document number (empty from the stock list)
};

inline const QString kStockMode = QStringLiteral("UWare");

// Books the correction of the mode in one transaction. A failed check writes nothing.
Check saveCorrection(Session& session, const CorrectionTarget& target, const QString& newQuantity);

}  // namespace rx::registers
