// Stands a test's own screen in for a class name for the length of a scope, then puts back
// whatever was registered before (the real screen, or nothing). With it a test can drive the
// frame's menus without building the real screens behind them.
#pragma once

#include <QDialog>
#include <QWidget>

#include "ui/Screens.h"

namespace rx::test {

class ScopedScreen {
 public:
  ScopedScreen(const QString& className, ui::ScreenFactory factory)
      : name_(className), old_(ui::replaceScreen(className, std::move(factory))) {}
  ~ScopedScreen() { ui::replaceScreen(name_, std::move(old_)); }
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

 private:
  QString name_;
  ui::ScreenFactory old_;
};

// A list screen that only counts: how many exist, how often it was refreshed.
class FakeListScreen : public QWidget, public ui::ListScreen {
 public:
  FakeListScreen(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(name);
    ++alive;
  }
  ~FakeListScreen() override { --alive; }
  void refreshList() override { ++refreshed; }

  int refreshed = 0;
  static inline int alive = 0;
};

inline ui::ScreenFactory fakeList(const QString& name) {
  return [name](const ui::ScreenContext&, QWidget* parent) -> QWidget* {
    return new FakeListScreen(name, parent);
  };
}

inline ui::ScreenFactory fakeDialog(const QString& name) {
  return [name](const ui::ScreenContext&, QWidget* parent) -> QWidget* {
    auto* d = new QDialog(parent);
    d->setObjectName(name);
    return d;
  };
}

}  // namespace rx::test
