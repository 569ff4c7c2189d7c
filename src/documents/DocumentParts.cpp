/*
 * Builds a kind's own part of the shared save through its makePart hook, or returns nullptr.
 */
#include "documents/DocumentParts.h"

namespace rx::docs {

std::unique_ptr<DocumentPart> makeDocumentPart(const DocumentKind& kind) {
  return kind.makePart ? kind.makePart() : nullptr;
}

}  // namespace rx::docs
