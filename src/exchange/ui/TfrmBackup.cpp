/*
 * Backup dialog: the constructor builds the shared path body through buildPathDialog and keeps its
 * widgets, Button1Click turns a chosen folder into the backup file's path, and BitBtn1Click copies
 * the database there under a WorkProgress bar. The registration below checks backupRefusal first,
 * so a dialog is built only when that check returns an empty string.
 */
#include "exchange/ui/TfrmBackup.h"

#include <QLineEdit>
#include <QPushButton>

#include "exchange/Backup.h"
#include "exchange/ui/PathDialog.h"
#include "ui/FolderChooser.h"
#include "ui/Prompt.h"

namespace rx {

TfrmBackup::TfrmBackup(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmBackup"));
  setWindowTitle(QStringLiteral("数据备份"));
  const ui::PathDialogParts parts = ui::buildPathDialog(
      this, {QStringLiteral("单击[选择路径]按钮选择正确备份路径，再单击[备份]按钮即可。")},
      QStringLiteral("选择备份路径："), QStringLiteral("备份"), [this] { Button1Click(); },
      [this] { BitBtn1Click(); });
  Edit1 = parts.path;
  Button1 = parts.pick;
  BitBtn1 = parts.run;
  BitBtn2 = parts.exit;
}

void TfrmBackup::Button1Click() {
  const auto folder = ui::chooseFolder(this);
  // A cancelled chooser clears the path rather than keeping the old one, so a later 备份 stops at
  // the empty-path message.
  Edit1->setText(folder ? exchange::backupPath(*folder, context_.s().myLoginDate) : QString());
  // Focus moves to 备份 only when a folder was picked, so Enter then starts the backup.
  if (folder) BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmBackup::BitBtn1Click() {
  if (Edit1->text().isEmpty()) {
    ui::Prompt::get().message(this, QStringLiteral("路径不能为空！"), QString(),
                              ui::Prompt::Icon::Information);
    return;
  }
  try {
    {
      // The inner block ends the progress bar's life before the success message, so the modal bar
      // is closed before the message box opens.
      ui::WorkProgress progress(this, QStringLiteral("正在备份数据……"));
      exchange::backupDatabase(context_.s().db(), Edit1->text(), progress.callback());
    }
    ui::Prompt::get().message(this, QStringLiteral("数据备份成功！"), QString(),
                              ui::Prompt::Icon::Information);
    accept();
  } catch (const exchange::BackupCancelled& e) {
    // Nothing was written: the clerk may start again.
    ui::Prompt::get().message(this, e.message(), QString(), ui::Prompt::Icon::Information);
  } catch (const Error& e) {
    ui::Prompt::get().message(this, QStringLiteral("数据备份失败！\n") + e.message(), QString(),
                              ui::Prompt::Icon::Warning);
    // A failure closes the dialog with reject, while a cancel leaves it open.
    reject();
  }
}

// On a server there is no database file to copy: the clerk is told so instead of a dialog.
static const bool rxRegistered_TfrmBackup =
    ui::registerScreen("TfrmBackup", [](const ui::ScreenContext& c, QWidget* parent) -> QWidget* {
      // A non-empty refusal text is shown in place of the dialog, and the factory returns nullptr.
      if (const QString why = exchange::backupRefusal(c.s().db()); !why.isEmpty()) {
        ui::Prompt::get().message(parent, why, QString(), ui::Prompt::Icon::Information);
        return nullptr;
      }
      return new TfrmBackup(c, parent);
    });

}  // namespace rx
