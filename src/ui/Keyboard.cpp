/*
 * Collects the key rules shared by screens as helpers and event filters. Each filter is a QObject
 * parented to the widget or application it serves, so it is deleted with it. A filter returns true
 * to swallow a key and false to pass it on. EnterOrder and focusNextInOrder walk an explicit list,
 * focusNextBox walks Qt's focus chain, EnterCommand runs a command and MenuKey pops up a menu.
 * EnterKeys, on the application, clicks the focused push or tool button.
 */
#include "ui/Keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace rx::ui {

bool isEnterKey(const QKeyEvent& key) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  // The keypad modifier is stripped, so keypad Enter counts; Shift+Enter and Ctrl+Enter do not.
  return enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isMenuKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

QAbstractButton* mnemonicButton(const QKeyEvent& key, const QList<QAbstractButton*>& buttons) {
  // Only Alt by itself counts: Alt+Shift+S matches no button.
  if (key.modifiers() != Qt::AltModifier) return nullptr;
  // Example: a button titled "保存(&S)" has the mnemonic Alt+S, which equals Alt held with Key_S.
  const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
  // Null, hidden and disabled buttons are skipped, and the first match in list order wins.
  for (QAbstractButton* b : buttons)
    if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed)
      return b;
  return nullptr;
}

QAbstractButton* mnemonicButton(const QKeyEvent& key, const QWidget* root) {
  if (!root || key.modifiers() != Qt::AltModifier) return nullptr;
  return mnemonicButton(key, root->findChildren<QAbstractButton*>());
}

bool canTakeFocus(const QWidget* box) {
  // TabFocus and StrongFocus pass; ClickFocus and NoFocus fail.
  return box && box->isEnabled() && box->isVisible() && (box->focusPolicy() & Qt::TabFocus);
}

void setTabChain(const QList<QWidget*>& order) {
  // Links each neighbouring pair; a list of fewer than two does nothing.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool focusNextInOrder(const QWidget* from, const QList<QWidget*>& order) {
  // When from is not in the list, at is -1, the loop never runs and the result is false.
  const qsizetype at = order.indexOf(const_cast<QWidget*>(from));
  // The search only looks after from and does not wrap around to the start.
  for (qsizetype i = at + 1; at >= 0 && i < order.size(); ++i) {
    QWidget* w = order[i];
    if (!canTakeFocus(w)) continue;
    w->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    return true;
  }
  return false;
}

namespace {

class EnterOrder : public QObject {
 public:
  EnterOrder(const QList<QWidget*>& order, QWidget* then)
      : QObject(then), order_(order), then_(then) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnterKey(*static_cast<QKeyEvent*>(event)))
      return false;
    auto* from = static_cast<QWidget*>(watched);
    // From the last box, or when no later box can take the focus, the focus goes to then.
    if (!focusNextInOrder(from, order_)) then_->setFocus(Qt::TabFocusReason);
    // Enter is always swallowed here, so a default button never receives it from these boxes.
    return true;
  }

 private:
  QList<QWidget*> order_;
  QWidget* then_;
};

class EnterCommand : public QObject {
 public:
  EnterCommand(QWidget* box, std::function<void()> command)
      : QObject(box), command_(std::move(command)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnterKey(*static_cast<QKeyEvent*>(event)))
      return false;
    command_();
    return true;
  }

 private:
  std::function<void()> command_;
};

class MenuKey : public QObject {
 public:
  MenuKey(QAbstractItemView* view, QMenu* menu) : QObject(view), view_(view), menu_(menu) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isMenuKey(*static_cast<QKeyEvent*>(event)))
      return false;
    // The menu is held by QPointer: once it is deleted, the key is still swallowed but nothing
    // pops up.
    if (menu_) popUpAtCurrent(view_, menu_);
    return true;
  }

 private:
  QAbstractItemView* view_;
  QPointer<QMenu> menu_;
};

// Sees every key press before the widget's own filters, so that a screen which walks its boxes
// with Enter still has Enter press the button the walk ends on.
class EnterKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnterKey(*static_cast<QKeyEvent*>(event)))
      return false;
    // Under some desktop themes Enter presses buttons, and a group box then takes an Enter that
    // its boxes pass on, even without a tick box of its own: the dialog's default button would
    // never see it. It goes on to the box's parent, as under every other theme.
    if (auto* group = qobject_cast<QGroupBox*>(watched); group && !group->isCheckable()) {
      // Returning true skips the group box's own handling; because the event stays ignored, Qt's
      // key delivery passes it on to the parent.
      event->ignore();
      return true;
    }
    // Key presses that propagate to parents pass this filter too; only the widget with the focus
    // is acted on.
    if (watched != QApplication::focusWidget()) return false;
    // Push and tool buttons only: Enter on a tick box or a choice moves on, as in every form.
    auto* b = qobject_cast<QAbstractButton*>(watched);
    // Enter on a disabled button goes on as usual.
    if (!b || !(b->inherits("QPushButton") || b->inherits("QToolButton")) || !b->isEnabled())
      return false;
    b->click();
    return true;
  }
};

}  // namespace

void popUpAtCurrent(QAbstractItemView* view, QMenu* menu) {
  const QModelIndex i = view->currentIndex();
  // With no current index the rect is invalid, so the menu opens at the viewport's top-left
  // corner.
  const QRect r = i.isValid() ? view->visualRect(i) : QRect();
  menu->popup(view->viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(0, 0)));
}

void menuKeyPopsUp(QAbstractItemView* view, QMenu* menu) {
  view->installEventFilter(new MenuKey(view, menu));
}

void enterPressesFocusedButtons(QApplication& app) { app.installEventFilter(new EnterKeys(&app)); }

void enterMovesThrough(const QList<QWidget*>& order, QWidget* then) {
  auto* filter = new EnterOrder(order, then);
  // One filter serves all the boxes and tells them apart by the watched object.
  for (QWidget* w : order) w->installEventFilter(filter);
}

void enterRuns(QWidget* box, std::function<void()> command) {
  box->installEventFilter(new EnterCommand(box, std::move(command)));
}

void focusNextBox(QWidget* box) {
  // Goes round the whole focus chain at most once, ending when it is back at the box; if nothing
  // can take the focus, it stays where it is.
  for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
    // Widgets of other windows in the chain are passed over.
    if (box->window() != w->window()) continue;
    if (canTakeFocus(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

}  // namespace rx::ui
