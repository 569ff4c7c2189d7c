#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/Startup.h"
#include "ui/ScanKeys.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The person's own folders (the remembered export folder among them) are the test run's.
  QTemporaryDir person;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(person.path() + "/config"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(person.path() + "/data"));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
  rx::setUpLanguageAndFonts(app);
  // The tests send keys as fast as the machine delivers them, but they stand for a clerk at the
  // keyboard: on their clock every key comes a second after the one before, so typed codes
  // search as typed codes do. The scanner's tests set a clock of their own.
  rx::ui::ScanKeys::clock() = [] {
    static qint64 now = 0;
    return now += 1000;
  };
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
