// Only one copy of the program runs on a machine: a lock on the file "Article.lock" in the
// temporary folder. The lock belongs to the running process, not to the file: the system lets go
// of it when the process ends in any way, so a file left by a copy that was killed (even one run
// by another user, whose file this user may not remove) never blocks a start.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace rx {

class SingleInstance {
 public:
  enum class Result {
    Acquired,        // this process now holds the lock
    HeldByOther,     // another running copy holds it
    FolderUnusable,  // the temporary folder is missing or cannot be written
  };

  explicit SingleInstance(const QString& lockDir = QString());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Result acquire();
  QString lockFile() const { return file_; }
  QString folder() const { return dir_; }
  // The message for a start that did not get the lock, with what to do.
  QString refusal(Result result) const;

 private:
  bool folderUsable() const;

  QString dir_;
  QString file_;
  int fd_ = -1;                      // the locked file (Unix)
  std::unique_ptr<QLockFile> lock_;  // elsewhere: the lock file that is held
};

}  // namespace rx
