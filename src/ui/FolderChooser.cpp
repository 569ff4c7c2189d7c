/*
 * Asks through the prompt for a folder and returns it absolute, with the platform's separators.
 */
#include "ui/FolderChooser.h"

#include <QDir>
#include <QLineEdit>

#include "ui/Prompt.h"

namespace rx::ui {

std::optional<QString> chooseFolder(QWidget* parent) {
  auto folder = Prompt::get().chooseFolder(parent, kFolderChooserTitle);
  // A cancel and an empty answer both give nothing.
  if (!folder || folder->isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(QDir(*folder).absolutePath());
}

void chooseFolderInto(QWidget* parent, QLineEdit* pathBox) {
  pathBox->setText(chooseFolder(parent).value_or(QString()));
}

}  // namespace rx::ui
