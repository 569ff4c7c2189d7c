// The two movement dialogs the stock list opens on its current row: TfrmWList, the ledger rows of
// the article in the row's storage, and TfrmLDJL (物品流动记录), the article's data, a purchase and
// its history over every storage. Both query once when they are set up and write nothing.
#pragma once

#include <QDialog>

#include "ui/Screens.h"
#include "views/MovementRecords.h"

class QLineEdit;
class QMenu;
class QPushButton;

namespace rx::ui {
class ResultGrid;
}

namespace rx::views {
// What the stock list opens its two ledger dialogs for (with the intent's article): one stock-book
// row, its storage and stock, and the title the stock ledger shows.
struct StockRowIntent : ui::IntentDetails {
  QString storageId;
  QString storageName;
  QString stock;
  QString title;
  // The period report opens the rows of a period only (storageId empty: every storage).
  QDate from{}, to{};
};
}  // namespace rx::views

class TfrmWList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWList(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);
  // FormShow: the ledger rows of the article in the storage.
  void show(const QString& article, const QString& storage);
  // The rows of a period; an empty storage: every storage.
  void show(const QString& article, const QString& storage, const QDate& from, const QDate& to);
  void EXCELE1Click();  // EXCEL导出
  const QString& lastExport() const { return lastExport_; }

  rx::ui::ResultGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

 private:
  rx::ui::ScreenContext context_;
  QString lastExport_;
};

class TfrmLDJL : public QDialog {
  Q_OBJECT
 public:
  // Opened with intent.articleId; the stock list adds the row's storage and quantity.
  explicit TfrmLDJL(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);
  void setStock(const QString& storage, const QString& quantity);
  void FormShow();      // runs the statements (none for no article)
  void BitBtn2Click();  // Excel
  const QString& lastExport() const { return lastExport_; }

  QLineEdit* Edit1 = nullptr;   // 物品编码
  QLineEdit* Edit2 = nullptr;   // 物品名称
  QLineEdit* Edit3 = nullptr;   // 规格
  QLineEdit* Edit4 = nullptr;   // 单价
  QLineEdit* Edit5 = nullptr;   // 单位
  QLineEdit* Edit6 = nullptr;   // 所在仓库
  QLineEdit* Edit7 = nullptr;   // 库存数量
  QLineEdit* Edit8 = nullptr;   // 购买日期
  QLineEdit* Edit9 = nullptr;   // 经销商
  QLineEdit* Edit10 = nullptr;  // 采购人
  std::vector<rx::ui::ResultGrid*> grids;
  QPushButton* BitBtn2 = nullptr;  // Excel
  QPushButton* BitBtn1 = nullptr;  // 退出

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  rx::ui::ScreenContext context_;
  qint64 article_ = 0;
  bool shown_ = false;
  rx::views::ArticleHistory history_;
  QString lastExport_;
};
