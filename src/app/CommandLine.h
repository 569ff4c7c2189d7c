// The program's command line, read before any window system is touched: --help and --version
// answer on a terminal without a display, and an option the program does not know is refused
// before anything starts (a mistyped maintenance command would otherwise open the windows).
#pragma once

#include <QString>
#include <QStringList>

namespace rx {

struct CommandLine {
  enum class Action {
    Start,     // open the windows (the login)
    Maintain,  // run the maintenance commands named on the line, no windows
    Demo,      // create the demo organisation in demoFolder, no windows
    Help,      // print the usage, exit 0
    Version,   // print the program's name and version, exit 0
    Refused,   // print why and the usage on standard error, exit 2
  };
  Action action = Action::Start;
  QString refusal;     // why the line was refused
  QString demoFolder;  // --demo DIR

  // args as the program received them: the program's own name first.
  static CommandLine parse(const QStringList& args);
  static QString usage();
  static QString version();
};

}  // namespace rx
