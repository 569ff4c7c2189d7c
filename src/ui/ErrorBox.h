// One place where failures reach the user: the message of an rx::Error (database, input and stock
// errors alike) with its details, such as the statement the engine refused, in the application's
// error box. A command that throws has already rolled back its transaction.
#pragma once

#include <QApplication>
#include <exception>
#include <utility>

class QWidget;

namespace rx::ui {

void showError(QWidget* parent, const std::exception& e);

// Runs a handler and shows any failure in the error box; false when it failed.
template <class F>
bool guarded(QWidget* parent, F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (const std::exception& e) {
    showError(parent, e);
    return false;
  }
}

// The application object: an exception that escapes an event handler ends in the error box
// instead of ending the program.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace rx::ui
