// Start-up: the single-instance guard, the database (created on first run), then the frame.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "data/Config.h"
#include "data/Database.h"
#include "data/Home.h"
#include "data/Session.h"
#include "ui/ErrorBox.h"
#include "ui/Prompt.h"

namespace {

bool hasArg(const QStringList& args, const char* name) { return args.contains(QLatin1String(name)); }

// --rekey: reads the new key from standard input, re-keys the database file and stores the key in
// the settings file. The key never appears on the command line, where other users could see it.
int rekey(const rx::Home& home) {
  rx::Config config(home.settingsFile());
  std::string line;
  std::fprintf(stderr, "新的数据库密码：");
  if (!std::getline(std::cin, line) || line.empty()) {
    std::fprintf(stderr, "\n未输入新密码，数据库未改动。\n");
    return 2;
  }
  try {
    auto db = rx::Db::open(home.databaseFile(), config.databaseKey());
    db->rekey(QByteArray::fromStdString(line));
    config.setDatabaseKey(QByteArray::fromStdString(line));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\n%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "\n数据库密码已更换，并已写入 %s\n", qUtf8Printable(home.settingsFile()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rx::ui::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
  const QStringList args = QApplication::arguments();
  const rx::Home home = rx::Home::resolve(args, QApplication::applicationDirPath());

  if (hasArg(args, "--rekey")) return rekey(home);

  rx::setUpLanguageAndFonts(app);
  rx::ui::StderrPrompt quietPrompt;
  if (qEnvironmentVariableIntValue("RONGXI_NONINTERACTIVE") == 1) rx::ui::Prompt::set(&quietPrompt);
  auto& prompt = rx::ui::Prompt::get();

  rx::SingleInstance guard;
  if (!guard.acquire()) {
    prompt.message(nullptr, QStringLiteral("榕溪物品管理软件 已经打开了！"), QStringLiteral("警告"),
                   rx::ui::Prompt::Icon::Warning);
    return 0;
  }

  rx::Config config(home.settingsFile());
  std::unique_ptr<rx::Db> db;
  try {
    db = rx::openOrCreateDatabase(home.databaseFile(), config.databaseKey(),
                                  config.initialPassword());
  } catch (const std::exception& e) {
    rx::ui::showError(nullptr, e);
    return 1;
  }

  rx::Session session(*db, home.path());
  rx::TfrmMain frame(session);
  session.logIn(QString::fromUtf8(rx::kAdministratorName));
  if (!rx::ui::guarded(nullptr, [&] { frame.FormShow(); })) return 1;
  frame.showMaximized();

  if (hasArg(args, "--quit-after-start")) QTimer::singleShot(0, &app, &QApplication::quit);
  return QApplication::exec();
}
