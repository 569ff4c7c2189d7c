// The program's maintenance commands, run from a terminal instead of the windows:
//   rongxi --upgrade-db     brings the home's database up to the current layout (myUpdate)
//   rongxi --rebuild-menu   rebuilds the permission catalogue from the main menu (UpMenu)
//   rongxi --rekey          re-keys the database with a key read from standard input
//   rongxi --check-ledger   checks that the movement ledger agrees with the stock book (read only)
//   rongxi --copy-to-server copies the database file with all its rows to the empty server
//                           database the settings' [database] section names (the file unchanged)
// They need no display. Each prints what it changed; run again, it changes nothing.
#pragma once

#include <QStringList>

#include "data/Home.h"

namespace rx {

// Returns the process exit code: 0 done, 1 failed, 2 refused (nothing changed), 3 the ledger
// check found breaks that are errors.
int runMaintenance(const QStringList& args, const Home& home);

}  // namespace rx
