/*
 * Keeps one name-to-action table, built on first use so that static initialisers in other files
 * can register into it in any order.
 */
#include "ui/ScreenActions.h"

#include <QHash>

namespace rx::ui {

namespace {
QHash<QString, ScreenAction>& actions() {
  static QHash<QString, ScreenAction> a;
  return a;
}
}  // namespace

bool registerScreenAction(const char* name, ScreenAction action) {
  // Inserting replaces any earlier action of that name.
  actions().insert(QString::fromLatin1(name), std::move(action));
  return true;
}

void runScreenAction(const QString& name, QWidget* screen) {
  const ScreenAction a = actions().value(name);
  if (a && screen) a(screen);
}

ScreenAction findScreenAction(const QString& name) { return actions().value(name); }

}  // namespace rx::ui
