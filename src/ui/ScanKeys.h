// Tells a bar-code scanner from a clerk at the keyboard. A scanner is a keyboard that types a
// whole code and Enter within a few milliseconds per character; a clerk takes far longer. So a
// text counts as scanned when every one of its characters was typed just now, in one run without
// editing keys, and the run from its first character to Enter took no more than the set time per
// character. What was typed by hand keeps its usual meaning (a search, a finder).
#pragma once

#include <QChar>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

namespace rx::ui {

class ScanKeys {
 public:
  // Milliseconds on a steady clock. Tests put a clock of their own in place.
  using Clock = std::function<qint64()>;
  static Clock& clock() {
    static Clock c = [] {
      static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
      }();
      return started.elapsed();
    };
    return c;
  }

  // Scanning off: nothing counts as scanned. msPerKey below 1 counts as 1.
  void setPace(bool on, int msPerKey) {
    on_ = on;
    msPerKey_ = msPerKey < 1 ? 1 : msPerKey;
  }
  bool on() const { return on_; }

  // A printable character typed into the box watched.
  void typed() { times_.push_back(clock()()); }
  // Any other key (Backspace, arrows), or the cursor went elsewhere: the run starts again.
  void reset() { times_.clear(); }

  // At Enter: whether the box's text ends in the last run of keys, typed at a scanner's pace.
  // A quantity prefix ("12*" before the code) may have been typed by hand before the scan.
  bool scanned(const QString& text) const {
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    const auto n = static_cast<std::size_t>(star > 0 ? text.size() - star - 1 : text.size());
    if (!on_ || n == 0 || times_.size() < n) return false;
    return clock()() - times_[times_.size() - n] <= static_cast<qint64>(msPerKey_) * qint64(n);
  }

 private:
  bool on_ = true;
  int msPerKey_ = 50;
  std::vector<qint64> times_;
};

}  // namespace rx::ui
