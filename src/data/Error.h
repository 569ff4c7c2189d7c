// The one base of every failure the program reports to the clerk: a clear message in Chinese and,
// where it helps, details below it (the statement the engine refused). The application's error box
// shows any Error the same way; commands that throw have already rolled back their transaction.
#pragma once

#include <QString>
#include <stdexcept>

namespace rx {

class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message, const QString& details = QString())
      : std::runtime_error(
            (details.isEmpty() ? message : message + QStringLiteral("\n") + details).toStdString()),
        message_(message),
        details_(details) {}

  const QString& message() const { return message_; }
  // Shown under the message; empty for most errors.
  const QString& details() const { return details_; }

 private:
  QString message_;
  QString details_;
};

// What the clerk reads when memory ran out (std::bad_alloc): the command stopped, and what it was
// writing was rolled back as for any other failure.
inline QString outOfMemoryMessage() {
  return QStringLiteral(
      "内存不足，操作没有完成，没有保存任何内容。\n"
      "请关闭其他程序，或者选用较小的文件，然后再试一次。");
}

}  // namespace rx
