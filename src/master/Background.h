// The background picture of the main window: the file bj.jpg in the home folder, replaced by a
// chosen JPEG picture or removed. Each operation says whether it worked; a failure leaves the
// picture that was there.
#pragma once

#include <QString>
#include <optional>

namespace rx::master {

// Copies the chosen picture over the background file. The chosen file must be a JPEG picture that
// decodes; anything else is refused before the old picture is touched. The copy is written beside
// the target under a temporary name and renamed over it, so a failed copy never leaves half a
// picture. Returns the message to show when it failed, nothing when it worked.
std::optional<QString> replaceBackground(const QString& chosen, const QString& target);
// Removes the background file; no file is already the wanted state. Returns the message to show
// when the file is still there.
std::optional<QString> clearBackground(const QString& target);

}  // namespace rx::master
