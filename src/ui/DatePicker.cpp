#include "ui/DatePicker.h"

namespace rx::ui {

DatePicker::DatePicker(QWidget* parent) : DatePicker(QDate::currentDate(), parent) {}

DatePicker::DatePicker(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setCalendarPopup(true);
  setMinimumDate(QDate(1900, 1, 1));
}

QString DatePicker::dateText() const { return date().toString(QStringLiteral("yyyy-MM-dd")); }

void DatePicker::setDateText(const QString& yyyyMmDd) {
  const QDate d = QDate::fromString(yyyyMmDd, QStringLiteral("yyyy-MM-dd"));
  if (d.isValid()) setDate(d);
}

bool DatePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

}  // namespace rx::ui
