// Where a spreadsheet export is saved: the clerk chooses, in a save dialog that starts where they
// saved their last export (remembered per person, as [export] folder= in their own settings file,
// Home::personal()), at first in their documents folder.
#pragma once

#include <QString>

class QWidget;

namespace rx::ui {

// Asks through the prompt where to save an export, proposing proposedName in that folder, and
// remembers the folder chosen. ".xlsx" is added to a name typed without it. Empty when the clerk
// cancels: nothing is to be written then.
QString chooseExportFile(QWidget* parent, const QString& proposedName);

}  // namespace rx::ui
