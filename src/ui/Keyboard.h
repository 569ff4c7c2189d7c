// The keyboard of every screen, written once: which command an Alt+letter means, what Enter does
// in a box, and where the focus goes next. Clerks work without a mouse, so the frame, the
// maintenance screens, the entry screens and the person boxes all answer these keys the same way.
#pragma once

#include <QList>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QApplication;
class QMenu;
class QKeyEvent;
class QWidget;

namespace rx::ui {

// Return or the keypad's Enter, with no modifier but the keypad's own.
bool isEnterKey(const QKeyEvent& key);

// The menu key or Shift+F10: a list's context menu from the keyboard.
bool isMenuKey(const QKeyEvent& key);
// The menu at the view's current cell (its top left corner when there is none).
void popUpAtCurrent(QAbstractItemView* view, QMenu* menu);
// The menu key and Shift+F10 on the view pop the menu up at its current cell.
void menuKeyPopsUp(QAbstractItemView* view, QMenu* menu);

// Enter on a focused push or tool button presses it, in every window: outside dialogs Qt leaves
// that to the mouse and Space. Enter in a box of a group box reaches the dialog's default button
// whatever the desktop theme. Installed once on the application.
void enterPressesFocusedButtons(QApplication& app);

// The visible, enabled button among these whose mnemonic (the letter after &) is the Alt+letter
// pressed; nullptr for any other key.
QAbstractButton* mnemonicButton(const QKeyEvent& key, const QList<QAbstractButton*>& buttons);
// The same among every button under a widget.
QAbstractButton* mnemonicButton(const QKeyEvent& key, const QWidget* root);

// Whether the focus may rest on a box now: enabled, shown and taking the Tab key.
bool canTakeFocus(const QWidget* box);

// Enter-to-next along an explicit order of boxes (drop-down lists included): focuses the first
// box after `from` that can take the focus, selecting a line edit's text so typing replaces it.
// False when none follows, so the caller can go on to its command.
bool focusNextInOrder(const QWidget* from, const QList<QWidget*>& order);
// Tab walks these boxes in this order.
void setTabChain(const QList<QWidget*>& order);

// Enter in each of these boxes moves to the next one that can take the focus, and from the last to
// `then` (the dialog's save button), where Enter runs it. For dialogs whose save cannot be taken
// back (the settings dialogs end the program): a default button would save from the first box.
void enterMovesThrough(const QList<QWidget*>& order, QWidget* then);

// Enter in the box runs the command and goes no further: a dialog's default button is not
// pressed as well.
void enterRuns(QWidget* box, std::function<void()> command);

// Enter-to-next along the window's focus chain, as Tab would move.
void focusNextBox(QWidget* box);

}  // namespace rx::ui
