// The command line as a person types it at a terminal without any display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace rx {
namespace {

struct TerminalRun {
  int exitCode;
  QString out, err;
};

// Hides every display from the program by removing DISPLAY and WAYLAND_DISPLAY and blanking any
// inherited platform choice. It also points the runtime and temporary folders at a fresh folder,
// so any lock file lands there and goes away with it. It waits at most 60 seconds.
TerminalRun runWithoutDisplay(const QStringList& args) {
  QTemporaryDir runtime;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("TMPDIR", runtime.path());
  p.setProcessEnvironment(env);
  p.start(RONGXI_BINARY, args);
  p.waitForFinished(60000);
  // A run that did not exit normally reports -1, which matches no expected code in the cases.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Each usage text checked below must name every one of these options, so dropping one from the
// help fails every case except --version.
const QStringList kEveryOption = {
    "--home",    "--quit-after-start", "--help",
    "--version", "--upgrade-db",       "--rebuild-menu",
    "--rekey",   "--check-ledger",     "--copy-to-server",
    "--demo",
};

TEST(CommandLine, HelpVersionAndRefusalsNeedNoDisplay) {
  struct Case {
    QStringList args;
    int exitCode;
    // Also tells which stream must carry the usage text. The usage is checked on that stream for
    // every case except --version.
    bool usageOnStdout;  // else on standard error, after why
    QStringList says;
  };
  const Case cases[] = {
      {{"--help"}, 0, true, {"用法：rongxi"}},
      {{"-h"}, 0, true, {"用法：rongxi"}},
      {{"--home", "/no/such/folder", "--help"}, 0, true, {}},
      {{"--version"}, 0, false, {"榕溪物品管理软件 5.0.0.920"}},
      {{"--no-such-option"}, 2, false, {"不认识的选项“--no-such-option”"}},
      // A mistyped maintenance command opens no window and changes nothing.
      {{"--upgrade-dbs"}, 2, false, {"“--upgrade-dbs”"}},
      {{"--home"}, 2, false, {"“--home”后面缺少"}},
      {{"--demo"}, 2, false, {"“--demo”后面缺少"}},
      {{"--demo", "/no/such/folder", "--upgrade-db"}, 2, false, {"“--demo”不能与维护命令"}},
      {{"somefile.edb"}, 2, false, {"“somefile.edb”"}},
  };
  // The trace records the arguments, so a failure shows which command line produced it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TerminalRun r = runWithoutDisplay(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    const bool version = c.args == QStringList{"--version"};
    const QString& usage = c.usageOnStdout ? r.out : r.err;
    if (!version) {
      EXPECT_TRUE(usage.contains("用法：rongxi")) << usage.toStdString();
      for (const QString& option : kEveryOption)
        EXPECT_TRUE(usage.contains(option)) << option.toStdString();
    }
    for (const QString& s : c.says)
      EXPECT_TRUE((r.out + r.err).contains(s)) << (r.out + r.err).toStdString();
    // A successful run must leave standard error empty, and a refused run must leave standard
    // output empty.
    if (c.exitCode == 0) {
      EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    } else {
      EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
  }
}

}  // namespace
}  // namespace rx
