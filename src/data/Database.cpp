#include "data/Database.h"

#include "data/FileDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "data/Config.h"

#include "data/DocumentTitles.h"
#include "data/Home.h"
#include "data/MenuTable.h"
#include "data/NameSearch.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/ServerDb.h"
#include "data/Session.h"

namespace rx {

void createSchema(Db& db) {
  Transaction tx(db);
  createTables(db);
  createIndexes(db);
  tx.commit();
}

void createTables(Db& db) {
  Transaction tx(db);
  if (db.onServer())
    for (const QString& s : ServerDb::helperStatements()) db.exec(s);
  for (const schema::Table& t : schema::tables()) db.exec(schema::createTableSql(t, db.engine()));
  tx.commit();
}

void createIndexes(Db& db) {
  Transaction tx(db);
  for (const schema::Index& i : schema::indexes()) db.exec(schema::createIndexSql(i));
  tx.commit();
}

void seedNewDatabase(Db& db, const QString& administratorPassword) {
  Transaction tx(db);
  db.exec(QStringLiteral(
              "INSERT INTO SMRX(ID, theCK, theJBR, theCGR, theFKC, theTX, theYJ, YJMin, YJMid, "
              "YJMax, theGH, theSM, SMJG) VALUES(1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("0"), QString(), QString(), 1, 0, QStringLiteral("否"), 1, 50, 99, 7, 1,
           SettingsRecord{}.SMJG});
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
  writeNameKeys(db, QStringLiteral("SUser"), uid, QString::fromUtf8(kAdministratorName));
  for (const auto& row : catalogue)
    db.exec(QStringLiteral("INSERT INTO SLevel(UID, MNum) VALUES(?, ?)"), {uid, row.mnum});
  tx.commit();
}

std::unique_ptr<Db> openOrCreateDatabase(const QString& path, const QByteArray& key,
                                         const QString& administratorPassword, bool* created) {
  if (created) *created = false;
  if (QFileInfo::exists(path)) return Db::open(path, key);
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (!makeOwnerOnlyPath(QFileInfo(path).absolutePath()))
    throw DbOpenError(QStringLiteral("无法建立数据文件夹“%1”，请确认其上一级文件夹可以写入。")
                          .arg(QFileInfo(path).absolutePath()),
                      DbOpenError::Reason::ReadOnly);
  const QString temp = path + QStringLiteral(".new");
  QFile::remove(temp);
  try {
    auto db = Db::open(temp, key, Db::Open::CreateIfMissing);
    createSchema(*db);
    seedNewDatabase(*db, administratorPassword);
    // Only its owner may read the new file (the engine makes it as the umask allows); its
    // journals take the same permissions.
    if (!QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner))
      throw DbOpenError(QStringLiteral("无法设置文件的权限。"));
  } catch (const std::exception& e) {
    // The half-made file is of no use to anyone; the message speaks of the file the user knows.
    QFile::remove(temp);
    const QString why = QString::fromUtf8(e.what()).replace(temp, absolute);
    throw DbOpenError(QStringLiteral("无法创建数据库文件“%1”：%2").arg(absolute, why));
  }
  if (!QFile::rename(temp, path)) {
    QFile::remove(temp);
    throw DbOpenError(QStringLiteral("无法创建数据库文件“%1”。").arg(absolute));
  }
  if (created) *created = true;
  return Db::open(path, key);
}

