// The parts of the shared save that some kinds add (see documents/DocumentSave.h). A kind's part
// lives in its module (documents/kinds); the purchase receipt's part lives with its header type in
// documents/PurchaseReceipt.h.
#pragma once

#include <memory>

#include "documents/DocumentSave.h"

namespace rx::docs {

// The part of a kind that needs one beyond its descriptor, or nullptr (the purchase receipt's
// part is built from its supplier boxes instead).
std::unique_ptr<DocumentPart> makeDocumentPart(const DocumentKind& kind);

}  // namespace rx::docs
