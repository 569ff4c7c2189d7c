#include "ui/ErrorBox.h"

#include <new>

#include "data/Db.h"
#include "data/Error.h"
#include "ui/BusyNotice.h"
#include "ui/Prompt.h"

namespace rx::ui {

void showError(QWidget* parent, const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) {
    Prompt::get().error(parent, outOfMemoryMessage());
    return;
  }
  const auto* error = dynamic_cast<const Error*>(&e);
  if (!error) {
    Prompt::get().error(parent, QString::fromUtf8(e.what()));
    return;
  }
  // A wait for another program's write that gave up: the command rolled back, and the engine's
  // "database is locked" with a statement would tell the clerk nothing of what to do.
  if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->isBusy()) {
    Prompt::get().error(parent, BusyNotice::gaveUpMessage());
    return;
  }
  QString text = error->message();
  if (!error->details().isEmpty()) text += QStringLiteral("\n\n") + error->details();
  Prompt::get().error(parent, text);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    showError(nullptr, e);
  }
  return false;
}

}  // namespace rx::ui
