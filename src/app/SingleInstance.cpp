#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace rx {

namespace {

QString temporaryFolder() {
  // A temporary folder that does not exist comes back empty: name the one that was asked for.
  const QString tmp = QDir::tempPath();
  return tmp.isEmpty() ? QDir::cleanPath(qEnvironmentVariable("TMPDIR")) : tmp;
}

#ifdef Q_OS_UNIX

// A folder only this user can put files into: anyone else who could would be able to plant a
// lock file of their own and hold it.
bool ownFolder(const QString& dir) {
  struct stat st {};
  return !dir.isEmpty() && ::stat(QFile::encodeName(dir).constData(), &st) == 0 &&
         S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString lockFolder(const QString& runtimeDir) {
  const QString runtime =
      QDir::cleanPath(runtimeDir.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : runtimeDir);
  if (ownFolder(runtime)) return runtime;
  const QString tmp = temporaryFolder();
  const QString own = tmp + QStringLiteral("/rongxi-%1").arg(::geteuid());
  const QByteArray name = QFile::encodeName(own);
  if (::mkdir(name.constData(), 0700) != 0 && errno == EEXIST) {
    struct stat st {};
    // Left by an earlier start with a wider mode: the folder is this user's, so narrow it.
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
      ::chmod(name.constData(), 0700);
  }
  return own;
}

#endif

}  // namespace

#ifdef Q_OS_UNIX

SingleInstance::SingleInstance(const QString& runtimeDir) : dir_(lockFolder(runtimeDir)) {
  file_ = dir_ + QStringLiteral("/Article.lock");
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock; the file stays for the next start
}

SingleInstance::Result SingleInstance::acquire() {
  if (fd_ >= 0) return Result::Acquired;
  if (!ownFolder(dir_)) return Result::FolderUnusable;
  const QByteArray name = QFile::encodeName(file_);
  // Reading is all a lock needs: a file left read-only is opened read-only.
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Result::FolderUnusable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return Result::FolderUnusable;
  }
  ::fchmod(fd, 0600);  // nobody else may open it, so nobody else can hold its lock
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::HeldByOther : Result::FolderUnusable;
  }
  fd_ = fd;
  // Who holds it, for a person looking at the folder; the lock itself does not depend on it.
  if (::ftruncate(fd, 0) == 0) {
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, pid.constData(), pid.size());
  }
  return Result::Acquired;
}

#else

SingleInstance::SingleInstance(const QString& runtimeDir) {
  dir_ = QDir::cleanPath(runtimeDir.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                             : runtimeDir);
  if (dir_.isEmpty()) dir_ = temporaryFolder();
  file_ = dir_ + QStringLiteral("/Article.lock");
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire() {
  if (lock_) return Result::Acquired;
  if (dir_.isEmpty() || !QFileInfo(dir_).isDir()) return Result::FolderUnusable;
  auto lock = std::make_unique<QLockFile>(file_);
  lock->setStaleLockTime(0);  // only a dead owner makes the lock stale, never its age
  if (lock->tryLock(0)) {
    lock_ = std::move(lock);
    return Result::Acquired;
  }
  return lock->error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::FolderUnusable;
}

#endif

QString SingleInstance::refusal(Result result) const {
  if (result == Result::FolderUnusable)
    return QStringLiteral(
               "存放锁文件的文件夹“%1”不存在、不能写入或不只属于当前用户，无法确认 "
               "榕溪物品管理软件 是否已经打开。\n"
               "请检查用户的运行文件夹（环境变量 XDG_RUNTIME_DIR）和临时文件夹（环境变量 "
               "TMPDIR）的设置，或请管理员处理该文件夹，然后重新启动。")
        .arg(dir_);
  return QStringLiteral("榕溪物品管理软件 已经打开了！");
}

}  // namespace rx
