// Keyboard and mouse input for screen tests, delivered the way the window system delivers it: to
// the widget that has the focus (an open cell editor, a box), press then release.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace rx::test {

inline int keyFor(QChar c) {
  if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return Qt::Key_A + (c.unicode() - 'a');
  if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return Qt::Key_A + (c.unicode() - 'A');
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
  if (c == QLatin1Char('.')) return Qt::Key_Period;
  if (c == QLatin1Char(' ')) return Qt::Key_Space;
  return 0;  // other characters arrive as text only, as from an input method
}

// Where typing goes: the focus widget when the test's window has it, else the given widget.
inline QWidget* target(QWidget* fallback) {
  QWidget* f = QApplication::focusWidget();
  return f && fallback && fallback->window() == f->window() ? f : fallback;
}

inline void press(QWidget* w, int key, const QString& text = {},
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target(w), &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target(w), &up);
}

inline void type(QWidget* w, const QString& text) {
  for (const QChar c : text) press(w, keyFor(c), QString(c));
}

inline void enter(QWidget* w) { press(w, Qt::Key_Return, QStringLiteral("\r")); }
inline void backspace(QWidget* w) { press(w, Qt::Key_Backspace, QStringLiteral("\b")); }

}  // namespace rx::test

// Qt's own entry into its shortcut machinery (menu bar letters, button accelerators, QShortcut),
// the one its test library uses; true when a shortcut took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace rx::test {

// Alt+letter as the window system delivers it: shortcuts (accelerators of the menu bar and of
// buttons) first, the focus widget only when no shortcut took the key. The test's window must be
// the active one.
inline void alt(QWidget* w, int key) {
  QWidget* t = target(w);
  if (qt_sendShortcutOverrideEvent(t, 0, key, Qt::AltModifier, QString(), false, 1)) return;
  QKeyEvent down(QEvent::KeyPress, key, Qt::AltModifier);
  QApplication::sendEvent(t, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::AltModifier);
  QApplication::sendEvent(t, &up);
}
inline void escape(QWidget* w) { press(w, Qt::Key_Escape, QString(QChar(27))); }

inline void doubleClick(QWidget* w, QPoint at) {
  const QPointF p(at);
  const QPointF g(w->mapToGlobal(at));
  QMouseEvent pressEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
  QApplication::sendEvent(w, &pressEvent);
  QMouseEvent releaseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
  QApplication::sendEvent(w, &releaseEvent);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
}

}  // namespace rx::test

namespace rx::test {

inline void click(QWidget* w, QPoint at) {
  const QPointF p(at);
  const QPointF g(w->mapToGlobal(at));
  QMouseEvent pressEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
  QApplication::sendEvent(w, &pressEvent);
  QMouseEvent releaseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
  QApplication::sendEvent(w, &releaseEvent);
}

}  // namespace rx::test
