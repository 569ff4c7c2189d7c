// Coloured texts on screens (hint lines, notes) in a colour that keeps its meaning and stays
// readable under the desktop's theme, also when the theme changes while the screen is open.
#pragma once

#include <QColor>

class QWidget;

namespace rx::ui {

// Shows the widget's text in `wanted`, or in the same hue made lighter or darker where `wanted`
// would not stand out from the widget's background (see contrasting).
void setTextColour(QWidget* widget, const QColor& wanted);

// The dark blue of the hint lines under a form ("温馨提示：…",
// "录入商家名称或拼音首字母按回车...").
inline const QColor kHintColour(0, 0, 160);

}  // namespace rx::ui
