#include "ui/ErrorBox.h"

#include "data/Db.h"
#include "ui/Prompt.h"

namespace rx::ui {

void showError(QWidget* parent, const std::exception& e) {
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    QString text = db->message();
    if (!db->sql().isEmpty()) text += QStringLiteral("\n\n") + db->sql();
    Prompt::get().error(parent, text);
  } else if (const auto* open = dynamic_cast<const DbOpenError*>(&e)) {
    Prompt::get().error(parent, open->message());
  } else {
    Prompt::get().error(parent, QString::fromUtf8(e.what()));
  }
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
