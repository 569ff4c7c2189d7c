// The parts of the shared save that some kinds add (see documents/DocumentSave.h). The purchase
// receipt's part lives with its header type in documents/PurchaseReceipt.h.
#pragma once

#include <memory>

#include "documents/DocumentSave.h"

namespace rx::docs {

// The return receipt: each line returns part of a loan line. What is still out is read from the
// loan line inside the save's transaction, so two returns (on two screens, or two programs) can
// never bring a loan line back past what was lent; a loan line deleted in its register has had
// its stock restored there and takes no return. The save raises the loan line's GHCount.
class ReturnPart : public DocumentPart {
 public:
  Check checkStored(SaveContext& ctx, const std::vector<DocumentLine>& lines) override;
  void afterLine(SaveContext& ctx, const DocumentLine& line, qint64 article) override;
};

// The part of a kind that needs one beyond the kinds table, or nullptr (the purchase receipt's
// part is built from its supplier boxes instead).
std::unique_ptr<DocumentPart> makeDocumentPart(Kind kind);

}  // namespace rx::docs
