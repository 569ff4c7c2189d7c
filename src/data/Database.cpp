#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/DocumentTitles.h"
#include "data/MenuTable.h"
#include "data/Passwords.h"
#include "data/Schema.h"

namespace rx {

void createSchema(Db& db) {
  Transaction tx(db);
  for (const schema::Table& t : schema::tables()) db.exec(schema::createTableSql(t));
  for (const schema::Index& i : schema::indexes()) db.exec(schema::createIndexSql(i));
  tx.commit();
}

void seedNewDatabase(Db& db, const QString& administratorPassword) {
  Transaction tx(db);
  db.exec(QStringLiteral(
              "INSERT INTO SMRX(ID, theCK, theJBR, theCGR, theFKC, theTX, theYJ, YJMin, YJMid, "
              "YJMax, theGH) VALUES(1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("0"), QString(), QString(), 1, 0, QStringLiteral("否"), 1, 50, 99, 7});
  db.exec(QStringLiteral("INSERT INTO SUnit(UName) VALUES(?)"), {QStringLiteral("我的单位")});
  for (const DocumentTitle& t : documentTitles())
    db.exec(QStringLiteral("INSERT INTO SDJ(theT, theName) VALUES(?, ?)"),
            {t.headerTable, t.title});
  const auto catalogue = menu::catalogue();
  for (const auto& row : catalogue)
    db.exec(QStringLiteral("INSERT INTO SMenu (MNum, MName) VALUES (?, ?)"), {row.mnum, row.mname});
  db.exec(QStringLiteral("INSERT INTO SUser(UName, UPass, Remark, thePY) VALUES(?, ?, ?, ?)"),
          {QString::fromUtf8(kAdministratorName), hashPassword(administratorPassword),
           QStringLiteral("系统管理员"), QStringLiteral("GLY")});
  const qint64 uid = db.lastInsertId();
  for (const auto& row : catalogue)
    db.exec(QStringLiteral("INSERT INTO SLevel(UID, MNum) VALUES(?, ?)"), {uid, row.mnum});
  tx.commit();
}

std::unique_ptr<Db> openOrCreateDatabase(const QString& path, const QByteArray& key,
                                         const QString& administratorPassword, bool* created) {
  if (created) *created = false;
  if (QFileInfo::exists(path)) return Db::open(path, key);
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString temp = path + QStringLiteral(".new");
  QFile::remove(temp);
  {
    auto db = Db::open(temp, key, Db::Open::CreateIfMissing);
    createSchema(*db);
    seedNewDatabase(*db, administratorPassword);
  }
  if (!QFile::rename(temp, path)) {
    QFile::remove(temp);
    throw DbOpenError(
        QStringLiteral("无法创建数据库文件“%1”。").arg(QFileInfo(path).absoluteFilePath()));
  }
  if (created) *created = true;
  return Db::open(path, key);
}

}  // namespace rx
