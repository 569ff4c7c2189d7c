// Text boxes hold at most the characters their column takes. Typing stops at the limit; a paste
// that would go past it is refused whole rather than cut, and the box says so beside it. A value
// that was already longer when it was put into the box stays whole (the save then refuses it with
// a message), so nothing is ever shortened without the clerk knowing.
#pragma once

class QLineEdit;

namespace rx::ui {

// Limits the box to maxChars characters (or less, when the box already had a smaller limit).
// maxChars <= 0 leaves the box as it is.
void limitText(QLineEdit* box, int maxChars);
// The limit limitText set (0: none).
int textLimit(const QLineEdit* box);

}  // namespace rx::ui
