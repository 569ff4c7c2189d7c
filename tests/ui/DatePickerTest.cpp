#include <gtest/gtest.h>

#include <QLocale>

#include "ui/DatePicker.h"

namespace rx::ui {
namespace {

TEST(DatePicker, ShowsAndReturnsIsoDatesWhateverTheLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  DatePicker d(QDate(2024, 3, 5));
  EXPECT_EQ(d.text(), "2024-03-05");
  EXPECT_EQ(d.dateText(), "2024-03-05");
  d.setDateText("2023-12-31");
  EXPECT_EQ(d.text(), "2023-12-31");
  d.setDateText("31/12/2023");  // not a stored date: ignored
  EXPECT_EQ(d.dateText(), "2023-12-31");
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace rx::ui
