// Opens a dialog that one screen asks another to open, as the frame does: through the screen
// registry with the intent, modally (the scripted prompt runs it). List screens are not opened.
#pragma once

#include <QDialog>
#include <memory>

#include "ui/Prompt.h"
#include "ui/Screens.h"

namespace rx::test {

inline void openDialogAsTheFrameDoes(const ui::ScreenContext& context, const QString& className,
                                     const ui::ScreenIntent& intent, QWidget* parent) {
  const ui::ScreenFactory make = ui::findScreen(className);
  if (!make) return;
  ui::ScreenContext c = context;
  c.intent = intent;
  std::unique_ptr<QWidget> screen(make(c, parent));
  if (auto* dialog = qobject_cast<QDialog*>(screen.get())) ui::Prompt::get().exec(dialog);
}

}  // namespace rx::test
