#include "ui/Screens.h"

#include <QHash>
#include <QWidget>

namespace rx::ui {

namespace {
QHash<QString, ScreenFactory>& registry() {
  static QHash<QString, ScreenFactory> r;
  return r;
}
}  // namespace

bool registerScreen(const char* className, ScreenFactory factory) {
  registry().insert(QString::fromLatin1(className), std::move(factory));
  return true;
}

ScreenFactory findScreen(const QString& className) { return registry().value(className); }

void ScreenContext::refreshOpenList(const QString& className) const {
  QWidget* w = openListScreen ? openListScreen() : nullptr;
  if (!w) return;
  if (!className.isEmpty() && w->metaObject()->className() != className &&
      !w->inherits(className.toLatin1().constData()))
    return;
  if (auto* list = dynamic_cast<ListScreen*>(w)) list->refreshList();
}

}  // namespace rx::ui
