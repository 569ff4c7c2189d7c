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

namespace {
// Screen classes live in the program's namespace; callers name them without it.
bool isOfClass(const QWidget* w, const QString& className) {
  for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
    const QString name = QString::fromLatin1(m->className());
    if (name == className || name.endsWith(QStringLiteral("::") + className)) return true;
  }
  return false;
}
}  // namespace

void ScreenContext::refreshOpenList(const QString& className) const {
  QWidget* w = openListScreen ? openListScreen() : nullptr;
  if (!w) return;
  if (!className.isEmpty() && !isOfClass(w, className)) return;
  if (auto* list = dynamic_cast<ListScreen*>(w)) list->refreshList();
}

}  // namespace rx::ui
