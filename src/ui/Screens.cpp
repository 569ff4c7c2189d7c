/*
 * Keeps two process-wide tables, one of screen factories by class name and one of sources that
 * name and make classes from data, and answers lookups from them. findScreen and registeredScreens
 * look in the named table first and then ask each source in the order it registered. replaceScreen
 * changes the named table only. The ScreenContext helpers call refreshList on a list screen,
 * checking its class through Qt's meta-object chain.
 */
#include "ui/Screens.h"

#include <QHash>
#include <QWidget>
#include <vector>

namespace rx::ui {

namespace {
// A function-local static, so registrations made from static initialisers in other source files
// find it built, whatever order those files are initialised in.
QHash<QString, ScreenFactory>& registry() {
  static QHash<QString, ScreenFactory> r;
  return r;
}
std::vector<ScreenSource>& sources() {
  static std::vector<ScreenSource> s;
  return s;
}
}  // namespace

bool registerScreenSource(ScreenSource source) {
  sources().push_back(std::move(source));
  return true;
}

bool registerScreen(const char* className, ScreenFactory factory) {
  const QString name = QString::fromLatin1(className);
  if (registry().contains(name)) qFatal("screen class %s is registered twice", className);
  registry().insert(name, std::move(factory));
  return true;
}

ScreenFactory findScreen(const QString& className) {
  if (const auto it = registry().constFind(className); it != registry().constEnd()) return *it;
  // The first source that returns a non-empty factory wins.
  for (const ScreenSource& source : sources())
    if (ScreenFactory f = source.factory(className)) return f;
  return {};
}

QStringList registeredScreens() {
  QStringList names = registry().keys();
  for (const ScreenSource& source : sources()) names += source.names();
  names.removeDuplicates();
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
    // Because the loop walks up the superclasses, a screen also matches the class name of any of
    // its bases.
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
