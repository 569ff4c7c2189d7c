// How the frame finds and opens screens without knowing them: every screen class registers a
// factory under its class name (the names the main menu table uses, which also holds each menu
// screen's caption), and screens reach the frame only through ScreenContext. A screen is opened by
// class name with a small typed intent that says what it is opened for.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "data/ArticleCondition.h"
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

// What a screen opened by another one is to work on, beyond an article: a struct of the opened
// screen's own (declared beside it, e.g. the line a quantity correction changes) deriving from
// this, which the screen's factory reads back with ScreenIntent::details<T>().
struct IntentDetails {
  virtual ~IntentDetails() = default;
};

// What a screen is opened for, beyond its class. Empty for a screen opened from the menu.
struct ScreenIntent {
  // A request number to take over into the new document (the request register opening an entry
  // screen).
  QString sourceRequest;
  // The article the screen is about (pictures, attached file, movement records, article dialogs
  // opened from the stock list or a query); 0 for none.
  qint64 articleId = 0;
  // The screen that asked, refreshed by ScreenContext::refreshCaller after a save.
  QPointer<QWidget> caller;
  // The loan list stands filtered to the loans past their return days and filled before it is
  // first seen (the reminder at start).
  bool overdueLoans = false;
  // The articles a page of them shows (the thumbnail page of a query's rows); none: all articles.
  std::optional<ArticleCondition> articles;
  // The opened screen's own details; null when it needs none.
  std::shared_ptr<const IntentDetails> detail;
  // The details as the type the opened screen expects, or null.
  template <typename T>
  const T* details() const {
    return dynamic_cast<const T*>(detail.get());
  }
};

struct ScreenContext {
  Session* session = nullptr;
  // The frame (parent of child screens and owner of modal ones).
  QWidget* frame = nullptr;
  // The list screen open in the frame, or nullptr.
  std::function<QWidget*()> openListScreen = [] { return static_cast<QWidget*>(nullptr); };
  // Opens another screen by class name with an intent (the frame's openScreen).
  std::function<void(const QString&, const ScreenIntent&)> opener = [](const QString&,
                                                                       const ScreenIntent&) {};
  // What this screen was opened for.
  ScreenIntent intent;
  // Whether the logged-in user's rights show the menu item that opens a screen class (the frame
  // answers from its menus; without a frame everything is allowed).
  std::function<bool(const QString&)> mayOpen = [](const QString&) { return true; };
  // Ends the program without the exit question, after a screen saved values that are read only
  // at start (the organisation's name, the settings record). The frame's endProgram; tests count.
  std::function<void()> endProgram = [] {};
  // The background picture file was replaced or removed: the frame shows the new one.
  std::function<void()> backgroundChanged = [] {};
  // The database file under the connection was replaced (a restore): the frame re-reads the
  // settings and the organisation's name and closes the open list screen, so that nothing on
  // screen goes on showing rows of the old file.
  std::function<void()> databaseReplaced = [] {};

  Session& s() const { return *session; }
  // Opens another screen by class name, as the menu would (buttons and context menus that open
  // screens), with what it is opened for.
  void openScreen(const QString& className, const ScreenIntent& with = {}) const {
    opener(className, with);
  }
  // Refreshes the open list screen when it is of the given class (any class when empty).
  void refreshOpenList(const QString& className = QString()) const;
  // Refreshes the screen that opened this one (intent.caller), when it is a list screen still
  // open; true when it was refreshed.
  bool refreshCaller() const;
};

// Makes a screen, or returns nullptr when the screen cannot be used in this installation (the
// factory has told the user why): nothing opens then.
using ScreenFactory = std::function<QWidget*(const ScreenContext&, QWidget* parent)>;

// Called from a static initialiser in the screen's own source file (see RX_REGISTER_SCREEN). A
// class registered twice is a programming error that would open the wrong screen: the program stops
// at start-up with a message naming the class.
bool registerScreen(const char* className, ScreenFactory factory);
// Screens that follow from data rather than from a class of their own (the entry screen and the
// register of a document kind, a kind's summary list): a family offers them as a source, which
// names its classes and makes the factory of one of them. Sources are asked after the classes
// registered one by one, so a class of its own takes precedence. Read only after start-up, when
// every kind has registered.
struct ScreenSource {
  std::function<QStringList()> names;
  std::function<ScreenFactory(const QString& className)> factory;
};
bool registerScreenSource(ScreenSource source);

// The factory of a class (registered or offered by a source), or an empty function when the class
// is not built yet.
ScreenFactory findScreen(const QString& className);
// Every registered class name, those the sources offer included, sorted.
QStringList registeredScreens();
// For tests that stand their own screen in for a class: puts the factory in place (an empty one
// removes the class) and returns what was registered before.
ScreenFactory replaceScreen(const QString& className, ScreenFactory factory);

}  // namespace rx::ui

// Registers a screen class whose constructor is (const ScreenContext&, QWidget* parent).
#define RX_REGISTER_SCREEN(Class)                                    \
  static const bool rxRegistered_##Class = ::rx::ui::registerScreen( \
      #Class,                                                        \
      [](const ::rx::ui::ScreenContext& c, QWidget* p) -> QWidget* { return new Class(c, p); })
