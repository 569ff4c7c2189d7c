#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "support/ui/Keys.h"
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

TEST(DatePicker, TabGoesToTheNextBoxWhileArrowsWorkInsideTheDate) {
  QWidget form;
  auto* before = new QLineEdit(&form);
  auto* date = new DatePicker(QDate(2024, 3, 5), &form);
  auto* after = new QLineEdit(&form);
  auto* layout = new QVBoxLayout(&form);
  for (QWidget* w :
       {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after)})
    layout->addWidget(w);
  form.show();
  QApplication::setActiveWindow(&form);

  date->setFocus();
  test::press(date, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  date->setFocus();
  test::press(date, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);

  // Inside the box Up and Down still change the chosen part.
  date->setFocus();
  date->setCurrentSection(QDateTimeEdit::MonthSection);
  test::press(date, Qt::Key_Up);
  EXPECT_EQ(date->dateText(), "2024-04-05");
  EXPECT_EQ(QApplication::focusWidget(), date);
}

}  // namespace
}  // namespace rx::ui
