#include "app/TfrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/HelpPage.h"
#include "app/TfrmHelp.h"
#include "data/Config.h"
#include "data/MenuTable.h"
#include "ui/ErrorBox.h"
#include "ui/Keyboard.h"
#include "ui/Prompt.h"
#include "ui/ToolIcons.h"

namespace rx {

const char* const TfrmMain::kExitQuestion = "确认要退出 榕溪物品管理软件 吗？ ^_^ ";
const char* const TfrmMain::kExitCaption = "确认退出";

namespace {

// The frame around a list screen. It reports once that the screen is gone, whichever way it went:
// closed by the frame, by the user's close box, by the screen itself (a 退出 button closing its
// own widget), or deleted. The frame clears the open mark then and the window frees itself.
class ListSubWindow : public QMdiSubWindow {
 public:
  std::function<void()> onClosed;

  ~ListSubWindow() override {
    // The screen dies with this window; that is no news to report any more.
    disconnect(screenGone_);
    onClosed = nullptr;
  }

  void watch(QWidget* screen) {
    setWidget(screen);
    screenGone_ = connect(screen, &QObject::destroyed, this, [this] {
      finished();
      if (!closing_) QTimer::singleShot(0, this, &QWidget::close);
    });
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    closing_ = true;
    QMdiSubWindow::closeEvent(event);
    closing_ = false;
    if (event->isAccepted()) finished();
  }

  // Also called for the screen's own events (the sub-window filters its widget).
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget()) {
      if (event->type() == QEvent::Close) {
        closeAsked_ = true;
        // A refused close sends no hide; forget the request once the close is over.
        QTimer::singleShot(0, this, [this] { closeAsked_ = false; });
      } else if (event->type() == QEvent::Hide && closeAsked_) {
        closeAsked_ = false;
        const bool handled = QMdiSubWindow::eventFilter(watched, event);
        finished();
        if (!closing_) close();  // the screen closed itself: take its empty frame away too
        return handled;
      }
    }
    return QMdiSubWindow::eventFilter(watched, event);
  }

 private:
  void finished() {
    if (done_) return;
    done_ = true;
    if (onClosed) onClosed();
  }

  QMetaObject::Connection screenGone_;
  bool closing_ = false;
  bool closeAsked_ = false;
  bool done_ = false;
};

// Alt+letter reaches the open list screen's own commands before the menu bar. "保存（&S）" of a
// maintenance screen and "统计【&S】" share their letter; a clerk working in the screen means the
// screen's command, as the program has always behaved. A letter the screen has no enabled command
// for still opens its menu.
class ListAccelerators : public QObject {
 public:
  explicit ListAccelerators(TfrmMain* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
      return false;
    QAbstractButton* command = commandFor(watched, *static_cast<QKeyEvent*>(event));
    if (!command) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // not a shortcut: the key press comes here next
      return true;
    }
    command->click();
    return true;
  }

 private:
  QAbstractButton* commandFor(QObject* watched, const QKeyEvent& key) const {
    if (key.modifiers() != Qt::AltModifier || QApplication::activePopupWidget()) return nullptr;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* screen = frame_->openListScreen();
    if (!screen || !target || target->window() != frame_) return nullptr;
    return ui::mnemonicButton(key, screen);
  }

  TfrmMain* frame_;
};

// F1 anywhere opens the help at the section of the screen the clerk is in: the nearest widget,
// from the one that has the key up through its parents and owners, that names a section — a
// screen by the class the frame opened it under, any other window (the login, the print preview)
// by its own class — else the list screen open in the frame, else the contents.
class HelpKey : public QObject {
 public:
  explicit HelpKey(TfrmMain* frame) : QObject(frame), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || QApplication::activePopupWidget()) return false;
    if (qobject_cast<TfrmHelp*>(target->window())) return true;  // already in the help
    const QStringList anchors = TfrmHelp::anchors();
    QString anchor;
    for (QWidget* w = target; w && anchor.isEmpty(); w = w->parentWidget()) {
      QString name = w->property("screenClass").toString();
      if (name.isEmpty() && w->isWindow()) name = unqualified(w);
      if (anchors.contains(name)) anchor = name;
    }
    if (anchor.isEmpty() && frame_->openListScreen())
      anchor = frame_->openListScreen()->property("screenClass").toString();
    // A modal dialog blocks every window but its own: the help opens as one of the window the
    // key was pressed in.
    TfrmHelp::showAt(target->window(), anchor);
    return true;
  }

 private:
  static QString unqualified(const QWidget* w) {
    const QString name = QString::fromLatin1(w->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  }

  TfrmMain* frame_;
};

const char* const kTopMenuNames[] = {"menuFile", "menuArticle", "menuQuery",
                                     "menuStat", "menuBase",    "menuHelp"};

