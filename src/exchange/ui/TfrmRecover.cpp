/*
 * Dialog that puts a chosen .edb backup in place of the database. Button1Click writes the chosen
 * path into Edit1, and BitBtn1Click restores from that path. A restore first needs a path and the
 * user's confirmation, then runs with a progress window. A cancel or failure is reported and the
 * dialog stays open. On success the dialog closes and the context is told the database was
 * replaced. The registration decides per call whether a dialog opens at all.
 */
#include "exchange/ui/TfrmRecover.h"

#include <QLineEdit>
#include <QPushButton>

#include "exchange/Backup.h"
#include "exchange/ui/PathDialog.h"
#include "ui/Prompt.h"

namespace rx {

TfrmRecover::TfrmRecover(const ui::ScreenContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmRecover"));
  setWindowTitle(QStringLiteral("数据恢复"));
  // The parts that buildPathDialog returns are kept as members so both handlers can read the path
  // and move focus.
  const ui::PathDialogParts parts = ui::buildPathDialog(
      this,
      {QStringLiteral("注意：数据恢复容易造成数据丢失。"),
       QStringLiteral("选择备份文件，单击 恢复 按钮，即可完成数据恢复操作。")},
      QStringLiteral("选择备份文件："), QStringLiteral("恢复"), [this] { Button1Click(); },
      [this] { BitBtn1Click(); });
  Edit1 = parts.path;
  Button1 = parts.pick;
  BitBtn1 = parts.run;
  BitBtn2 = parts.exit;
}

void TfrmRecover::Button1Click() {
  const QString file = ui::Prompt::get().openFile(this, QStringLiteral("打开数据备份文件"),
                                                  QStringLiteral("EDB文件 (*.edb)"));
  // An empty result also clears any earlier path, so a later 恢复 asks for a file again.
  Edit1->setText(file);
  if (!file.isEmpty()) BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TfrmRecover::BitBtn1Click() {
  auto& prompt = ui::Prompt::get();
  if (Edit1->text().isEmpty()) {
    prompt.message(this, QStringLiteral("请选择备份文件"), QString(),
                   ui::Prompt::Icon::Information);
    return;
  }
  if (!prompt.question(this, QStringLiteral("确认要恢复数据吗?"), QStringLiteral("恢复数据")))
    return;
  try {
    // The progress window lives only inside the try block, so it is gone before any message box
    // appears.
    ui::WorkProgress progress(this, QStringLiteral("正在恢复数据……"));
    exchange::restoreDatabase(context_.s().db(), Edit1->text(), progress.callback());
  } catch (const exchange::BackupCancelled& e) {
    prompt.message(this, e.message(), QString(), ui::Prompt::Icon::Information);
    return;
  } catch (const Error& e) {
    prompt.message(this, QStringLiteral("数据恢复失败！\n") + e.message(), QString(),
                   ui::Prompt::Icon::Warning);
    return;
  }
  prompt.message(this, QStringLiteral("数据恢复成功！"), QString(), ui::Prompt::Icon::Information);
  accept();
  // Last: the frame goes away and the login comes back.
  context_.databaseReplaced();
}

// On a server there is no database file to copy: the clerk is told so instead of a dialog.
static const bool rxRegistered_TfrmRecover =
    ui::registerScreen("TfrmRecover", [](const ui::ScreenContext& c, QWidget* parent) -> QWidget* {
      // A non-empty refusal text means no dialog: the text is shown over the parent and nullptr
      // goes back to the caller.
      if (const QString why = exchange::backupRefusal(c.s().db()); !why.isEmpty()) {
        ui::Prompt::get().message(parent, why, QString(), ui::Prompt::Icon::Information);
        return nullptr;
      }
      return new TfrmRecover(c, parent);
    });

}  // namespace rx
