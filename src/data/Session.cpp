#include "data/Session.h"

namespace rx {

Session::Session(Db& db, QString appPath) : myAppPath(std::move(appPath)), db_(&db) {}

void Session::readSettings() {
  const ResultSet rs = db_->query(
      QStringLiteral("select theCK,theJBR,theCGR,theFKC,theTX,theYJ,YJMin,YJMid,YJMax,theGH from "
                     "SMRX Where ID=1"));
  if (rs.empty())
    throw DbError(QStringLiteral("默认项设置记录不存在（SMRX 第 1 行）。"), db_->mySQL());
  SettingsRecord s;
  s.theCK = rs.text(0, QStringLiteral("theCK"));
  s.theJBR = rs.text(0, QStringLiteral("theJBR"));
  s.theCGR = rs.text(0, QStringLiteral("theCGR"));
  s.theFKC = rs.boolean(0, QStringLiteral("theFKC"));
  s.theTX = rs.boolean(0, QStringLiteral("theTX"));
  s.theYJ = rs.text(0, QStringLiteral("theYJ"));
  s.YJMin = rs.text(0, QStringLiteral("YJMin"));
  s.YJMid = rs.text(0, QStringLiteral("YJMid"));
  s.YJMax = rs.text(0, QStringLiteral("YJMax"));
  s.theGH = rs.text(0, QStringLiteral("theGH"));
  settings = s;
}

void Session::readUnitName() {
  const ResultSet rs = db_->query(QStringLiteral("select UName from SUnit"));
  myUnitName = rs.empty() ? QString() : rs.text(0, QStringLiteral("UName"));
}

void Session::logIn(const QString& userName) {
  myUserName = userName;
  myLoginDate = dateText(today());
}

}  // namespace rx
