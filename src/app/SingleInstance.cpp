#include "app/SingleInstance.h"

#include <QDir>

namespace rx {

SingleInstance::SingleInstance(const QString& lockDir)
    : lock_(std::make_unique<QLockFile>((lockDir.isEmpty() ? QDir::tempPath() : lockDir) +
                                        QStringLiteral("/Article.lock"))) {
  lock_->setStaleLockTime(0);  // only a dead owner makes the lock stale, never its age
}

bool SingleInstance::acquire() { return lock_->tryLock(0); }

}  // namespace rx
