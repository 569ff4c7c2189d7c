// Start-up: the command line (before anything touches the window system, so --help and a
// refusal work without a display), the maintenance commands (no windows); otherwise the
// single-instance guard, the database (created on the first run), the session, the hidden frame,
// and the login dialog.
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Maintenance.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/TfrmLogin.h"
#include "app/TfrmMain.h"
#include "data/Config.h"
#include "data/Database.h"
#include "data/Home.h"
#include "data/ListLoader.h"
#include "data/MenuTable.h"
#include "data/Session.h"
#include "exchange/Demo.h"
#include "ui/BusyNotice.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"
#include "ui/ToolIcons.h"

namespace {

// rongxi --demo DIR: no windows and no display; the pictures are drawn without any text.
int runDemo(int argc, char** argv, const QString& folder) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
  const rx::Home home(folder);
  try {
    const rx::exchange::DemoSummary made = rx::exchange::createDemo(home, QDate::currentDate());
    const QString password = rx::Config(home.settingsFile()).initialPassword();
    std::printf(
        "%s\n",
        qUtf8Printable(QStringLiteral("示例单位已建立在 %1：数据库 %2，%3 个物品，%4 张单据。\n"
                                      "启动：rongxi --home %1\n"
                                      "登录：用户 %5，密码 %6")
                           .arg(home.path(), made.databaseFile)
                           .arg(made.articles)
                           .arg(made.documents)
                           .arg(QString::fromUtf8(rx::kAdministratorName),
                                password == QLatin1String(rx::Config::kDefaultInitialPassword)
                                    ? password
                                    : QStringLiteral("为设置文件中的初始密码"))));
    return 0;
  } catch (const rx::exchange::DemoRefused& e) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
    return 2;
  } catch (const rx::Error& e) {
    std::fprintf(stderr, "示例单位没有建成：%s\n", qUtf8Printable(e.message()));
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QStringList line;
  for (int i = 0; i < argc; ++i) line << QString::fromLocal8Bit(argv[i]);
  const rx::CommandLine command = rx::CommandLine::parse(line);
  switch (command.action) {
    case rx::CommandLine::Action::Help:
      std::fputs(qUtf8Printable(rx::CommandLine::usage()), stdout);
      return 0;
    case rx::CommandLine::Action::Version:
      std::printf("%s\n", qUtf8Printable(rx::CommandLine::version()));
      return 0;
    case rx::CommandLine::Action::Refused:
      std::fprintf(stderr, "rongxi：%s\n\n%s", qUtf8Printable(command.refusal),
                   qUtf8Printable(rx::CommandLine::usage()));
      return 2;
    case rx::CommandLine::Action::Demo:
      return runDemo(argc, argv, command.demoFolder);
    case rx::CommandLine::Action::Maintain:
    case rx::CommandLine::Action::Start:
      break;
  }

  if (command.action == rx::CommandLine::Action::Maintain) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
    const QStringList args = QCoreApplication::arguments();
    return rx::runMaintenance(args, rx::Home::resolve(args));
  }

  rx::ui::Application app(argc, argv);
  // Lists are read in the background, so the window never waits for a long one.
  rx::ListLoader::setInBackground(true);
  QApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
  QApplication::setWindowIcon(rx::ui::programIcon());  // message boxes and choosers too
  // The installed desktop entry (packaging/): the desktop shows its name and icon for the windows.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.rongxi.Rongxi"));
  const QStringList args = QApplication::arguments();
  const rx::Home home = rx::Home::resolve(args);

  rx::setUpLanguageAndFonts(app);
  rx::ui::StderrPrompt quietPrompt;
  if (qEnvironmentVariableIntValue("RONGXI_NONINTERACTIVE") == 1) rx::ui::Prompt::set(&quietPrompt);
  auto& prompt = rx::ui::Prompt::get();

  rx::SingleInstance guard;
  if (const auto held = guard.acquire(); held != rx::SingleInstance::Result::Acquired) {
    prompt.message(nullptr, guard.refusal(held), QStringLiteral("警告"),
                   rx::ui::Prompt::Icon::Warning);
    return held == rx::SingleInstance::Result::HeldByOther ? 0 : 1;
  }

  // Every wait for another program's write shows itself, from the first statement of the start.
  rx::ui::BusyNotice busyNotice;
  rx::Db::setBusyWatcherForNewConnections(busyNotice.watcher());

  rx::Config config(home.settingsFile());
  std::unique_ptr<rx::Db> db;
  try {
    db = rx::openInstallationDatabase(home.databaseFile(), config, rx::Db::Open::CreateIfMissing);
  } catch (const std::exception& e) {
    if (const auto* busy = dynamic_cast<const rx::DbError*>(&e); busy && busy->isBusy()) {
      prompt.error(nullptr,
                   QStringLiteral("另一个程序正在写入数据库，等了很久仍未写完，程序没有启动。"
                                  "\n请稍后再启动一次。"));
      return 1;
    }
    rx::ui::showError(nullptr, e);
    return 1;
  }

  rx::Session session(*db, home.path());
  rx::TfrmMain frame(session);
  frame.terminate = [] { QCoreApplication::exit(0); };
  rx::TfrmLogin login(session, frame);
  login.terminate = [] { QCoreApplication::exit(0); };

  if (args.contains(QStringLiteral("--quit-after-start"))) {
    // The start-up smoke test: everything a login does except typing the password.
    session.logIn(QString::fromUtf8(rx::kAdministratorName));
    frame.showMaximized();
    QStringList all;
    for (const auto& row : rx::menu::catalogue()) all << row.mnum;
    frame.unlockMenus(all);
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  } else {
    login.show();
  }
  return QApplication::exec();
}
