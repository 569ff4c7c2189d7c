#include "ui/LookupCombo.h"

#include <QKeyEvent>

#include "ui/Keyboard.h"

namespace rx::ui {

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setMinimumContentsLength(8);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(this, &QComboBox::currentIndexChanged, this,
          [this](int) { emit keyValueChanged(keyValue()); });
}

void LookupCombo::keyPressEvent(QKeyEvent* event) {
  // Some desktop themes (GTK's) make Enter open a drop-down box's list. A clerk walks a form with
  // Enter, so it goes on to the form as under every other theme; Space, F4 and Alt+↓ open the list.
  if (isEnterKey(*event) && !isEditable()) {
    event->ignore();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void LookupCombo::setLookup(const LookupList& list) {
  const QString key = keyValue();
  {
    const QSignalBlocker quiet(this);
    clear();
    list_ = list;
    for (const LookupRow& r : list_.rows) addItem(r.text, r.key);
    setCurrentIndex(key.isEmpty() ? -1 : list_.find(key));
  }
  if (keyValue() != key) emit keyValueChanged(keyValue());
}

QString LookupCombo::keyValue() const {
  const int i = currentIndex();
  return i < 0 || i >= static_cast<int>(list_.rows.size()) ? QString() : list_.rows[i].key;
}

void LookupCombo::setKeyValue(const QString& key) {
  setCurrentIndex(key.isEmpty() ? -1 : list_.find(key.trimmed()));
}

QString LookupCombo::text() const {
  const int i = currentIndex();
  return i < 0 || i >= static_cast<int>(list_.rows.size()) ? QString() : list_.rows[i].text;
}

}  // namespace rx::ui
