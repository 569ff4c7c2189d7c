// What the clerk sees while a statement waits for another program's write to finish: a busy
// cursor at once, and after a moment a small window saying that another program is writing and
// how long the wait has lasted, so a long wait never looks like a frozen program (or, when a
// server has not answered for longer than any lock wait lasts, that the server has not answered
// yet). Both go when the wait ends. Installed on the program's connections as their busy watcher.
#pragma once

#include <QPointer>

#include "data/Db.h"

class QLabel;

namespace rx::ui {

class BusyNotice {
 public:
  // The window shows once a wait has lasted noticeAfterMs.
  explicit BusyNotice(int noticeAfterMs = 800);
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

  // The watcher to give a connection (or every new connection); it refers to this object.
  Db::BusyWatcher watcher();

  // How often the window was shown, and its text the last time (for tests).
  int timesShown() const { return shown_; }
  QString lastText() const { return lastText_; }
  bool waiting() const { return cursor_; }

  // The message of a wait that gave up, for the error box.
  static QString gaveUpMessage();

 private:
  void waitingFor(int waitedMs, bool noAnswer);
  void ended();

  int noticeAfterMs_;
  bool cursor_ = false;
  bool visible_ = false;
  int shown_ = 0;
  int lastSecond_ = -1;
  bool lastNoAnswer_ = false;
  QString lastText_;
  QPointer<QLabel> window_;
};

}  // namespace rx::ui
