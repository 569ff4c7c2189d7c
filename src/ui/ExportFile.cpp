#include "ui/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "data/Home.h"
#include "ui/Prompt.h"

namespace rx::ui {

namespace {
const QString kFolderEntry = QStringLiteral("export/folder");

// The settings file may hold the database key: a new one is made readable by its owner alone,
// and rewriting keeps the permissions of the one there.
void rememberFolder(const QString& settingsFile, const QString& folder) {
  QSettings s(settingsFile, QSettings::IniFormat);
  if (s.value(kFolderEntry).toString() == folder) return;
  if (!QFileInfo::exists(settingsFile)) {
    QFile f(settingsFile);
    if (!makeOwnerOnlyPath(QFileInfo(settingsFile).absolutePath()) ||
        !f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
      return;  // not remembered: the clerk starts in the documents folder next time
  }
  s.setValue(kFolderEntry, folder);
  s.sync();
}
}  // namespace

QString chooseExportFile(QWidget* parent, const QString& proposedName) {
  const QString settingsFile = Home::personal().settingsFile();
  QString folder = QSettings(settingsFile, QSettings::IniFormat).value(kFolderEntry).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QString path = Prompt::get().saveFile(parent, QStringLiteral("导出到 Excel 文件"),
                                        QDir(folder).filePath(proposedName),
                                        QStringLiteral("Excel文件(*.xlsx)"));
  if (path.isEmpty()) return {};
  if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
  rememberFolder(settingsFile, QFileInfo(path).absolutePath());
  return path;
}

}  // namespace rx::ui
