// 库存物品一览表: the stock list screen, the query screen over the stock-list descriptor (with or
// without the warning bands, as the settings say), its totals bar and its context menu.
#pragma once

#include "query/ui/QueryScreen.h"
#include "views/StockList.h"

class QLabel;
class QPushButton;

class TfrmWare_Q : public rx::ui::QueryScreen, public rx::ui::ListScreen {
  Q_OBJECT
 public:
  explicit TfrmWare_Q(const rx::ui::ScreenContext& context, QWidget* parent = nullptr);

  // Runs the list and the totals again from the current criteria.
  void myRef();
  void refreshList() override { myRef(); }
  // The context menu's items by name (V1, M1, J1, A1, P2, Y1, P1, L1, F1, N5, Q1).
  void runCommand(const QString& item);
  void N5Click();  // 删除: the current stock-book row
  void Q1Click();  // 全部删除: every row of the list, one transaction
  // 生成申购单: the request entry screen with one line per article listed below safe stock (of
  // the selected rows when several are selected); the list is read again afterwards.
  void S1Click();

  QPushButton* requestButton = nullptr;  // 生成申购单, with warnings in use

  const rx::views::StockTotals& totals() const { return totals_; }

 protected:
  void afterQuery() override;
  std::optional<rx::sheet::TotalsRow> exportTotals() const override;

 private:
  int currentRow() const;
  QString field(int row, const QString& name) const;
  // Deletes the rows and reads the list again, or shows why none of them may go.
  void deleteRows(const QList<qint64>& ids);

  const rx::query::QueryDescriptor& stock_;
  rx::views::StockTotals totals_;
  QLabel* count_ = nullptr;
  QLabel* quantity_ = nullptr;
  QLabel* amount_ = nullptr;
  bool menuAttached_ = false;
};
