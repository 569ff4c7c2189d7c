/*
 * Sends a correction to the stock-book row when the mode is UWare, otherwise to the register
 * commands of the kind whose line table matches the mode.
 */
#include "documents/QuantityCorrection.h"

#include "documents/DocumentKinds.h"
#include "documents/RegisterCommands.h"

namespace rx::registers {

Check saveCorrection(Session& session, const CorrectionTarget& target, const QString& newQuantity) {
  if (target.mode == kStockMode) return correctStockRow(session, target.row, newQuantity);
  const docs::DocumentKind* kind = docs::findByLineTable(target.mode);
  if (!kind || kind->reg.modifyQuantityItem.isEmpty())
    throw Error(QStringLiteral("“%1”的数量不能在这里修改。").arg(target.mode));
  return RegisterCommands(session, *kind).correctQuantity(target.row, newQuantity);
}

}  // namespace rx::registers
