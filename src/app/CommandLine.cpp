/*
 * Sorts the arguments into one action. Help and version return at once, while maintenance commands
 * and --demo are collected. Qt's own options and --home are stepped over together with their
 * values, since parse never removes anything from the line. Any other argument stops the scan with
 * a refusal whose text tells an unknown option apart from a stray file name.
 */
#include "app/CommandLine.h"

#include "data/Version.h"

namespace rx {

namespace {

// An exact match only: "--rekey=x" or "-rekey" is not a maintenance command and ends up refused.
bool isMaintenanceCommand(const QString& a) {
  static const QStringList commands = {
      QStringLiteral("--upgrade-db"),     QStringLiteral("--rebuild-menu"),
      QStringLiteral("--rekey"),          QStringLiteral("--check-ledger"),
      QStringLiteral("--copy-to-server"),
  };
  return commands.contains(a);
}

// The options every Qt program understands (the window system, the style); the application
// object takes them off the line later. Written with one dash or two, some with "=value".
enum class QtOption { None, Flag, WithValue };

// Strips one or two leading dashes, then classifies. A name with "=" counts as a flag when the
// part before it takes a value, since its value is attached: "-style=fusion" is a Flag and
// consumes no next argument, while "-reverse=1" is None and so refused.
QtOption qtOption(const QString& arg) {
  static const QStringList withValue = {
      QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
      QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
      QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
      QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
      QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
      QStringLiteral("session"),         QStringLiteral("style"),
      QStringLiteral("stylesheet"),      QStringLiteral("display"),
  };
  static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                    QStringLiteral("nograb"), QStringLiteral("dograb"),
                                    QStringLiteral("sync")};
  if (!arg.startsWith(QLatin1Char('-'))) return QtOption::None;
  QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
  const qsizetype eq = name.indexOf(QLatin1Char('='));
  if (eq >= 0) return withValue.contains(name.left(eq)) ? QtOption::Flag : QtOption::None;
  if (withValue.contains(name)) return QtOption::WithValue;
  return flags.contains(name) ? QtOption::Flag : QtOption::None;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& args) {
  CommandLine line;
  bool maintain = false;
  // Starts at 1 to skip the program's own name; a help or version request wins over everything
  // after it, but an argument refused before it is reported first.
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
      line.action = Action::Help;
      return line;  // asked for help: nothing else on the line matters
    }
    if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
      line.action = Action::Version;
      return line;
    }
    // Several may share a line; only whether any was given is kept here.
    if (isMaintenanceCommand(a)) {
      maintain = true;
      continue;
    }
    if (a == QLatin1String("--quit-after-start")) continue;
    if (a == QLatin1String("--home") || a == QLatin1String("--demo") ||
        qtOption(a) == QtOption::WithValue) {
      // An option that takes a value is refused when it is the last argument or the next one is
      // empty, for example "rongxi --home" or "--demo ''".
      if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
        line.action = Action::Refused;
        line.refusal = QStringLiteral("选项“%1”后面缺少它的值。").arg(a);
        return line;
      }
      if (a == QLatin1String("--demo")) line.demoFolder = args[i + 1];
      // The value is skipped so it is not read as an argument of its own; only --demo's value is
      // kept here.
      ++i;
      continue;
    }
    // The length check requires a non-empty value: a bare "--home=" falls through and is refused
    // as an unknown option.
    if (a.startsWith(QLatin1String("--home=")) && a.size() > 7) continue;
    if (a.startsWith(QLatin1String("--demo=")) && a.size() > 7) {
      line.demoFolder = a.mid(7);
      continue;
    }
    if (qtOption(a) == QtOption::Flag) continue;
    line.action = Action::Refused;
    line.refusal = a.startsWith(QLatin1Char('-'))
                       ? QStringLiteral("不认识的选项“%1”。").arg(a)
                       : QStringLiteral("多余的参数“%1”：本程序不打开命令行上给出的文件。").arg(a);
    return line;
  }
  // Checked after the whole line, so the order of --demo and the maintenance command does not
  // matter.
  if (!line.demoFolder.isEmpty() && maintain) {
    line.action = Action::Refused;
    line.refusal = QStringLiteral("“--demo”不能与维护命令一起使用。");
    return line;
  }
  // A repeated --demo leaves the last folder; with no folder and no maintenance command the
  // windows start.
  line.action = !line.demoFolder.isEmpty() ? Action::Demo
                : maintain                 ? Action::Maintain
                                           : Action::Start;
  return line;
}

QString CommandLine::version() {
  return QStringLiteral("榕溪物品管理软件 %1").arg(QString::fromLatin1(kProgramVersion));
}

QString CommandLine::usage() {
  return QStringLiteral(
             "用法：rongxi [--home 文件夹] [选项]\n"
             "\n"
             "%1。不带选项时打开程序的窗口，先登录。\n"
             "\n"
             "选项：\n"
             "  --home 文件夹       "
             "数据库（Data/db.edb）、图片、附件和设置文件（rongxi.ini）都在这个\n"
             "                      文件夹中；也可用环境变量 RONGXI_HOME 指定。不指定时，数据在\n"
             "                      $XDG_DATA_HOME/rongxi（默认 "
             "~/.local/share/rongxi），设置文件是\n"
             "                      $XDG_CONFIG_HOME/rongxi/rongxi.ini"
             "（默认 ~/.config/rongxi/rongxi.ini）\n"
             "  --demo 文件夹       在该文件夹中建立一个示例单位（仓库、部门、人员、商家、200 个\n"
             "                      物品和一个月的单据）后退出；用 rongxi --home 文件夹 打开它\n"
             "  --quit-after-start  打开数据库和主窗口（以管理员身份，不显示登录）后立即退出，\n"
             "                      用来检查程序能否启动\n"
             "  -h, --help          显示本说明后退出\n"
             "  -v, --version       显示程序名称和版本后退出\n"
             "\n"
             "维护命令（不打开窗口，也不需要显示器；程序开着时不执行）：\n"
             "  --upgrade-db        把数据库结构升级到当前版本\n"
             "  --rebuild-menu      按主菜单重建权限目录\n"
             "  --rekey             更换数据库文件的密码，新密码从标准输入读取\n"
             "  --check-ledger      核对出入库流水与库存账是否一致（只读）\n"
             "  --copy-to-server    把数据库文件的全部数据复制到设置文件 [database] 一节所指的\n"
             "                      空的服务器数据库（数据库文件不变）\n"
             "退出码：0 完成，1 失败，2 拒绝执行（未作任何改动），3 账目核对发现错误。\n"
             "\n"
             "Qt 的通用选项（如 -platform、-style）照常可用。\n")
      .arg(version());
}

}  // namespace rx
