// The process globals of one run: who is logged in, on which day, the organisation, the edition,
// and the settings record. The application owns one Session and hands it to screens and logic;
// tests build their own. "Today" comes from a clock that tests can set.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "data/Db.h"

namespace rx {

// The single SMRX row, read once per run. Changing the settings ends the program, so this never
// changes while the program runs.
struct SettingsRecord {
  QString theCK;  // default storage id, as text
  QString theJBR;
  QString theCGR;
  bool theFKC = false;  // negative stock allowed
  bool theTX = false;   // remind of overdue loans at start
  QString theYJ;        // "是" / "否"
  QString YJMin;
  QString YJMid;
  QString YJMax;
  QString theGH;  // default return days
};

class Session {
 public:
  Session(Db& db, QString appPath);

  Db& db() const { return *db_; }

  QString myAppPath;  // home folder, trailing slash
  QString myUserName;
  QString myLoginDate;  // yyyy-mm-dd, set at login and kept over midnight
  QString myUnitName;
  QString myEdition = QStringLiteral("单机版");
  QString myVersion = QStringLiteral("5.0.0.920");
  SettingsRecord settings;

  std::function<QDate()> clock = [] { return QDate::currentDate(); };
  QDate today() const { return clock(); }
  static QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

  // Reads the settings record with its one statement; throws DbError when the row is missing.
  void readSettings();
  // myUnitName := the first SUnit row's name (empty when the table is empty).
  void readUnitName();
  // Records the login: user name and the login day from the clock.
  void logIn(const QString& userName);

 private:
  Db* db_;
};

}  // namespace rx
