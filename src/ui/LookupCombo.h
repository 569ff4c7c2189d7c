// The drop-down box of departments, persons, storages and article types. It shows the rows of a
// lookup list and answers two questions the screens ask: the key of the chosen row (the storage ID
// for storage boxes, otherwise the name) and the shown text of the chosen row, empty when nothing
// is chosen. A key that matches no row (such as "0" after a transfer is saved) shows nothing.
#pragma once

#include <QComboBox>

#include "data/Lookups.h"

namespace rx::ui {

class LookupCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit LookupCombo(QWidget* parent = nullptr);

  // Replaces the rows; the chosen key stays chosen when the new rows still have it.
  void setLookup(const LookupList& list);
  const LookupList& lookup() const { return list_; }

  // The key of the chosen row, empty when nothing is chosen.
  QString keyValue() const;
  // Chooses the row with this key; a key of no row leaves the box empty.
  void setKeyValue(const QString& key);
  // The shown text of the chosen row, empty when nothing is chosen.
  QString text() const;

 signals:
  // The chosen row changed, by the user or by setKeyValue/setLookup.
  void keyValueChanged(const QString& key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LookupList list_;
};

}  // namespace rx::ui
