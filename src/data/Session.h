// The process globals of one run: who is logged in, on which day, the organisation, the edition,
// and the settings record. The application owns one Session and hands it to screens and logic;
// tests build their own. "Today" comes from a clock that tests can set.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "data/Db.h"
#include "data/Version.h"

namespace rx {

// The single SMRX row, read and parsed once per run: numbers as numbers, yes/no as bool, so every
// screen reads the same meaning (an empty warning switch is "off" everywhere). Changing the
// settings ends the program, so this never changes while the program runs.
struct SettingsRecord {
  qint64 theCK = 0;     // default storage id; 0 when none is set
  QString theJBR;       // default handler's name
  QString theCGR;       // default purchaser's name
  bool theFKC = false;  // negative stock allowed
  bool theTX = false;   // remind of overdue loans at start
  bool theYJ = false;   // stock warnings in use (stored as "是" / "否")
  double YJMin = 0;     // default thresholds of new article types and articles
  double YJMid = 0;
  double YJMax = 0;
  int theGH = 0;  // default return days of new loan lines
  // Scanner entry: codes typed at no more than SMJG milliseconds per character and ended by
  // Enter count as scans in the line grids and finders.
  bool theSM = true;
  int SMJG = 50;

  // The record of one SMRX row as the settings statement returns it. Text that is not a number
  // where a number belongs reads as 0; only "是" switches the warnings on.
  static SettingsRecord fromRow(const ResultSet& rs, int row);
};

// The stored form of a yes/no text column: "是" or "否".
QString yesNoText(bool yes);

// The settings row is read and written only through these two, with the one column list.
// The row as stored (the record parses it; the settings dialog shows its texts). Throws DbError
// when the row is missing.
ResultSet readSettingsRow(Db& db);
// Writes every column of the row from the record with one statement, in the caller's
// transaction. Throws DbError when the row is missing.
void writeSettingsRow(Db& db, const SettingsRecord& s);

// The organisation's name: the first SUnit row's name, empty when the table is empty.
QString storedUnitName(Db& db);

class Session {
 public:
  Session(Db& db, QString appPath);

  Db& db() const { return *db_; }

  QString myAppPath;  // home folder, trailing slash
  QString myUserName;
  qint64 myUserID = 0;  // the account logged in: names of old databases may repeat
  QString myLoginDate;  // yyyy-mm-dd, set at login and kept over midnight
  QString myUnitName;
  QString myEdition;  // "单机版" on the file, "网络版" on a server
  QString myVersion = QString::fromLatin1(kProgramVersion);
  SettingsRecord settings;

  std::function<QDate()> clock = [] { return QDate::currentDate(); };
  QDate today() const { return clock(); }
  static QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

  // Reads the settings record with its one statement; throws DbError when the row is missing.
  void readSettings();
  // myUnitName := storedUnitName(db()).
  void readUnitName();
  // Records the login: the account, its name and the login day from the clock. Without an id
  // the first account of that name is taken.
  void logIn(const QString& userName, qint64 userId = 0);
  // After the database file was replaced (a restore): nobody is logged in until the login
  // dialog checks an account of the new file.
  void logOut();

 private:
  Db* db_;
};

}  // namespace rx
