// The person boxes of the entry screens' headers (采购人, 经办人, 领用人 …): Enter in the box or a
// double-click on it opens the person finder with the box's target key and text; a pick writes the
// person's name into the box and, for the boxes that have one, the department into the screen's
// invisible department label. A name may also be typed by hand; that empties the department
// label, which only a pick fills again.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "data/Db.h"
#include "documents/DocumentKinds.h"
#include "ui/Keyboard.h"  // focusNextBox, which a pick runs

namespace rx::ui {

// Sets the box's hover hint and length limit and wires its key press and double-click handlers.
// departmentLabel: the label a pick fills, or nullptr.
void attachPersonFinder(QLineEdit* box, Db& db, const docs::PersonBox& person,
                        QLabel* departmentLabel = nullptr);

// The finder a person box opens (what Enter and double-click run), exposed for screens that open
// it from elsewhere.
void findPerson(QLineEdit* box, Db& db, const docs::PersonBox& person, QLabel* departmentLabel);

}  // namespace rx::ui
