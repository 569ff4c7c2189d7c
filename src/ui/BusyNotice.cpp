/*
 * Turns a connection's busy callbacks into feedback for the clerk. waitingFor is called repeatedly
 * while a statement waits: it sets the wait cursor on the first call. Once the threshold passes,
 * it creates the label if needed, shows it centred, and refreshes its text each second. ended
 * undoes both and resets the per-wait state, so the next wait starts fresh.
 */
#include "ui/BusyNotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace rx::ui {

BusyNotice::BusyNotice(int noticeAfterMs) : noticeAfterMs_(noticeAfterMs) {}

BusyNotice::~BusyNotice() {
  // Pops any override cursor still pushed, so it does not outlive this object. The lambdas from
  // watcher() capture this, so they must not be called after destruction.
  ended();
  delete window_;
}

Db::BusyWatcher BusyNotice::watcher() {
  return Db::BusyWatcher{[this](int waitedMs) { waitingFor(waitedMs, false); }, [this] { ended(); },
                         [this](int waitedMs) { waitingFor(waitedMs, true); }};
}

QString BusyNotice::gaveUpMessage() {
  return QStringLiteral(
      "另一个程序正在写入数据库，等了很久仍未写完，这次没有保存任何内容。\n"
      "录入的内容都还在屏幕上，请稍后再保存一次。");
}

void BusyNotice::waitingFor(int waitedMs, bool noAnswer) {
  if (!cursor_) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_ = true;
  }
  if (waitedMs < noticeAfterMs_) return;
  const int second = waitedMs / 1000;
  // The text changes once a second, and once when the wait has outlasted every lock wait.
  if (visible_ && second == lastSecond_ && noAnswer == lastNoAnswer_) return;
  // ended resets lastSecond_ to -1, so the first call of a new wait always gets past the check
  // above.
  lastSecond_ = second;
  lastNoAnswer_ = noAnswer;
  if (!window_) {
    window_ = new QLabel;
    window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setObjectName(QStringLiteral("BusyNotice"));
    window_->setFrameShape(QFrame::Box);
    window_->setMargin(16);
    window_->setAlignment(Qt::AlignCenter);
  }
  lastText_ = (noAnswer ? QStringLiteral("数据库服务器还没有回答，请稍候……\n已等待 %1 秒")
                        : QStringLiteral("另一个程序正在写入数据库，请稍候……\n已等待 %1 秒"))
                  .arg(std::max(1, second));
  window_->setText(lastText_);
  if (!visible_) {
    ++shown_;
    visible_ = true;
    window_->adjustSize();
    const QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen()
                                   ? QGuiApplication::primaryScreen()->availableGeometry()
                                   : QRect(0, 0, 800, 600));
    // Centres on the active window, or on the primary screen's free area, or on a fixed 800×600
    // area when there is no screen.
    window_->move(area.center() - window_->rect().center());
    window_->show();
  }
  // Only painting: the clerk's keys and clicks wait until the statement is done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyNotice::ended() {
  if (cursor_) {
    QGuiApplication::restoreOverrideCursor();
    cursor_ = false;
  }
  if (visible_ && window_) window_->hide();
  visible_ = false;
  lastSecond_ = -1;
}

}  // namespace rx::ui