QString entryObjectName(const menu::TopMenu& top, int pos) {
  if (top.catalogued) return QStringLiteral("mnu") + top.entries[pos].mnum;
  switch (top.entries[pos].kind) {
    case menu::Kind::Help:
      return QStringLiteral("mnuHelpPage");
    case menu::Kind::Website:
      return QStringLiteral("mnuWebsite");
    case menu::Kind::Modal:
      return QStringLiteral("mnuAbout");
    default:
      return QStringLiteral("mnuHelpSep%1").arg(pos);
  }
}

}  // namespace

TfrmMain::TfrmMain(Session& session, QWidget* parent)
    : QMainWindow(parent), session_(session), home_(Home::of(session.myAppPath)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("榕溪物品管理软件"));
  setWindowIcon(ui::programIcon());  // also the icon of the list windows inside
  resize(1024, 700);

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  image1_ = new QLabel(mdi_->viewport());
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setScaledContents(true);
  image1_->lower();
  mdi_->viewport()->installEventFilter(this);

  buildMenus();
  buildToolbar();
  buildStatusBar();
  qApp->installEventFilter(new ListAccelerators(this));
  qApp->installEventFilter(new HelpKey(this));
  // The picture of the window design, until FormShow looks for bj.jpg.
  image1_->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
}

TfrmMain::~TfrmMain() {
  mdi_->viewport()->removeEventFilter(this);
  // The list window goes with the frame; it must not report back to a frame half gone.
  if (auto* sub = static_cast<ListSubWindow*>(openSub_.data())) sub->onClosed = nullptr;
}

void TfrmMain::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  const auto& table = menu::mainMenu();
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    const menu::TopMenu& top = table[i];
    QMenu* m = bar->addMenu(top.caption);
    m->setObjectName(i < static_cast<int>(std::size(kTopMenuNames))
                         ? QString::fromLatin1(kTopMenuNames[i])
                         : QStringLiteral("menuTop%1").arg(i));
    bool menuVisible = false;
    std::vector<QAction*> row;
    for (int j = 0; j < static_cast<int>(top.entries.size()); ++j) {
      const menu::Entry& e = top.entries[j];
      QAction* a = e.kind == menu::Kind::Separator ? m->addSeparator() : m->addAction(e.caption);
      a->setObjectName(entryObjectName(top, j));
      if (!e.screen.isEmpty()) a->setProperty("screenClass", e.screen);
      // Everything a right can unlock stays hidden until the login unlocks it.
      a->setVisible(e.alwaysVisible);
      menuVisible = menuVisible || e.alwaysVisible;
      if (e.kind != menu::Kind::Separator)
        connect(a, &QAction::triggered, this, [this, i, j] { runEntry(i, j); });
      row.push_back(a);
    }
    m->menuAction()->setVisible(menuVisible);
    menus_.push_back(m);
    actions_.push_back(std::move(row));
  }
}

void TfrmMain::buildToolbar() {
  QToolBar* tb = addToolBar(QStringLiteral("工具栏"));
  tb->setObjectName(QStringLiteral("ToolBar1"));
  tb->setMovable(false);
  tb->setFloatable(false);
  tb->setIconSize(QSize(32, 32));
  tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tb->addSeparator();
  for (const menu::ToolButton& t : menu::toolbar()) {
    auto* b = new QToolButton(tb);
    b->setObjectName(t.objectName);
    b->setText(t.caption);
    b->setIcon(ui::toolIcon(t.objectName));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(60, 60);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (const auto place = menu::placeOf(t.mnum)) {
      const int menu = place->menu, pos = place->pos;
      connect(b, &QToolButton::clicked, this, [this, menu, pos] { runEntry(menu, pos); });
    }
    tb->addWidget(b);
  }
}

