#include "ui/TextColour.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "data/Contrast.h"

namespace rx::ui {

namespace {

void apply(QWidget* w, const QColor& wanted) {
  // Only the text colour is ever set here: the background is still the theme's.
  const QColor c = contrasting(wanted, w->palette().color(w->backgroundRole()));
  QPalette p = w->palette();
  if (p.color(QPalette::Active, w->foregroundRole()) == c &&
      p.color(QPalette::Inactive, w->foregroundRole()) == c)
    return;
  p.setColor(QPalette::Active, w->foregroundRole(), c);
  p.setColor(QPalette::Inactive, w->foregroundRole(), c);
  w->setPalette(p);
}

// Applies the colour again when the theme changes: the new palette reaches the widget from its
// window (or, for a window, from the application).
class Recolour : public QObject {
 public:
  Recolour(QWidget* w, const QColor& wanted) : QObject(w), wanted_(wanted) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::PaletteChange ||
         event->type() == QEvent::ApplicationPaletteChange) &&
        !applying_) {
      applying_ = true;  // the colour set here is a palette change of its own
      apply(static_cast<QWidget*>(watched), wanted_);
      applying_ = false;
    }
    return false;
  }

 private:
  QColor wanted_;
  bool applying_ = false;
};

}  // namespace

void setTextColour(QWidget* widget, const QColor& wanted) {
  apply(widget, wanted);
  widget->installEventFilter(new Recolour(widget, wanted));
}

}  // namespace rx::ui