void requireWritable(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (info.exists()) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))  // opens for writing without changing a byte
      throw DbOpenError(
          QStringLiteral("数据库文件“%1”是只读的，本软件不能在其中保存任何内容。\n"
                         "请取消该文件的只读属性，或请管理员给当前用户写入该文件的权限，"
                         "然后重新启动本软件。")
              .arg(info.absoluteFilePath()),
          DbOpenError::Reason::ReadOnly);
  }
  // Every save writes a journal beside the file, and an unfinished save is rolled back from it.
  QTemporaryFile probe(folder + QStringLiteral("/.rongxi-probe-XXXXXX"));
  if (QFileInfo(folder).isDir() && !probe.open())
    throw DbOpenError(
        QStringLiteral("数据库所在的文件夹“%1”不能写入，本软件不能保存任何内容"
                       "（保存时要在该文件夹中建立临时的日志文件）。\n"
                       "请管理员给当前用户写入该文件夹的权限，或把数据文件夹移到可以写入的位置，"
                       "然后重新启动本软件。")
            .arg(folder),
        DbOpenError::Reason::ReadOnly);
}

void requireProgramTables(Db& db) {
  // Tables every layout of this program's database has had, old ones included.
  const QStringList tables = db.tableNames();
  for (const char* t : {"SUser", "SMRX", "SStorage", "UArticle", "UWare"}) {
    if (!tables.contains(QString::fromLatin1(t), Qt::CaseInsensitive))
      throw DbOpenError(
          db.onServer()
              ? QStringLiteral("%1中没有本软件的表。请在设置文件的 [database] 中指定本软件的"
                               "数据库；一个空的数据库在本软件启动时自动建好。")
                    .arg(db.location())
              : QStringLiteral(
                    "无法打开数据库文件“%1”：数据库密码错误，或者该文件不是本软件的数据库。")
                    .arg(QFileInfo(db.file()->path()).absoluteFilePath()),
          DbOpenError::Reason::NotOurs);
  }
}

void lockSchemaBuilding(Db& db) { db.lockName(QStringLiteral("rongxi schema")); }

std::unique_ptr<Db> openServerDatabase(const ServerSettings& settings,
                                       const QString& administratorPassword, Db::Open mode,
                                       bool* created) {
  if (created) *created = false;
  std::unique_ptr<Db> db = ServerDb::connect(settings);
  if (mode == Db::Open::CreateIfMissing && db->tableNames().isEmpty()) {
    Transaction tx(*db);
    // Two programs starting on a new server database at once: one builds it, the other then
    // finds it built.
    lockSchemaBuilding(*db);
    if (db->tableNames().isEmpty()) {
      createSchema(*db);
      seedNewDatabase(*db, administratorPassword);
      if (created) *created = true;
    }
    tx.commit();
  }
  requireProgramTables(*db);
  return db;
}

std::unique_ptr<Db> openInstallationDatabase(const QString& path, Config& config, Db::Open mode,
                                             bool* created) {
  // A mistake in the settings is told at start, not when the first account is made or reset.
  (void)config.initialPassword();
  if (config.engine() == Engine::Server) {
    if (created) *created = false;
    return openServerDatabase(config.serverSettings(), config.initialPassword(), mode, created);
  }
  return openInstallationFile(path, config, mode, created);
}

std::unique_ptr<Db> openInstallationFile(const QString& path, Config& config, Db::Open mode,
                                         bool* created) {
  if (created) *created = false;
  const QByteArray key = config.databaseKey();
  if (!QFileInfo::exists(path) && mode == Db::Open::CreateIfMissing) {
    config.dropNewDatabaseKey();  // nothing was ever keyed with it
    return openOrCreateDatabase(path, key, config.initialPassword(), created);
  }
  requireWritable(path);
  std::unique_ptr<Db> db;
  const QByteArray pending = config.pendingDatabaseKey();
  try {
    db = Db::open(path, key);
    // A key change that stopped before the file was re-keyed: the old key is still the key.
    if (!pending.isEmpty()) config.dropNewDatabaseKey();
  } catch (const DbOpenError& e) {
    if (e.reason() != DbOpenError::Reason::WrongKey || pending.isEmpty()) throw;
    // It stopped after the re-key: the new key opens the file; record it as the key. Should that
    // write fail, the next start finds new_key again and does the same.
    db = Db::open(path, pending);
    config.commitNewDatabaseKey();
  }
  requireProgramTables(*db);
  return db;
}

}  // namespace rx
