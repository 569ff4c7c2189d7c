#include "views/ui/TfrmSFC.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>
#include <memory>

#include "ui/ChartPanel.h"
#include "ui/ErrorBox.h"
#include "ui/LookupCombo.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"
#include "views/ui/TfrmMovements.h"

using rx::ui::ChartPanel;

namespace {
// The bars of the largest issues: more would not be readable beside the list.
constexpr std::size_t kLargestIssues = 10;
// The articles of the report's first part: more than a screen holds.
constexpr int kFirstArticles = 200;
}  // namespace

TfrmSFC::TfrmSFC(const rx::ui::ScreenContext& context, QWidget* parent)
    : QueryScreen(context, rx::views::periodDescriptor(), parent) {
  auto* print = new QPushButton(QStringLiteral("打印（&P）"), criteriaBox());
  print->setObjectName(QStringLiteral("BitBtn4"));
  print->setEnabled(false);
  buttonRow()->insertWidget(buttonRow()->count() - 1, print);
  connect(print, &QPushButton::clicked, this,
          [this] { rx::ui::guarded(this, [&] { BitBtn4Click(); }); });
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("Label1"));
  note_->hide();
  buttonRow()->insertWidget(buttonRow()->count() - 1, note_);

  auto* body = new QSplitter(Qt::Vertical, this);
  body->addWidget(grid());
  auto* charts = new QWidget(body);
  auto* row = new QHBoxLayout(charts);
  row->setContentsMargins(0, 0, 0, 0);
  issues_ = new ChartPanel(charts);
  issues_->setObjectName(QStringLiteral("Chart1"));
  value_ = new ChartPanel(charts);
  value_->setObjectName(QStringLiteral("Chart2"));
  row->addWidget(issues_, 1);
  row->addWidget(value_, 1);
  body->addWidget(charts);
  body->setStretchFactor(0, 3);
  body->setStretchFactor(1, 2);
  connect(grid(), &QAbstractItemView::activated, this,
          [this](const QModelIndex& i) { rx::ui::guarded(this, [&] { openMovements(i.row()); }); });
  addTabStops({print}, {issues_->copyButton(), issues_->saveButton(), value_->copyButton(),
                        value_->saveButton()});
  finishLayout(body);
}

QString TfrmSFC::storageName() const {
  const auto* box = findChild<rx::ui::LookupCombo*>(QStringLiteral("DBLookupComboBox1"));
  return box && !box->keyValue().isEmpty() ? box->currentText() : QString();
}

rx::ListLoader::Compute TfrmSFC::computedRows(const rx::query::CriteriaValues& values) {
  criteria_ = rx::views::periodCriteria(values);
  auto out = std::make_shared<Computed>();
  computed_ = out;
  return [out, criteria = criteria_](rx::Db& db, const rx::ListLoader::Each& give) {
    // The first articles are read on their own, so the first screen shows at once; the rest
    // follows in one pass.
    rx::views::PeriodRows rows(criteria.byType);
    bool going = true;
    rx::views::periodBalanceInParts(
        db, criteria, kFirstArticles, [&](rx::views::PeriodBalance&& part) {
          rx::ResultSet shown = rows.add(part.lines);
          going = give(shown);
          out->estimated = out->estimated || part.estimated;
          // Only the largest issues are kept for the chart (the rows are in the grid): those of
          // the parts before, then this part's, in the report's order where amounts are equal.
          for (rx::views::PeriodLine& l : part.lines)
            if (l.outAmount > 0) out->largest.push_back(std::move(l));
          std::stable_sort(out->largest.begin(), out->largest.end(),
                           [](const auto& a, const auto& b) { return a.outAmount > b.outAmount; });
          if (out->largest.size() > kLargestIssues) out->largest.resize(kLargestIssues);
          return going;
        });
    if (!going) return;
    rx::ResultSet last = rows.finish();
    if (!give(last)) return;
    out->months = rx::views::monthEndValues(db, criteria);
    out->done = true;
  };
}

void TfrmSFC::afterQuery() {
  // A report stopped before its end keeps no figures: its charts and print would be partial.
  const bool whole = computed_ && computed_->done && grid()->resultModel()->complete();
  Computed figures = whole ? std::move(*computed_) : Computed{};
  computed_.reset();
  findChild<QPushButton*>(QStringLiteral("BitBtn4"))->setEnabled(true);
  note_->setText(QStringLiteral("注：部分金额按升级前的单价估算"));
  note_->setVisible(figures.estimated);
  // The ten largest issues of the period by amount.
  QStringList names;
  rx::ui::ChartSeries amounts{QStringLiteral("出库金额"), {}};
  for (const rx::views::PeriodLine& l : figures.largest) {
    names << l.name;
    amounts.values << l.outAmount;
  }
  issues_->show(ChartPanel::Shape::Bars, QStringLiteral("出库金额前十的物品"), names, {amounts});
  // The stock value at each month's end.
  QStringList months;
  rx::ui::ChartSeries value{QStringLiteral("库存金额"), {}};
  for (const rx::views::MonthValue& m : figures.months) {
    months << m.month;
    value.values << m.value;
  }
  value_->show(ChartPanel::Shape::Line, QStringLiteral("各月末库存金额"), months, {value});
}

rx::report::Report TfrmSFC::printedReport() const {
  std::vector<rx::views::ChartPicture> charts;
  for (const ChartPanel* c : {issues_, value_})
    if (!c->isEmpty()) charts.push_back({c->title(), c->image(QSize(1600, 480))});
  return rx::views::periodReport(*grid()->resultModel(), session().myUnitName, criteria_,
                                 storageName(), charts);
}

void TfrmSFC::BitBtn4Click() { rx::ui::Prompt::get().showReport(this, printedReport()); }

void TfrmSFC::openMovements(int row) {
  const QString article = grid()->resultModel()->text(row, QStringLiteral("AID"));
  if (article.isEmpty()) return;  // a subtotal or the total
  rx::ui::ScreenContext c = context();
  c.intent = {};
  c.intent.caller = this;
  c.intent.articleId = article.toLongLong();
  auto detail = std::make_shared<rx::views::StockRowIntent>();
  detail->storageId = criteria_.storage;
  detail->storageName = storageName();
  detail->from = criteria_.from;
  detail->to = criteria_.to;
  detail->title = (criteria_.storage.isEmpty() ? QStringLiteral("全部仓库") : storageName()) +
                  QLatin1Char(' ') + grid()->resultModel()->text(row, QStringLiteral("物品编码")) +
                  QLatin1Char(' ') + grid()->resultModel()->text(row, QStringLiteral("物品名称")) +
                  QStringLiteral(" 库存流动记录 ") +
                  criteria_.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                  criteria_.to.toString(QStringLiteral("yyyy-MM-dd"));
  c.intent.detail = std::move(detail);
  context().openScreen(QStringLiteral("TfrmWList"), c.intent);
}

RX_REGISTER_SCREEN(TfrmSFC);
