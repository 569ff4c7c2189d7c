// What the registers and the quantity correction dialog write: deleting a document that has no
// live lines left, deleting one line with its stock movement reversed, correcting a line's
// quantity, and setting a stock-book row from the stock list. Every command is one transaction
// that reads the stored line inside it, so it acts on what is stored now, not on what the screen
// showed when it was read.
#pragma once

#include <QString>

#include "data/Check.h"
#include "data/Session.h"
#include "documents/DocumentKinds.h"

namespace rx::registers {

// The texts of the refusals the registers add to the stored data's rules.
QString emptyQuantityMessage();  // "数量 不能为空！请重新录入！"

class RegisterCommands {
 public:
  RegisterCommands(Session& session, const docs::DocumentKind& kind);

  // The guard of "删除…单": the document still has live lines (the kind's guard message).
  bool hasLiveLines(const QString& number);
  // Marks the document deleted. Refused with the guard message when a live line is left (checked
  // again inside the transaction). No stock effect: its lines were reversed one by one.
  Check deleteDocument(const QString& number);
  // Marks a line deleted and reverses its stock movement with the ledger rows of the kind's
  // movement table, using the quantity stored now. Refused when the line is gone already, when
  // a loan line has returns, or when the reversal would take a storage's stock below zero while
  // negative stock is not allowed.
  Check deleteLine(const QString& lineId);
  // Sets a line's quantity (whole number text from the dialog) and books the change: the stored
  // quantity reversed and the new one entered (two ledger rows with the kind's adjustment text);
  // request lines only change. Refused for an empty quantity, for a loan line corrected below its
  // returns, and where the change would take a storage's stock below zero.
  Check correctQuantity(const QString& lineId, const QString& newQuantity);

 private:
  Session* session_;
  const docs::DocumentKind* kind_;
};

// The stock list's correction of a stock-book row (mode "UWare"), one transaction: the row is set
// to the new quantity and one "库存调整" ledger row books the difference. Refused for an empty
// quantity.
Check correctStockRow(Session& session, const QString& wareId, const QString& newQuantity);

}  // namespace rx::registers
