// The frame of the program: a multiple-document window with the main menu, the toolbar and the
// status bar, all built from the menu table. It keeps the one-list-screen-at-a-time rule: list
// screens stand maximised inside it, one at a time; dialogs open modally above it with no list
// screen behind them. Screens are created by class name through the screen registry.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/Home.h"
#include "data/Session.h"
#include "ui/Screens.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QUrl;

namespace rx {

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  static const char* const kExitQuestion;  // "确认要退出 榕溪物品管理软件 吗？ ^_^ "
  static const char* const kExitCaption;   // "确认退出"

  explicit TfrmMain(Session& session, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Runs once, when the login first shows the frame: status panels, the settings record, the
  // overdue-loan reminder, the background picture and the organisation's name.
  void FormShow();
  // Makes visible the entries (and their top-level menus) of the given menu numbers; numbers that
  // name no entry, e.g. rights left from an older menu layout, are skipped. Never hides anything.
  void unlockMenus(const QStringList& mnums);
  // Hides again every entry (and top-level menu) a right unlocked.
  void lockMenus();

  // Closes the open list screen. False when that screen refused to close.
  bool myfrmClose();
  // Opens a screen by class name as the menu does, with what it is opened for: an entry of the
  // menu table opens as its kind says; any other class opens modally above the open list screen
  // when it is a dialog, else as a list screen in the open one's place.
  void openScreen(const QString& className, const ui::ScreenIntent& intent = {});
  // The list screen open in the frame (its own widget, not the frame around it), or nullptr.
  QWidget* openListScreen() const;
  // The open mark of a list screen class.
  bool isOpen(const QString& className) const;
  // What screens receive: the session, this frame, the open list screen, openScreen (the intent
  // stays empty; createScreen fills it for the screen it makes).
  ui::ScreenContext context();
  // None: the toolbar is part of the frame, not something a right click can put away.
  QMenu* createPopupMenu() override;

  // The menu entry at a menu position, the entry of a menu number, and the top-level menu at a
  // position (nullptr beyond).
  QAction* entryAction(int menu, int pos) const;
  QAction* entryAction(const QString& mnum) const;
  QMenu* topMenu(int menu) const;
  // The handler a menu entry and its toolbar button share.
  void runEntry(int menu, int pos);

  // How a confirmed exit ends the program; main() makes it leave the event loop. Tests leave it
  // unset and look at programEnded().
  std::function<void()> terminate;
  bool programEnded() const { return ended_; }
  // How the login is asked for again after a restore; the login dialog sets it.
  std::function<void()> loginAgain;

 public slots:
  // Reloads the background: bj.jpg from the home folder, else the built-in picture. The
  // background change screen calls this after it replaced bj.jpg.
  void loadBackground();
  // After a restore replaced the database file: closes the open list screen, re-reads the
  // settings record and the organisation's name, logs the clerk out, hides every entry a right
  // unlocked and the frame itself, and asks for a login again (loginAgain): the accounts and
  // rights are now those of the restored file.
  void databaseReplaced();
  // Ends the program without the exit question (after saving settings that take effect at the
  // next start).
  void endProgram();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void buildStatusBar();
  void openChild(const QString& className, const ui::ScreenIntent& intent = {});
  void openModal(const QString& className, const ui::ScreenIntent& intent = {});
  QWidget* createScreen(const QString& className, const ui::ScreenIntent& intent);
  void showAsList(const QString& className, QWidget* screen);
  void runModal(QWidget* screen);
  void openHelp();
  void openWebsite();
  void openInBrowser(const QUrl& url);
  void openOverdueLoans();

  Session& session_;
  Home home_;
  QMdiArea* mdi_ = nullptr;
  QLabel* image1_ = nullptr;
  QList<QLabel*> panels_;
  std::vector<QMenu*> menus_;
  std::vector<std::vector<QAction*>> actions_;
  QPointer<QMdiSubWindow> openSub_;
  QString openClass_;
  QPointer<QWidget> openModal_;
  bool formShown_ = false;
  bool ended_ = false;
};

}  // namespace rx
