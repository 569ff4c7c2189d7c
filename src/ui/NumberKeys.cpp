#include "ui/NumberKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rx::ui {

namespace {

class NumberKeyFilter : public QObject {
 public:
  NumberKeyFilter(QObject* parent, bool point) : QObject(parent), point_(point) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, select all) and keys that type nothing pass.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    for (const QChar c : text)
      if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && (!point_ || c != QLatin1Char('.')))
        return true;
    // One point at most: a second one can only make the number unreadable.
    if (text.contains(QLatin1Char('.'))) {
      const auto* box = qobject_cast<const QLineEdit*>(watched);
      if (box && QString(box->text()).remove(box->selectedText()).contains(QLatin1Char('.')))
        return true;
    }
    return false;
  }

 private:
  bool point_;
};

}  // namespace

void acceptOnlyNumberKeys(QLineEdit* box) {
  box->installEventFilter(new NumberKeyFilter(box, true));
}

void acceptOnlyDigitKeys(QLineEdit* box) {
  box->installEventFilter(new NumberKeyFilter(box, false));
}

}  // namespace rx::ui
