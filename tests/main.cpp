// The logic and data tests run without widgets: a QGuiApplication gives them fonts and painting
// (printed forms are laid out with font metrics) and nothing more.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "report/Report.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // --engine=postgresql: every test database on the server libpq finds (see TestServer.h).
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], "--engine=postgresql") == 0) qputenv("RONGXI_TEST_ENGINE", "postgresql");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("榕溪物品管理软件"));
  rx::report::installFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
