// The screen of the summary lists and the statistics: the query screen with its descriptor, a
// bottom bar of record count and sums, the totals row of the export, and the context menu
// (the article's picture on the lists; the not-used articles and persons on the requisition and
// loan statistics). The menu is attached by the first query.
#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

#include "query/ui/QueryScreen.h"
#include "views/Summaries.h"

class QLabel;

namespace rx::ui {

class ChartPanel;

class SummaryScreen : public QueryScreen {
  Q_OBJECT
 public:
  SummaryScreen(const ScreenContext& context, const views::SummaryDescriptor& descriptor,
                QWidget* parent);

  // The sums of the last query, by field.
  const QHash<QString, QVariant>& currentSums() const { return sums_; }
  // The bottom bar as shown.
  QString barText() const;
  // The chart under the list (statistics that declare one), else nullptr.
  ChartPanel* chart() const { return chart_; }

 protected:
  void afterQuery() override;
  std::optional<sheet::TotalsRow> exportTotals() const override;
  ListLoader::Followup followUp(const query::CriteriaValues& values) override;

 private:
  void command(const QString& name);

  const views::SummaryDescriptor& summary_;
  QHash<QString, QVariant> sums_;
  // What the reading thread computes after the rows: the sums and the chart's figures.
  struct Extras {
    bool done = false;
    QHash<QString, QVariant> sums;
    views::MonthlyStacks stacks;
  };
  std::shared_ptr<Extras> extras_;
  QLabel* bar_ = nullptr;
  ChartPanel* chart_ = nullptr;
  bool menuAttached_ = false;
};

// The list of articles or persons without a document of the kind (TfrmW_A, TfrmW_P): the rows,
// their count, Excel and 退出. Each dialog reads its rows when made.
class NotUsedDialog : public QDialog {
  Q_OBJECT
 public:
  NotUsedDialog(const ScreenContext& context, views::NotUsedList list, const char* className,
                QWidget* parent);
  ResultGrid* grid() const { return grid_; }
  QString countText() const;
  void BitBtn1Click();  // Excel
  const QString& lastExport() const { return lastExport_; }

 private:
  void refresh();
  ScreenContext context_;
  views::NotUsedList list_;
  ResultGrid* grid_ = nullptr;
  QLabel* count_ = nullptr;
  QString lastExport_;
};

}  // namespace rx::ui

namespace rx::views {
// What a statistics screen opens a not-used list for: the list its criteria select.
struct NotUsedIntent : ui::IntentDetails {
  NotUsedList list;
};
}  // namespace rx::views

// The two not-used lists by their own names.
class TfrmW_A : public rx::ui::NotUsedDialog {  // 未领用物品, 未借用物品
 public:
  TfrmW_A(const rx::ui::ScreenContext& context, rx::views::NotUsedList list, QWidget* parent)
      : NotUsedDialog(context, std::move(list), "TfrmW_A", parent) {}
};
class TfrmW_P : public rx::ui::NotUsedDialog {  // 未领用人员, 未借用人员
 public:
  TfrmW_P(const rx::ui::ScreenContext& context, rx::views::NotUsedList list, QWidget* parent)
      : NotUsedDialog(context, std::move(list), "TfrmW_P", parent) {}
};
