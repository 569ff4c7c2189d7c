// The help page an installation set in the settings file ([links] help). Without one, the help
// built into the program opens in its own window (TfrmHelp).
#pragma once

#include <QUrl>

#include "data/Home.h"

namespace rx {

// The configured address, or an empty one.
QUrl configuredHelpPage(const Home& home);

}  // namespace rx
