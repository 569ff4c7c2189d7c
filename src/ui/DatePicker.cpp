/*
 * Keeps a QDateEdit in the yyyy-MM-dd form and makes typing follow the shown text. keyPressEvent
 * handles separators, Left/Right and a whole pasted date itself before Qt's own handling. After
 * Qt's handling it records in movedOnByDigit_ whether a digit carried the cursor into the next
 * part, so a separator typed right after is swallowed instead of skipping a part. focusInEvent
 * clears that flag.
 */
#include "ui/DatePicker.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace rx::ui {

namespace {

const QString kShown = QStringLiteral("yyyy-MM-dd");

bool isSeparator(const QKeyEvent& key) {
  // Any other modifier, such as Ctrl or Alt, makes the key a shortcut rather than a typed
  // separator.
  if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const QString t = key.text();
  return t.size() == 1 && QStringLiteral("-/.").contains(t.at(0));
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : DatePicker(QDate::currentDate(), parent) {}

DatePicker::DatePicker(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
  setDisplayFormat(kShown);
  setCalendarPopup(true);
  setMinimumDate(QDate(1900, 1, 1));
}

QString DatePicker::dateText() const { return date().toString(kShown); }

void DatePicker::setDateText(const QString& yyyyMmDd) {
  const QDate d = QDate::fromString(yyyyMmDd, kShown);
  // Text that does not parse in the shown form leaves the date as it was.
  if (d.isValid()) setDate(d);
}

// Calling QWidget's version bypasses QDateEdit's own, which would walk through the parts on Tab.
bool DatePicker::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void DatePicker::selectPart(int index) {
  // Clamped, so Left on the year or Right on the day keeps the same part: index 3 with three parts
  // becomes 2.
  setCurrentSectionIndex(std::clamp(index, 0, sectionCount() - 1));
  setSelectedSection(currentSection());
}

bool DatePicker::takeWholeDate(const QString& text) {
  const QDate d = QDate::fromString(text.trimmed(), kShown);
  // A date outside the box's range is refused, so the paste goes on to Qt's own handling.
  if (!d.isValid() || d < minimumDate() || d > maximumDate()) return false;
  setDate(d);
  selectPart(0);
  return true;
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  // Reading the flag also clears it, so it only affects the key that comes straight after the
  // digit.
  const bool movedOn = std::exchange(movedOnByDigit_, false);
  if (isSeparator(*event)) {
    // Qt hands a typed separator to focus movement, which here would leave the box.
    if (!movedOn) selectPart(currentSectionIndex() + 1);
    // Example: "2026" fills the year and Qt moves to the month, so the "-" typed next is swallowed
    // instead of jumping to the day.
    event->accept();
    return;
  }
  if (event->modifiers() == Qt::NoModifier &&
      (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    selectPart(currentSectionIndex() + (event->key() == Qt::Key_Left ? -1 : 1));
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste) && takeWholeDate(QGuiApplication::clipboard()->text())) {
    event->accept();
    return;
  }
  const int before = currentSectionIndex();
  QDateEdit::keyPressEvent(event);
  const QString t = event->text();
  // Example: in the month part, "1" then "2" fills it and Qt moves to the day, so the index goes
  // from 1 to 2 and the flag is set.
  movedOnByDigit_ = t.size() == 1 && t.at(0).isDigit() && currentSectionIndex() == before + 1;
}

void DatePicker::focusInEvent(QFocusEvent* event) {
  movedOnByDigit_ = false;
  if (event->reason() == Qt::BacktabFocusReason) {
    // Qt selects the day when the focus comes back from the next box; a date is typed from the
    // year.
    QFocusEvent forward(event->type(), Qt::TabFocusReason);
    QDateEdit::focusInEvent(&forward);
    return;
  }
  QDateEdit::focusInEvent(event);
}

}  // namespace rx::ui
