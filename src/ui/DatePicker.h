// The date box of every screen: always shows and returns yyyy-mm-dd, whatever the desktop's
// regional settings, with a calendar drop-down.
#pragma once

#include <QDateEdit>

namespace rx::ui {

class DatePicker : public QDateEdit {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget* parent = nullptr);
  explicit DatePicker(const QDate& date, QWidget* parent = nullptr);
  // The date as stored and compared in the database: yyyy-mm-dd.
  QString dateText() const;
  void setDateText(const QString& yyyyMmDd);
};

}  // namespace rx::ui
