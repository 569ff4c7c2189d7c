#include "ui/Keyboard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace rx::ui {

bool isEnterKey(const QKeyEvent& key) {
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  return enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* mnemonicButton(const QKeyEvent& key, const QList<QAbstractButton*>& buttons) {
  if (key.modifiers() != Qt::AltModifier) return nullptr;
  const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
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
  return box && box->isEnabled() && box->isVisible() && (box->focusPolicy() & Qt::TabFocus);
}

bool focusNextInOrder(const QWidget* from, const QList<QWidget*>& order) {
  const qsizetype at = order.indexOf(const_cast<QWidget*>(from));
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
    if (!focusNextInOrder(from, order_)) then_->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QList<QWidget*> order_;
  QWidget* then_;
};

}  // namespace

void enterMovesThrough(const QList<QWidget*>& order, QWidget* then) {
  auto* filter = new EnterOrder(order, then);
  for (QWidget* w : order) w->installEventFilter(filter);
}

void focusNextBox(QWidget* box) {
  for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
    if (box->window() != w->window()) continue;
    if (canTakeFocus(w)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

}  // namespace rx::ui
