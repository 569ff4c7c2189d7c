// Named things the frame asks of a screen it has just created, before it shows it. The frame
// knows only the name; the screen that can do it registers the action from its own source file,
// so the frame's code stays the same when that screen arrives. An action nobody registered yet
// does nothing.
//
//   "overdueLoans" — on TfrmYLB_JC: select 超出归还天数 (RadioButton4) and run the query (BitBtn1),
//                    so the loan list stands filled with the overdue loans when first seen.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace rx::ui {

inline constexpr char kOverdueLoans[] = "overdueLoans";

using ScreenAction = std::function<void(QWidget* screen)>;

// Called from a static initialiser in the screen's source file, e.g.
//   static const bool r = rx::ui::registerScreenAction(rx::ui::kOverdueLoans, [](QWidget* w) {
//     if (auto* s = qobject_cast<TfrmYLB_JC*>(w)) s->showOverdue(); });
bool registerScreenAction(const char* name, ScreenAction action);
// Runs the action on the screen; does nothing when no action of that name is registered.
void runScreenAction(const QString& name, QWidget* screen);
// The registered action, or an empty function.
ScreenAction findScreenAction(const QString& name);

}  // namespace rx::ui
