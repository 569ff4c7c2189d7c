// Only one copy of the program runs on a machine: a lock file named after "Article" in the
// temporary folder. A lock left by a program that died is taken over.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace rx {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& lockDir = QString());
  // True when this process now holds the lock; false when another running copy holds it.
  bool acquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace rx
