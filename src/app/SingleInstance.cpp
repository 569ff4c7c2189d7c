#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <QLockFile>

namespace rx {

SingleInstance::SingleInstance(const QString& lockDir)
    : dir_(lockDir.isEmpty() ? QDir::tempPath() : QDir::cleanPath(lockDir)) {
  // A temporary folder that does not exist comes back empty: name the one that was asked for.
  if (dir_.isEmpty()) dir_ = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
  file_ = dir_ + QStringLiteral("/Article.lock");
}

bool SingleInstance::folderUsable() const { return !dir_.isEmpty() && QFileInfo(dir_).isDir(); }

#ifdef Q_OS_UNIX

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock; the file stays for the next start
}

SingleInstance::Result SingleInstance::acquire() {
  if (fd_ >= 0) return Result::Acquired;
  if (!folderUsable()) return Result::FolderUnusable;
  const QByteArray name = QFile::encodeName(file_);
  // Everyone may lock the shared file, whoever made it; reading is all a lock needs, so a file
  // left by another user is opened read-only.
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0)
    ::fchmod(fd, 0666);  // fails harmlessly on a file of another user
  else
    fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result::FolderUnusable;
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

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire() {
  if (lock_) return Result::Acquired;
  if (!folderUsable()) return Result::FolderUnusable;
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
               "临时文件夹“%1”不存在或不能写入，无法确认 榕溪物品管理软件 是否已经打开。\n"
               "请检查临时文件夹（环境变量 TMPDIR）的设置，或请管理员给当前用户写入"
               "该文件夹的权限，然后重新启动。")
        .arg(dir_);
  return QStringLiteral("榕溪物品管理软件 已经打开了！");
}

}  // namespace rx
