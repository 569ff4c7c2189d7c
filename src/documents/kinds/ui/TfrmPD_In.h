// "盘点单": the entry screen of the stock count. The clerk chooses the storage (and perhaps an
// article type, or only the articles with stock), 生成盘点表 fills the grid with the book
// figures, 打印盘点表 prints the sheet to count on, and the counted figures are typed down the
// 实盘数量 column (Enter moves down). A code typed (or scanned) into 物品编码 of the empty last
// line jumps to that article's line, or adds an article found on the shelf but not on the sheet
// (a name or pinyin code opens the article finder). 保存 keeps the sheet open to go on with
// later; 过账 books the differences.
//
// Keyboard: Enter and Tab walk the header boxes to 生成盘点表; after the sheet is made the
// focus is on the first 实盘数量 cell; Tab leaves the grid for the buttons; Ctrl+S saves.
#pragma once

#include <QDialog>
#include <QTableWidget>

#include "documents/kinds/Count.h"
#include "ui/ScanKeys.h"
#include "ui/Screens.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rx::ui {

class DatePicker;
class LookupCombo;

// A stored count to open instead of a new one (the register's 继续盘点).
struct CountIntent : IntentDetails {
  QString number;
};

// The count's grid. It watches the pace of the keys typed into its cells, so that a label
// scanned while the cursor stands on a counted figure is taken as the code it is, not as a figure.
class CountGrid : public QTableWidget {
  Q_OBJECT
 public:
  CountGrid(int rows, int columns, QWidget* parent);
  bool editing() const { return state() == QAbstractItemView::EditingState; }
  void setScanPace(bool on, int msPerKey) { scan_.setPace(on, msPerKey); }
  // Whether the text just ended by Enter was typed at a scanner's pace.
  bool scanned(const QString& text) const { return scan_.scanned(text); }
  void forgetKeys() { scan_.reset(); }

 signals:
  // Enter in a cell (after its editor closed with Enter, or on a cell not being edited).
  void entered(int row, int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void noteKey(const QKeyEvent& key);
  ScanKeys scan_;
};

}  // namespace rx::ui

class TfrmPD_In : public QDialog {
  Q_OBJECT
 public:
  TfrmPD_In(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);

  void generate();      // 生成盘点表
  void BitBtn1Click();  // 保存
  void postClick();     // 过账
  void printSheet();    // 打印盘点表
  // Opens a stored count (from the register); false when it is gone.
  bool openSheet(const QString& number);
  const rx::docs::count::CountSheet& sheet() const { return sheet_; }

  rx::ui::DatePicker* DateTimePicker1 = nullptr;
  rx::ui::LookupCombo* DBLookupComboBox1 = nullptr;  // 盘点仓库
  QLineEdit* Edit2 = nullptr;                        // 盘点人
  QComboBox* ComboBox1 = nullptr;                    // 物品分类 (empty: all)
  QCheckBox* CheckBox1 = nullptr;                    // 只盘有库存的物品
  QLineEdit* Edit1 = nullptr;                        // 备注
  QPushButton* BitBtn3 = nullptr;                    // 生成盘点表
  rx::ui::CountGrid* StringGrid1 = nullptr;
  QLabel* Label9 = nullptr;        // 编号 and state
  QLabel* Label10 = nullptr;       // lines counted of all
  QCheckBox* CheckBox2 = nullptr;  // the printed sheet shows the book figures
  QPushButton* BitBtn4 = nullptr;  // 打印盘点表
  QPushButton* BitBtn1 = nullptr;  // 保存
  QPushButton* BitBtn5 = nullptr;  // 过账
  QPushButton* BitBtn2 = nullptr;  // 退出

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showLines();
  void showLine(int row);
  void showCount();
  void cellEntered(int row, int column);
  void cellChanged(int row, int column);
  void codeEntered(const QString& text);
  // A label scanned on a line: to that article's line (a quantity before "*" is its figure).
  void scanEntered(int row, const QString& text);
  void addLine(rx::docs::count::CountLine line);
  void focusCounted(int row);
  // The header boxes into the sheet; false (message shown) when a check fails.
  bool readHeader();
  bool saveQuietly();
  void setReadOnly(bool readOnly);
  void showCheck(const rx::Check& c);
  rx::Session& session() const { return context_.s(); }

  rx::ui::ScreenContext context_;
  rx::docs::count::CountSheet sheet_;
  bool filling_ = false;
  bool shown_ = false;
  bool scanHandled_ = false;  // the Enter that ended a scan has done its work already
};
