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

 protected:
  // Tab and Shift+Tab go on to the next or previous box, as from every other box of a form,
  // instead of stepping through year, month and day (a clerk tabbing through the header would
  // otherwise stay in the date, and an arrow key meant for the next box would change it). The
  // parts of the date are reached with Left and Right and changed with Up and Down.
  bool focusNextPrevChild(bool next) override;
  // A clerk types a date as it is shown, "2026-11-13": the separator moves on to the next part
  // (or is passed over when the part before it is already full and the box moved on by itself),
  // Left and Right choose the year, month or day, and a whole date pasted in the shown form is
  // taken at once.
  void keyPressEvent(QKeyEvent* event) override;
  // Typing into the box starts at the year, however the focus came in.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void selectPart(int index);
  bool takeWholeDate(const QString& text);
  // Set by a digit that filled its part, so that the box moved on to the next part itself: the
  // separator typed next belongs to that step.
  bool movedOnByDigit_ = false;
};

}  // namespace rx::ui
