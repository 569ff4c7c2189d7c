// The folder chooser of the backup screen and the file download dialog.
#pragma once

#include <QString>
#include <optional>

class QWidget;
class QLineEdit;

namespace rx::ui {

inline const QString kFolderChooserTitle = QStringLiteral("选择备份路径：");

// Asks for a folder (through the prompt seam); nothing when the user cancels.
std::optional<QString> chooseFolder(QWidget* parent);
// Puts the chosen folder's full path into the path box, or empties the box on cancel.
void chooseFolderInto(QWidget* parent, QLineEdit* pathBox);

}  // namespace rx::ui
