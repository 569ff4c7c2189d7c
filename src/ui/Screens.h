// How the frame finds and opens screens without knowing them: every screen class registers a
// factory under its class name (the names the main menu table uses), and screens reach the frame
// only through ScreenContext.
#pragma once

#include <QString>
#include <functional>

#include "data/Session.h"

class QWidget;

namespace rx::ui {

// A list screen that other dialogs refresh after they change its data (threshold, quantity
// correction, article information and pinyin dialogs).
class ListScreen {
 public:
  virtual ~ListScreen() = default;
  // Re-reads the list, keeping the current row where it can.
  virtual void refreshList() = 0;
};

struct ScreenContext {
  Session* session = nullptr;
  // The frame (parent of child screens and owner of modal ones).
  QWidget* frame = nullptr;
  // The list screen open in the frame, or nullptr.
  std::function<QWidget*()> openListScreen = [] { return static_cast<QWidget*>(nullptr); };
  // Opens another screen by class name, as the menu would (used by buttons that open screens).
  std::function<void(const QString&)> openScreen = [](const QString&) {};

  Session& s() const { return *session; }
  // Refreshes the open list screen when it is of the given class (any class when empty).
  void refreshOpenList(const QString& className = QString()) const;
};

using ScreenFactory = std::function<QWidget*(const ScreenContext&, QWidget* parent)>;

// Called from a static initialiser in the screen's own source file (see RX_REGISTER_SCREEN).
bool registerScreen(const char* className, ScreenFactory factory);
// The factory of a class, or an empty function when the class is not built yet.
ScreenFactory findScreen(const QString& className);

}  // namespace rx::ui

// Registers a screen class whose constructor is (const ScreenContext&, QWidget* parent).
#define RX_REGISTER_SCREEN(Class)                                                     \
  static const bool rxRegistered_##Class = ::rx::ui::registerScreen(                  \
      #Class, [](const ::rx::ui::ScreenContext& c, QWidget* p) -> QWidget* {          \
        return new Class(c, p);                                                       \
      })
