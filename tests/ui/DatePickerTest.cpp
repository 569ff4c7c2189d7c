#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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

// A date box with a line edit after it, shown and active: where a typed separator must not go.
struct DateThenLine {
  QWidget form;
  DatePicker* date = new DatePicker(QDate(2024, 3, 5), &form);
  QLineEdit* after = new QLineEdit(&form);
  DateThenLine() {
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(date);
    layout->addWidget(after);
    form.show();
    QApplication::setActiveWindow(&form);
  }
};

// A date typed as it is shown stays in the box: the separator moves on to the next part (or is
// passed over where the full part already moved on), a short month or day is taken too, and
// nothing spills into the next box.
TEST(DatePicker, ADateTypedAsShownIsTakenWhole) {
  struct Case {
    const char* typed;
    const char* date;
  };
  const Case cases[] = {
      {"2026-11-13", "2026-11-13"},
      {"2026-1-5", "2026-01-05"},
      {"2025/12/31", "2025-12-31"},
      {"20261113", "2026-11-13"},
  };
  for (const Case& c : cases) {
    DateThenLine f;
    DatePicker* date = f.date;
    QLineEdit* after = f.after;
    date->setFocus(Qt::TabFocusReason);
    test::type(date, QString::fromUtf8(c.typed));
    EXPECT_EQ(date->dateText(), c.date) << c.typed;
    EXPECT_EQ(QApplication::focusWidget(), date) << c.typed;
    EXPECT_EQ(after->text(), "") << c.typed;
  }
}

TEST(DatePicker, ArrowsChooseThePartAndTypingAfterShiftTabStartsAtTheYear) {
  DateThenLine f;
  DatePicker* date = f.date;
  QLineEdit* after = f.after;

  // Shift+Tab back into the date: the year is typed first.
  after->setFocus();
  test::press(after, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), date);
  test::type(date, "2025");
  EXPECT_EQ(date->dateText(), "2025-03-05");

  // Right and Left step between year, month and day; Up changes the chosen one.
  after->setFocus();
  date->setFocus(Qt::TabFocusReason);
  test::press(date, Qt::Key_Right);
  test::press(date, Qt::Key_Up);
  EXPECT_EQ(date->dateText(), "2025-04-05");
  test::press(date, Qt::Key_Right);
  test::press(date, Qt::Key_Right);  // the day is the last part
  test::press(date, Qt::Key_Up);
  EXPECT_EQ(date->dateText(), "2025-04-06");
  test::press(date, Qt::Key_Left);
  test::press(date, Qt::Key_Left);
  test::press(date, Qt::Key_Up);
  EXPECT_EQ(date->dateText(), "2026-04-06");
  EXPECT_EQ(QApplication::focusWidget(), date);

  // A whole date pasted in the shown form is taken; anything else changes nothing.
  QApplication::clipboard()->setText(" 2023-07-09 ");
  test::press(date, Qt::Key_V, {}, Qt::ControlModifier);
  EXPECT_EQ(date->dateText(), "2023-07-09");
  QApplication::clipboard()->setText("9 July 2023");
  test::press(date, Qt::Key_V, {}, Qt::ControlModifier);
  EXPECT_EQ(date->dateText(), "2023-07-09");
}

}  // namespace
}  // namespace rx::ui
