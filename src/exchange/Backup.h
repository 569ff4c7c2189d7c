// Backup and restore of the database file. The live file is open and keyed while the program
// runs, so a backup is a keyed export taken in one read (a consistent copy, never a file copy
// of a file being written), and a restore checks the chosen file completely on a copy before it
// takes the live file's place.
#pragma once

#include <QString>
#include <functional>

#include "data/Db.h"

namespace rx::exchange {

// Why backup and restore do not apply to the live database, or empty when they do: they copy
// the database file, and the network edition keeps its data in a server database, which the
// server's administrator backs up and restores with the server's own tools.
QString backupRefusal(const Db& live);

// The backup file for a folder and a login day: "/srv/bak" + "2024-03-15" gives
// "/srv/bak/2024-03-15.edb" (native separators; a root folder gives no doubled separator).
QString backupPath(const QString& folder, const QString& loginDate);

// Told how far a backup or restore got, in thousandths of the whole (done of total, total being
// 1000): at the start, every little while as the file is copied, between the checks of the copy,
// and once at the end. Returning false cancels the work at the next step.
using BackupProgress = std::function<bool(int done, int total)>;
inline constexpr int kBackupSteps = 1000;

// A backup or restore cancelled through its progress callback. Nothing is left of it: a backup
// writes no file (an earlier backup of the same name is as it was), a restore leaves the live
// database untouched and open.
class BackupCancelled : public Error {
 public:
  using Error::Error;
};

// Writes a consistent copy of the live database, keyed with the database key, to target. The copy
// is written under a temporary name beside target, opened with the key and checked, and only then
// renamed over target (an earlier backup of the same name is replaced). Throws Error with the
// reason when it fails (or backupRefusal gives a reason), BackupCancelled when the progress
// callback cancels it; target is then as it was.
void backupDatabase(Db& live, const QString& target, const BackupProgress& progress = {});

// Replaces the live database by a chosen backup and reopens the connection on it. The chosen file
// is copied beside the live file and the copy is checked first: it must open with the database
// key, hold this program's tables and pass the engine's integrity check; an older layout is
// brought to the current one on the copy (the chosen file itself is never changed). Only then does
// the copy take the live file's place (see Db::replaceFile). Throws Error with the reason when the
// file is refused or the replacement fails, BackupCancelled when the progress callback cancels it
// (it may until the copy is about to take the live file's place); the live database is then
// untouched and still open.
void restoreDatabase(Db& live, const QString& chosen, const BackupProgress& progress = {});

}  // namespace rx::exchange
