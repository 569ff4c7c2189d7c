// Only one copy of the program runs per person: a lock on the file "Article.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR). That folder and the file belong to the user alone, so two
// people on one machine (a terminal server) each run their own copy and nobody can take or hold
// another's lock. Where no usable runtime folder is set, a folder of the user's own in the
// temporary folder ("rongxi-<uid>", made owner-only) stands in for it. The lock belongs to the
// running process, not to the file: the system lets go of it when the process ends in any way, so
// a file left by a copy that was killed never blocks a start.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace rx {

class SingleInstance {
 public:
  enum class Result {
    Acquired,        // this process now holds the lock
    HeldByOther,     // another running copy of this user holds it
    FolderUnusable,  // no folder of this user's own can hold the lock
  };

  // runtimeDir stands for the user's runtime folder; empty: $XDG_RUNTIME_DIR.
  explicit SingleInstance(const QString& runtimeDir = QString());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Result acquire();
  QString lockFile() const { return file_; }
  QString folder() const { return dir_; }
  // The message for a start that did not get the lock, with what to do.
  QString refusal(Result result) const;

 private:
  QString dir_;
  QString file_;
  int fd_ = -1;                      // the locked file (Unix)
  std::unique_ptr<QLockFile> lock_;  // elsewhere: the lock file that is held
};

}  // namespace rx
