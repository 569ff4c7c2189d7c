// The three import dialogs of the 基础设置 menu: 物品导入 (TfrmIn_A), 人员导入 (TfrmIn_P) and
// 供应商导入 (TfrmIn_G). Each opens a spreadsheet file, shows its rows, and on 导入 imports them
// through the exchange logic; the article dialog can also put each row's 库存数量 into a storage.
#pragma once

#include <QDialog>

#include "exchange/Import.h"
#include "ui/Screens.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rx {

namespace ui {
class LookupCombo;
class ResultGrid;
}  // namespace ui

class TfrmImport : public QDialog {
  Q_OBJECT
 public:
  TfrmImport(const ui::ScreenContext& context, QWidget* parent, exchange::ImportKind kind);

  QGroupBox* GroupBox1;  // 打开EXCEL文件
  QLabel* Label1;        // the expected titles
  QPushButton* Button1;  // 打开
  QGroupBox* GroupBox2;  // EXCEL数据, with the row count once a file is open
  ui::ResultGrid* DBGrid1;
  QPushButton* BitBtn1;  // 导入
  QPushButton* BitBtn2;  // 退出

  // 打开: choose a file and show its sheet. A file that cannot be read leaves what was shown.
  void Button1Click();
  // 导入: check the whole sheet, then import it in one run with its progress shown.
  void BitBtn1Click();

  const exchange::Sheet& sheet() const { return sheet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual exchange::ImportOptions options() const { return {}; }
  // Where the focus goes when the check names a box.
  virtual QWidget* box(const QString& name) const;
  // For the article dialog's storage group, placed between the grid and the buttons.
  void addGroup(QWidget* group);
  void enterMovesOn(QWidget* box);

  ui::ScreenContext context_;

 private:
  exchange::ImportKind kind_;
  exchange::Sheet sheet_;
  QVBoxLayout* layout_;
};

class TfrmIn_A : public TfrmImport {
  Q_OBJECT
 public:
  TfrmIn_A(const ui::ScreenContext& context, QWidget* parent);

  QGroupBox* GroupBox3;                // 仓库名称
  QCheckBox* CheckBox1;                // 保存库存
  ui::LookupCombo* DBLookupComboBox2;  // 仓库名称：

  // Fills the storage list.
  void FormCreate();
  // Choosing a storage ticks 保存库存.
  void DBLookupComboBox2Click();

 protected:
  exchange::ImportOptions options() const override;
  QWidget* box(const QString& name) const override;
};

class TfrmIn_P : public TfrmImport {
  Q_OBJECT
 public:
  TfrmIn_P(const ui::ScreenContext& context, QWidget* parent);
};

class TfrmIn_G : public TfrmImport {
  Q_OBJECT
 public:
  TfrmIn_G(const ui::ScreenContext& context, QWidget* parent);
};

}  // namespace rx
