#include "ui/ErrorBox.h"

#include "data/Error.h"
#include "ui/Prompt.h"

namespace rx::ui {

void showError(QWidget* parent, const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  if (!error) {
    Prompt::get().error(parent, QString::fromUtf8(e.what()));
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
