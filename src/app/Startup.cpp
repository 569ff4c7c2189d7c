/*
 * Sets the application's default locale to Simplified Chinese, installs Qt's own Chinese
 * translations when they load, and sets the report font substitutions, a 10-point CJK application
 * font and Enter pressing the focused button.
 */
#include "app/Startup.h"

#include "report/Report.h"
#include "ui/Keyboard.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rx {

void setUpLanguageAndFonts(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Parented to the application, so the translator lives as long as it does.
  auto* qt = new QTranslator(&app);
  if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(qt);
  report::installFontSubstitutions();
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPointSize(10);
  QApplication::setFont(f);
  ui::enterPressesFocusedButtons(app);
}

}  // namespace rx
