// 收发存汇总表: the period balance report on the query screen, with two charts under the list
// (the ten largest issues by amount, the stock value at each month's end), printing on A4
// landscape with its charts, and the article's ledger rows of the period on a double click.
#pragma once

#include "query/ui/QueryScreen.h"
#include "views/PeriodBalance.h"

class QLabel;

namespace rx::ui {
class ChartPanel;
}

class TfrmSFC : public rx::ui::QueryScreen {
  Q_OBJECT
 public:
  TfrmSFC(const rx::ui::ScreenContext& context, QWidget* parent);

  void BitBtn4Click();  // 打印
  // Opens the ledger rows of the period for the article of a grid row (a double click, Enter).
  void openMovements(int row);

  rx::ui::ChartPanel* issuesChart() const { return issues_; }
  rx::ui::ChartPanel* valueChart() const { return value_; }
  // The report as printed (also what 打印 previews).
  rx::report::Report printedReport() const;

 protected:
  rx::ListLoader::Compute computedRows(const rx::query::CriteriaValues& values) override;
  void afterQuery() override;

 private:
  QString storageName() const;
  rx::views::PeriodCriteria criteria_;
  // What the reading thread computes besides the rows: the charts' figures (the largest issues,
  // the month-end values) and whether some cost was estimated.
  struct Computed {
    bool done = false;
    bool estimated = false;
    std::vector<rx::views::PeriodLine> largest;
    std::vector<rx::views::MonthValue> months;
  };
  std::shared_ptr<Computed> computed_;
  rx::ui::ChartPanel* issues_ = nullptr;
  rx::ui::ChartPanel* value_ = nullptr;
  QLabel* note_ = nullptr;
};
