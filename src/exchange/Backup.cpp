#include "exchange/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/Database.h"
#include "data/SchemaUpgrade.h"

namespace rx::exchange {

namespace {

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString renameOver(const QString& from, const QString& to) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                          std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
  return ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
}

// Opens a database file with the key and proves it whole and ours; throws Error with the reason
// in the clerk's words.
std::unique_ptr<Db> openChecked(const QString& path, const QByteArray& key) {
  std::unique_ptr<Db> db;
  try {
    db = Db::open(path, key);
    requireProgramTables(*db);
  } catch (const DbOpenError& e) {
    if (e.reason() == DbOpenError::Reason::WrongKey || e.reason() == DbOpenError::Reason::NotOurs)
      throw Error(QStringLiteral("该文件不是本软件的数据库，或者它的数据库密码与当前数据库不同。"));
    throw Error(QStringLiteral("该文件已损坏，无法读取。\n") + e.message());
  }
  // Every page is read and its checksum verified: a truncated or damaged copy fails here.
  QString verdict;
  try {
    const ResultSet rs = db->query(QStringLiteral("PRAGMA integrity_check"));
    verdict = rs.empty() ? QString() : rs.text(0, rs.columns.value(0));
  } catch (const DbError& e) {
    verdict = e.message();
  }
  if (verdict != QStringLiteral("ok"))
    throw Error(QStringLiteral("该文件已损坏（%1）。").arg(verdict));
  return db;
}

}  // namespace

QString backupRefusal(const Db& live) {
  if (!live.onServer()) return {};
  return QStringLiteral(
      "网络版的数据保存在数据库服务器上，本软件的数据备份和数据恢复只用于单机版的数据库文件。\n"
      "服务器上的数据库由服务器管理员用服务器自己的工具备份和恢复（例如 pg_dump 和 "
      "pg_restore）。");
}

QString backupPath(const QString& folder, const QString& loginDate) {
  const QString file =
      QDir::fromNativeSeparators(folder) + QStringLiteral("/") + loginDate + QStringLiteral(".edb");
  return QDir::toNativeSeparators(QDir::cleanPath(file));
}

void backupDatabase(Db& live, const QString& target) {
  if (const QString why = backupRefusal(live); !why.isEmpty()) throw Error(why);
  const QByteArray& key = live.key();
  const QString path = QDir::fromNativeSeparators(target);
  if (sameFile(path, live.path()))
    throw Error(QStringLiteral("备份文件不能是正在使用的数据库文件本身。"));
  if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
    throw Error(QStringLiteral("文件夹“%1”不存在。").arg(QFileInfo(target).absolutePath()));
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);
  try {
    live.backupTo(part, key);
    openChecked(part, key);
  } catch (const Error& e) {
    QFile::remove(part);
    // The clerk knows the file he chose, not the temporary name it was written under.
    throw Error(QString(e.message()).replace(part, target));
  }
  if (const QString why = renameOver(part, path); !why.isEmpty()) {
    QFile::remove(part);
    throw Error(QStringLiteral("无法写入“%1”：%2").arg(target, why));
  }
}

void restoreDatabase(Db& live, const QString& chosen) {
  if (const QString why = backupRefusal(live); !why.isEmpty()) throw Error(why);
  const QByteArray key = live.key();
  const QString path = QDir::fromNativeSeparators(chosen);
  if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("文件“%1”不存在。").arg(chosen));
  if (sameFile(path, live.path()))
    throw Error(QStringLiteral("所选文件就是正在使用的数据库文件。"));
  const QString staged = live.path() + QStringLiteral(".restore");
  QFile::remove(staged);
  if (!QFile::copy(path, staged)) {
    QFile::remove(staged);
    throw Error(QStringLiteral("无法复制所选文件到数据文件夹。"));
  }
  // The copy takes the live file's permissions, not those of the backup (which may be read-only).
  QFile::setPermissions(staged, QFileInfo(live.path()).permissions());
  try {
    {
      std::unique_ptr<Db> candidate = openChecked(staged, key);
      SchemaUpgrade upgrade(*candidate);
      upgrade.myUpdate();
      upgrade.UpMenu();
    }  // closed before it is moved: no statement or journal of it stays open
    live.replaceFile(staged);
  } catch (const Error& e) {
    QFile::remove(staged);
    // The clerk knows the file he chose, not the copy that was checked in its place.
    throw Error(QString(e.message()).replace(staged, chosen));
  }
}

}  // namespace rx::exchange
