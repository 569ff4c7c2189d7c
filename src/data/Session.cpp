/*
 * Reads and writes the single SMRX settings row and the organisation's name, and fills a Session's
 * login fields. readSettingsRow and writeSettingsRow use the same twelve columns, and fromRow
 * turns the row's texts into a SettingsRecord. So readSettings is always a read followed by a
 * parse of row 0.
 */
#include "data/Session.h"

#include "data/TextValues.h"

namespace rx {

QString yesNoText(bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); }

namespace {
QString missingRowMessage() { return QStringLiteral("默认项设置记录不存在（SMRX 第 1 行）。"); }
}  // namespace

ResultSet readSettingsRow(Db& db) {
  ResultSet rs = db.query(
      QStringLiteral("select theCK,theJBR,theCGR,theFKC,theTX,theYJ,YJMin,YJMid,YJMax,theGH,theSM,"
                     "SMJG from SMRX Where ID=1"));
  // No row with ID 1: parsing an empty result would fail, so the missing row is reported here
  // instead.
  if (rs.empty()) throw DbError(missingRowMessage(), db.mySQL());
  return rs;
}

void writeSettingsRow(Db& db, const SettingsRecord& s) {
  // theYJ is stored as the text "是"/"否", while theFKC, theTX and theSM are stored as 1/0, matching
  // how fromRow reads each back.
  db.exec(QStringLiteral("Update SMRX Set theCK=?,theJBR=?,theCGR=?,theFKC=?,theTX=?,theYJ=?,"
                         "YJMin=?,YJMid=?,YJMax=?,theGH=?,theSM=?,SMJG=? Where ID=1"),
          {QString::number(s.theCK), s.theJBR, s.theCGR, s.theFKC ? 1 : 0, s.theTX ? 1 : 0,
           yesNoText(s.theYJ), numberValue(s.YJMin), numberValue(s.YJMid), numberValue(s.YJMax),
           static_cast<qint64>(s.theGH), s.theSM ? 1 : 0, static_cast<qint64>(s.SMJG)});
  // An update that matches no row still succeeds, so zero changes is the only sign that row 1 is
  // gone.
  if (db.changes() == 0) throw DbError(missingRowMessage(), db.mySQL());
}

SettingsRecord SettingsRecord::fromRow(const ResultSet& rs, int row) {
  // Unparsable text falls back to 0: an empty YJMin reads as 0.0.
  const auto number = [&](const char* column) {
    return decimalValue(rs.text(row, QString::fromLatin1(column))).value_or(0);
  };
  const auto whole = [&](const char* column) {
    return keyValue(rs.text(row, QString::fromLatin1(column))).value_or(0);
  };
  SettingsRecord s;
  s.theCK = whole("theCK");
  s.theJBR = rs.text(row, QStringLiteral("theJBR"));
  s.theCGR = rs.text(row, QStringLiteral("theCGR"));
  s.theFKC = rs.boolean(row, QStringLiteral("theFKC"));
  s.theTX = rs.boolean(row, QStringLiteral("theTX"));
  // Trimmed so "是 " still counts as on; anything else, empty included, is off.
  s.theYJ = rs.text(row, QStringLiteral("theYJ")).trimmed() == yesNoText(true);
  s.YJMin = number("YJMin");
  s.YJMid = number("YJMid");
  s.YJMax = number("YJMax");
  s.theGH = static_cast<int>(whole("theGH"));
  s.theSM = rs.boolean(row, QStringLiteral("theSM"));
  s.SMJG = static_cast<int>(whole("SMJG"));
  return s;
}

Session::Session(Db& db, QString appPath)
    : myAppPath(std::move(appPath)), myEdition(db.edition()), db_(&db) {}

void Session::readSettings() { settings = SettingsRecord::fromRow(readSettingsRow(*db_), 0); }

QString storedUnitName(Db& db) {
  const ResultSet rs = db.query(QStringLiteral("select UName from SUnit"));
  return rs.empty() ? QString() : rs.text(0, QStringLiteral("UName"));
}

void Session::readUnitName() { myUnitName = storedUnitName(*db_); }

void Session::logIn(const QString& userName, qint64 userId) {
  myUserName = userName;
  // With no id given, the lowest ID of that name is taken, since names may repeat.
  myUserID =
      userId != 0
          ? userId
          : fieldInt(db_->scalar(QStringLiteral("select ID from SUser Where UName=? order by ID"),
                                 {userName}));
  myLoginDate = dateText(today());
}

void Session::logOut() {
  myUserName.clear();
  myUserID = 0;
}

}  // namespace rx
