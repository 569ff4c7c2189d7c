#include "app/Maintenance.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "app/SingleInstance.h"
#include "data/Config.h"
#include "data/Database.h"
#include "data/Db.h"
#include "data/FileDb.h"
#include "data/LedgerCheck.h"
#include "data/SchemaUpgrade.h"
#include "data/ServerCopy.h"
#include "data/ServerDb.h"
#include "data/Uniqueness.h"

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace rx {

namespace {

void print(const QString& line) { std::printf("%s\n", qUtf8Printable(line)); }

// Standard input is a person typing at a terminal (not a pipe or a file).
bool typedAtTerminal() {
#ifdef Q_OS_UNIX
  return isatty(STDIN_FILENO) != 0;
#else
  return false;
#endif
}

// One line of standard input; at a terminal the typed characters are not shown.
bool readSecretLine(std::string& line) {
#ifdef Q_OS_UNIX
  termios shown{};
  const bool hide = typedAtTerminal() && tcgetattr(STDIN_FILENO, &shown) == 0;
  if (hide) {
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (hide) tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
  return ok;
#else
  return static_cast<bool>(std::getline(std::cin, line));
#endif
}

// Reads the new key from standard input, re-keys the database file and stores the key in the
// settings file. The key never appears on the command line or the screen, where others could see
// it; typed at a terminal it is asked twice, since a slip would go unseen.
int rekey(const Home& home, Db& database) {
  if (!database.file()) {
    std::fprintf(stderr,
                 "网络版的数据库在服务器上：更换数据库密码只用于单机版的数据库文件。"
                 "服务器上的数据库请由服务器管理员用数据库自带的工具维护。\n");
    return 2;
  }
  DbFile& db = *database.file();
  Config config(home.settingsFile());
  if (config.keyFromEnvironment()) {
    std::fprintf(stderr,
                 "数据库密码现由环境变量 RONGXI_DB_KEY 给出，设置文件中的密码不起作用。"
                 "请先去掉该环境变量，数据库未改动。\n");
    return 2;
  }
  std::string line;
  std::fprintf(stderr, "新的数据库密码：");
  if (!readSecretLine(line) || line.empty()) {
    std::fprintf(stderr, "\n未输入新密码，数据库未改动。\n");
    return 2;
  }
  if (typedAtTerminal()) {
    std::string again;
    std::fprintf(stderr, "\n再次输入新的数据库密码：");
    if (!readSecretLine(again) || again != line) {
      std::fprintf(stderr, "\n两次输入的密码不一致，数据库未改动。\n");
      return 2;
    }
  }
  std::fprintf(stderr, "\n");
  const QByteArray oldKey = config.databaseKey();
  const QByteArray newKey = QByteArray::fromStdString(line);
  // The new key is on record before the file changes, so that whatever stops this command (a
  // failed write, a kill, a power cut) the next start finds a key that opens the file.
  QString error;
  if (!config.stageNewDatabaseKey(newKey, &error)) {
    std::fprintf(stderr, "%s\n数据库未改动。请确认设置文件及其所在文件夹可以写入，再更换密码。\n",
                 qUtf8Printable(error));
    return 1;
  }
  try {
    db.rekey(newKey);
  } catch (const DbError& e) {
    config.dropNewDatabaseKey();
    std::fprintf(stderr, "更换数据库密码失败：%s\n数据库未改动。\n", qUtf8Printable(e.message()));
    return 1;
  }
  if (!config.commitNewDatabaseKey(&error)) {
    // Put the old key back so the settings file and the database agree again; should even that
    // fail, the new key stays recorded as new_key and the next start takes it up.
    try {
      db.rekey(oldKey);
      config.dropNewDatabaseKey();
      std::fprintf(stderr, "%s\n已恢复原来的数据库密码，数据库未改动。\n", qUtf8Printable(error));
    } catch (const DbError&) {
      std::fprintf(stderr,
                   "%s\n数据库已使用新密码；新密码已记录在设置文件的 new_key 中，"
                   "下次启动时自动启用。\n",
                   qUtf8Printable(error));
    }
    return 1;
  }
  std::fprintf(stderr, "数据库密码已更换，并已写入 %s\n", qUtf8Printable(home.settingsFile()));
  return 0;
}

// Prints every break of the ledger chain, the ones the program makes on purpose marked as such.
int checkLedgerCommand(Db& db) {
  const LedgerReport report = checkLedger(db);
  const auto name = [&](const char* sql, qint64 id) {
    const ResultSet rs = db.query(QString::fromLatin1(sql), {id});
    return rs.empty() ? QStringLiteral("（已删除，ID %1）").arg(id)
                      : rs.text(0, rs.columns.first()) +
                            (rs.columns.size() > 1 ? QLatin1Char(' ') + rs.text(0, rs.columns.at(1))
                                                   : QString());
  };
  for (const LedgerFinding& f : report.findings) {
    const bool error = f.kind == LedgerFinding::Kind::Error;
    print(QStringLiteral("%1 物品 %2，仓库 %3%4：%5")
              .arg(error ? QStringLiteral("错误") : QStringLiteral("说明"),
                   name("select theNum, AName from UArticle where ID=?", f.article),
                   name("select SName from SStorage where ID=?", f.storage),
                   f.ledgerRow ? QStringLiteral("，出入库记录 ID %1").arg(f.ledgerRow) : QString(),
                   f.text));
  }
  print(QStringLiteral("共检查 %1 个物品仓库组合、%2 条出入库记录：%3 处不符，%4 处为已知的断点。")
            .arg(report.pairs)
            .arg(report.rows)
            .arg(report.errors())
            .arg(report.known()));
  // Values that must be unique but are not (a database brought forward, or written by another
  // tool): the upgrade cannot add their unique index until they are put right.
  const std::vector<DuplicateRows> duplicates = findDuplicates(db);
  for (const DuplicateRows& d : duplicates) print(QStringLiteral("错误 重复：") + d.text());
  if (!duplicates.empty())
    print(
        QStringLiteral("共 %1 处应唯一的值重复（单据编号、物品编码、用户名、商家名称或库存记录）。")
            .arg(duplicates.size()));
  return report.errors() == 0 && duplicates.empty() ? 0 : 3;
}

// Moves the installation's database file with all its rows to the server database that the
// settings' [database] section names, whether or not the settings already choose the server.
int copyToServerCommand(const Home& home, Config& config) {
  auto file = openInstallationFile(home.databaseFile(), config);
  print(QStringLiteral("复制：%1").arg(file->location()));
  // Building the indexes over a whole database's rows may keep the server busy for longer than a
  // clerk's statement ever is.
  ServerSettings settings = config.serverSettings();
  settings.responseTimeoutSeconds = 0;
  const std::unique_ptr<ServerDb> server = ServerDb::connect(settings);
  print(QStringLiteral("到：%1").arg(server->location()));
  ServerCopyReport report;
  try {
    report = copyToServer(*file, *server, [](const QString& line) {
      print(line);
      std::fflush(stdout);
    });
  } catch (const CopyRefused& e) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
    return 2;
  }
  for (const QString& note : report.notes) print(note);
  print(QStringLiteral("各表行数（数据库文件 = 服务器）："));
  for (const CopiedTable& t : report.tables)
    print(QStringLiteral("  %1 %2").arg(t.table, -14).arg(t.rows));
  print(QStringLiteral("复制完成：%1 个表，共 %2 行，服务器上的行数与数据库文件一致。")
            .arg(report.tables.size())
            .arg(report.rows()));
  if (config.engine() == Engine::Server) {
    print(
        QStringLiteral("设置文件已选择网络版（engine=postgresql），本软件下次启动即使用服务器上的"
                       "数据库。"));
  } else {
    print(QStringLiteral(
              "要改用服务器上的数据库，请在设置文件 %1 的 [database] 中写入 engine=postgresql"
              "（以及 host、port、name、user，与本次复制所用的相同）；每台电脑的设置文件都这样写。"
              "数据库文件保持原样，改用网络版后不再使用，请不要再在其中录入单据。")
              .arg(home.settingsFile()));
  }
  return 0;
}

}  // namespace

int runMaintenance(const QStringList& args, const Home& home) {
  // The database must not be in use while its layout changes.
  SingleInstance guard;
  if (const auto held = guard.acquire(); held != SingleInstance::Result::Acquired) {
    if (held == SingleInstance::Result::HeldByOther)
      std::fprintf(stderr, "榕溪物品管理软件 已经打开了！请先退出程序，再运行维护命令。\n");
    else
      std::fprintf(stderr, "%s\n", qUtf8Printable(guard.refusal(held)));
    return 2;
  }
  try {
    Config config(home.settingsFile());
    if (args.contains(QStringLiteral("--copy-to-server"))) return copyToServerCommand(home, config);
    if (args.contains(QStringLiteral("--rekey")) && config.engine() == Engine::Server) {
      std::fprintf(stderr,
                   "设置文件选择了网络版（engine=postgresql）：服务器上的数据库没有数据库文件的"
                   "密码，无从更换。连接服务器所用的密码由服务器管理员在服务器上更改。"
                   "未作任何改动。\n");
      return 2;
    }
    auto db = openInstallationDatabase(home.databaseFile(), config);
    print(db->location());
    if (args.contains(QStringLiteral("--rekey"))) return rekey(home, *db);
    if (args.contains(QStringLiteral("--check-ledger"))) return checkLedgerCommand(*db);
    if (args.contains(QStringLiteral("--upgrade-db"))) {
      const QStringList changes = SchemaUpgrade(*db).myUpdate();
      for (const QString& c : changes) print(c);
      print(changes.isEmpty()
                ? QStringLiteral("数据库结构已是最新，未作改动。")
                : QStringLiteral("数据库结构升级完成，共 %1 项改动。").arg(changes.size()));
    }
    if (args.contains(QStringLiteral("--rebuild-menu"))) {
      const QStringList changes = SchemaUpgrade(*db).UpMenu();
      for (const QString& c : changes) print(c);
      print(changes.isEmpty() ? QStringLiteral("权限目录与主菜单一致，未作改动。")
                              : QStringLiteral("权限目录已按主菜单重建。"));
    }
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(e.message()), qUtf8Printable(e.sql()));
    return 1;
  } catch (const DbOpenError& e) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(outOfMemoryMessage()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace rx
