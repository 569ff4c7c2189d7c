/*
 * Makes a path unwritable until the guard ends. The constructor saves the permission bits, then
 * either sets the immutable flag (as root) or clears the write bits. The destructor reverses
 * whichever step it took, and only when that step worked.
 */
#include "support/ReadOnly.h"

#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rx::test {

namespace {
bool setImmutable(const QString& path, bool on) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // The flags are read first and only the immutable bit is changed, so the file's other attributes
  // stay as they were.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}
}  // namespace

ReadOnly::ReadOnly(const QString& path) : path_(path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
  mode_ = st.st_mode & 07777;
  if (::geteuid() == 0) {
    immutable_ = setImmutable(path, true);
    ok_ = immutable_;
  } else {
    ok_ = ::chmod(QFile::encodeName(path).constData(), mode_ & ~0222u) == 0;
  }
}

ReadOnly::~ReadOnly() {
  if (!ok_) return;
  if (immutable_)
    setImmutable(path_, false);
  else
    ::chmod(QFile::encodeName(path_).constData(), mode_);
}

}  // namespace rx::test
