// The pictures of the frame's toolbar buttons, drawn in code: a form with the kind's character for
// each document kind, boxes for the stock list, a question mark for help and a power sign for exit.
#pragma once

#include <QIcon>
#include <QString>

namespace rx::ui {

// The picture for a toolbar button, by the button's object name (SpeedButton1 ... SpeedButton12).
QIcon toolIcon(const QString& buttonName);
// The program's own icon (title bars, the task bar): the stock boxes.
QIcon programIcon();

}  // namespace rx::ui
