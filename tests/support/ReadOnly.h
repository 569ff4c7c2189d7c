// Makes a file or folder unwritable for this process and the programs it starts, for as long as
// the guard lives. A normal user loses the write permission; root, whom permissions do not stop,
// gets the immutable attribute instead (as on a read-only medium). ok() is false where neither
// works (the test then skips).
#pragma once

#include <QString>

namespace rx::test {

class ReadOnly {
 public:
  explicit ReadOnly(const QString& path);
  ~ReadOnly();
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  bool ok() const { return ok_; }

 private:
  QString path_;
  bool ok_ = false;
  bool immutable_ = false;
  unsigned mode_ = 0;
};

}  // namespace rx::test
