/*
 * Reads the help address from the settings file, resolving a relative one against the home folder.
 */
#include "app/HelpPage.h"

#include "data/Config.h"

namespace rx {

QUrl configuredHelpPage(const Home& home) {
  const QString configured = Config(home.settingsFile()).helpAddress();
  if (configured.isEmpty()) return {};
  return QUrl::fromUserInput(configured, home.path());
}

}  // namespace rx