void TfrmMain::buildStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName(QStringLiteral("StatusBar1"));
  const struct {
    int width;
    const char* text;
    bool right;
  } panels[] = {{150, "榕溪物品管理软件", false},
                {120, "当前登录用户：", true},
                {120, "", false},
                {120, "当前系统日期：", true},
                {120, "", false}};
  int n = 0;
  // On a server the first panel says so: several clerks then share what this one sees.
  const bool server = session_.db().onServer();
  for (const auto& p : panels) {
    auto* l = new QLabel(QString::fromUtf8(p.text), sb);
    l->setObjectName(QStringLiteral("Panel%1").arg(++n));
    l->setFixedWidth(p.width);
    if (n == 1 && server) {
      l->setText(l->text() + QLatin1Char(' ') + session_.myEdition);
      l->setFixedWidth(p.width + 60);
    }
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment((p.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    sb->addWidget(l);
    panels_ << l;
  }
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (formShown_) return;
  formShown_ = true;
  ui::guarded(this, [this] { FormShow(); });
}

void TfrmMain::FormShow() {
  panels_[2]->setText(session_.myUserName);
  panels_[4]->setText(session_.myLoginDate);
  session_.readSettings();
  if (session_.settings.theTX) openOverdueLoans();
  loadBackground();
  session_.readUnitName();
}

void TfrmMain::loadBackground() {
  QImage picture;
  const QString file = home_.backgroundFile();
  if (!QFileInfo::exists(file) || !picture.load(file))
    picture.load(QStringLiteral(":/background.jpg"));
  image1_->setPixmap(QPixmap::fromImage(picture));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The background fills the client area behind the child windows.
  if (watched == mdi_->viewport() && event->type() == QEvent::Resize)
    image1_->setGeometry(mdi_->viewport()->rect());
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::unlockMenus(const QStringList& mnums) {
  // By each entry's own number: a right names an entry, wherever the entry stands.
  for (const QString& mnum : mnums) {
    const auto place = menu::placeOf(mnum);
    if (!place || !menu::mainMenu()[place->menu].catalogued) continue;
    menus_[place->menu]->menuAction()->setVisible(true);
    actions_[place->menu][place->pos]->setVisible(true);
  }
}

void TfrmMain::lockMenus() {
  const auto& table = menu::mainMenu();
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    bool menuVisible = false;
    for (std::size_t j = 0; j < actions_[i].size(); ++j) {
      const bool always = table[i].entries[j].alwaysVisible;
      actions_[i][j]->setVisible(always);
      menuVisible = menuVisible || always;
    }
    menus_[i]->menuAction()->setVisible(menuVisible);
  }
}

QAction* TfrmMain::entryAction(int menu, int pos) const {
  if (menu < 0 || menu >= static_cast<int>(actions_.size())) return nullptr;
  if (pos < 0 || pos >= static_cast<int>(actions_[menu].size())) return nullptr;
  return actions_[menu][pos];
}

QAction* TfrmMain::entryAction(const QString& mnum) const {
  const auto place = menu::placeOf(mnum);
  return place ? entryAction(place->menu, place->pos) : nullptr;
}

QMenu* TfrmMain::topMenu(int menu) const {
  if (menu < 0 || menu >= static_cast<int>(menus_.size())) return nullptr;
  return menus_[menu];
}

void TfrmMain::runEntry(int menu, int pos) {
  const menu::Entry* e = menu::entryAt(menu, pos);
  if (!e) return;
  // The shared handlers of the toolbar: a button cannot open what the user has no right to.
  if (e->gated && !entryAction(menu, pos)->isVisible()) return;
  ui::guarded(this, [&] {
    switch (e->kind) {
      case menu::Kind::Child:
        openChild(e->screen);
        break;
      case menu::Kind::Modal:
        openModal(e->screen);
        break;
      case menu::Kind::Exit:
        close();
        break;
      case menu::Kind::Help:
        openHelp();
        break;
      case menu::Kind::Website:
        openWebsite();
        break;
      case menu::Kind::Separator:
        break;
    }
  });
}

ui::ScreenContext TfrmMain::context() {
  ui::ScreenContext c;
  c.session = &session_;
  c.frame = this;
  QPointer<TfrmMain> self(this);
  c.openListScreen = [self]() -> QWidget* { return self ? self->openListScreen() : nullptr; };
  c.opener = [self](const QString& className, const ui::ScreenIntent& intent) {
    if (self) ui::guarded(self, [&] { self->openScreen(className, intent); });
  };
  // The rights show as visible menu entries (unlockMenus).
  c.mayOpen = [self](const QString& className) {
    if (!self) return false;
    for (std::size_t m = 0; m < self->actions_.size(); ++m)
      for (std::size_t p = 0; p < self->actions_[m].size(); ++p) {
        const menu::Entry* e = menu::entryAt(static_cast<int>(m), static_cast<int>(p));
        if (e && e->screen == className && self->actions_[m][p])
          return self->actions_[m][p]->isVisible();
      }
    return false;
  };
  c.endProgram = [self] {
    if (self) self->endProgram();
  };
  c.backgroundChanged = [self] {
    if (self) self->loadBackground();
  };
  c.databaseReplaced = [self] {
    if (self) self->databaseReplaced();
  };
  return c;
}

QMenu* TfrmMain::createPopupMenu() { return nullptr; }

QWidget* TfrmMain::openListScreen() const { return openSub_ ? openSub_->widget() : nullptr; }

bool TfrmMain::isOpen(const QString& className) const {
  return openSub_ && openClass_ == className;
}

bool TfrmMain::myfrmClose() {
  if (!openSub_) return true;
  QPointer<QMdiSubWindow> sub = openSub_;
  if (!sub->close()) return false;
  openSub_ = nullptr;
  openClass_.clear();
  return true;
}

QWidget* TfrmMain::createScreen(const QString& className, const ui::ScreenIntent& intent) {
  const ui::ScreenFactory factory = ui::findScreen(className);
  if (!factory) return nullptr;  // every screen a menu entry or another screen names is built
  ui::ScreenContext c = context();
  c.intent = intent;
  QWidget* screen = factory(c, this);
  // The help finds the screen's section by the class it was opened under.
  if (screen) screen->setProperty("screenClass", className);
  return screen;
}

void TfrmMain::openChild(const QString& className, const ui::ScreenIntent& intent) {
  if (!myfrmClose()) return;
  if (QWidget* screen = createScreen(className, intent)) showAsList(className, screen);
}

void TfrmMain::showAsList(const QString& className, QWidget* screen) {
  auto* sub = new ListSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A maximised list window puts its icon at the left of the menu bar: the program's, not Qt's.
  sub->setWindowIcon(windowIcon());
  sub->watch(screen);
  openSub_ = sub;
  openClass_ = className;
  QMdiSubWindow* raw = sub;
  sub->onClosed = [this, raw] {
    if (openSub_ == raw) {
      openSub_ = nullptr;
      openClass_.clear();
    }
  };
  mdi_->addSubWindow(sub);
  sub->showMaximized();
  screen->setFocus();
}

void TfrmMain::openModal(const QString& className, const ui::ScreenIntent& intent) {
  if (!myfrmClose()) return;
  QWidget* screen = createScreen(className, intent);
  if (!screen) return;  // refused, and the user was told why
  if (qobject_cast<QDialog*>(screen))
    runModal(screen);
  else
    showAsList(className, screen);  // a screen built as a window, not a dialog
}

void TfrmMain::runModal(QWidget* screen) {
  auto* dialog = qobject_cast<QDialog*>(screen);
  QPointer<QDialog> keep(dialog);
  openModal_ = dialog;
  ui::Prompt::get().exec(dialog);
  // Each opening makes a fresh instance: this one is done.
  delete keep.data();
}

void TfrmMain::openScreen(const QString& className, const ui::ScreenIntent& intent) {
  const menu::Entry* e = menu::entryOf(className);
  if (e && !intent.caller) {
    if (e->kind == menu::Kind::Child) openChild(e->screen, intent);
    if (e->kind == menu::Kind::Modal) openModal(e->screen, intent);
    return;
  }
  // A screen asked for by another one (the register's request takeover, an article's dialogs), or
  // one the menu does not open (finders, small dialogs): a dialog opens above the screen that
  // asked, which stays open to be refreshed afterwards; only another list screen takes the open
  // one's place.
  QWidget* screen = createScreen(className, intent);
  if (!screen) return;
  if (qobject_cast<QDialog*>(screen)) {
    runModal(screen);
    return;
  }
  if (!myfrmClose()) {
    delete screen;
    return;
  }
  showAsList(className, screen);
}

void TfrmMain::openOverdueLoans() {
  ui::ScreenIntent overdue;
  overdue.overdueLoans = true;
  openScreen(QStringLiteral("TfrmYLB_JC"), overdue);
}

void TfrmMain::openHelp() {
  // An installation that set its own page in the settings file has it opened in the browser.
  const QUrl configured = configuredHelpPage(home_);
  if (!configured.isEmpty()) return openInBrowser(configured);
  TfrmHelp::showAt(this, QString());
}

void TfrmMain::openWebsite() { openInBrowser(QUrl(Config(home_.settingsFile()).websiteAddress())); }

void TfrmMain::openInBrowser(const QUrl& url) {
  if (ui::Prompt::get().openUrl(url)) return;
  // No browser is set up on this desktop: say where the page is, so it can be opened by hand.
  const QString where =
      url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
  ui::Prompt::get().message(this,
                            QStringLiteral("无法打开浏览器，请在浏览器中打开：\n%1").arg(where));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (ended_) {
    event->accept();
    return;
  }
  if (!ui::Prompt::get().question(this, QString::fromUtf8(kExitQuestion),
                                  QString::fromUtf8(kExitCaption))) {
    event->ignore();
    return;
  }
  event->accept();
  endProgram();
}

void TfrmMain::databaseReplaced() {
  // A list screen that refuses to close (unsaved input) still shows rows of the old file: it goes.
  if (!myfrmClose())
    if (QWidget* screen = openListScreen()) delete screen;
  // What was read from the old file once per run is read again from the new one.
  session_.readSettings();
  session_.readUnitName();
  // The old login's rights and account mean nothing in the restored file: the clerk logs in to
  // it as at start, and the frame shows again as after that login.
  session_.logOut();
  lockMenus();
  panels_[2]->clear();
  formShown_ = false;
  if (loginAgain) loginAgain();
  hide();
}

void TfrmMain::endProgram() {
  ended_ = true;
  if (terminate) terminate();
}

}  // namespace rx
