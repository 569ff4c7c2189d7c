// Where the help page is opened from: the address in the settings file ([links] help) when one is
// set; else docs/help.html beside the program (an installation may ship its own page); else the
// page built into the program, written out into the user's cache folder.
#pragma once

#include <QUrl>

#include "data/Home.h"

namespace rx {

QUrl helpPageUrl(const Home& home);

}  // namespace rx
