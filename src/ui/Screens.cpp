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
  const QString name = QString::fromLatin1(className);
  if (registry().contains(name)) qFatal("screen class %s is registered twice", className);
  registry().insert(name, std::move(factory));
  return true;
}

ScreenFactory findScreen(const QString& className) { return registry().value(className); }

QStringList registeredScreens() {
  QStringList names = registry().keys();
  names.sort();
  return names;
}

ScreenFactory replaceScreen(const QString& className, ScreenFactory factory) {
  ScreenFactory old = registry().take(className);
  if (factory) registry().insert(className, std::move(factory));
  return old;
}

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

bool ScreenContext::refreshCaller() const {
  auto* list = dynamic_cast<ListScreen*>(intent.caller.data());
  if (!list) return false;
  list->refreshList();
  return true;
}

}  // namespace rx::ui
