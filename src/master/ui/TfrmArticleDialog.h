// The two small dialogs on one article, opened from the stock list and the article query screen:
// the information dialog TfrmA_M (edits the article) and the pinyin dialog TfrmAPY (overwrites its
// search code). Both show the article's seven fields in the same layout; after a save they refresh
// the screen that opened them. They open by class name with the article in the intent
// (ScreenIntent::articleId, the caller to refresh in ScreenIntent::caller), or through open().
#pragma once

#include <QDialog>
#include <optional>

#include "master/Maintenance.h"
#include "ui/Screens.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace rx {

namespace ui {
class LookupCombo;
}

class TfrmArticleDialog : public QDialog {
  Q_OBJECT
 public:
  qint64 articleId = 0;
  QString origin;  // "2": the article query screen; otherwise the stock list

  QGroupBox* GroupBox1;  // 物品信息
  QLineEdit* Edit1;      // 物品编码
  ui::LookupCombo* DBLookupComboBox1;
  QLineEdit* Edit2;      // 物品名称
  QLineEdit* Edit3;      // 规格
  QLineEdit* Edit4;      // 单位
  QLineEdit* Edit5;      // 单价
  QLineEdit* Edit6;      // 备注
  QPushButton* BitBtn1;  // 保存
  QPushButton* BitBtn2;  // 退出

  // Loads the article; the boxes stay empty unless exactly one article has the id.
  virtual void FormShow();
  virtual void BitBtn1Click() = 0;

 protected:
  TfrmArticleDialog(const ui::ScreenContext& context, QWidget* parent, const QString& caption);
  // Shows the dialog for an article, as the stock list and the article query screen do.
  static void run(TfrmArticleDialog& dialog, qint64 id, const QString& origin);

  master::Record entered() const;
  // Shows a refusal and focuses its box; false when there is none.
  bool refused(const rx::Check& check);
  // Refreshes the screen that opened the dialog and closes it.
  void saved();
  void addGroup(QGroupBox* group);

  ui::ScreenContext context_;
  std::optional<master::Record> loaded_;

 private:
  QHash<QString, QWidget*> boxes_;
  QVBoxLayout* layout_;
};

}  // namespace rx
