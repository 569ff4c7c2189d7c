/*
 * Builds the summary and statistics screens on top of QueryScreen. Each call of followUp makes a
 * new Extras object, which a step run after the rows are read fills with the sums and, for a
 * descriptor with a chart, the monthly stacks. afterQuery then moves those figures into the bottom
 * bar, the chart and sums_, and exportTotals reads sums_. The context menu is attached to the grid
 * at the first afterQuery. Its commands open the not-used dialogs or the picture viewer through
 * the screen registry, and each not-used dialog reads its statement once, when it is built.
 */
#include "views/ui/SummaryScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/ChartPanel.h"
#include "ui/ErrorBox.h"
#include "ui/ExportFile.h"
#include "ui/Prompt.h"
#include "ui/ResultGrid.h"

namespace rx::ui {

namespace {
// A sum of many values carries the rounding of each addition in its last digits (a year's 金额
// read 1234567.89000001); twelve significant digits show every cent of sums up to ten thousand
// million and none of that.
QString shown(const QVariant& v) {
  // Only doubles are trimmed. Integer sums and texts keep their full toString form, and a field
  // with no sum gives an invalid QVariant, whose text is empty.
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 12);
  return v.toString();
}
}  // namespace

SummaryScreen::SummaryScreen(const ScreenContext& context,
                             const views::SummaryDescriptor& descriptor, QWidget* parent)
    : QueryScreen(context, descriptor.query, parent), summary_(descriptor) {
  bar_ = new QLabel(this);
  bar_->setObjectName(QStringLiteral("StatusBar1"));
  setCountLabel(bar_);
  if (descriptor.chart) {
    // Statistics with a chart: the list above, the chart of the same criteria below.
    auto* body = new QSplitter(Qt::Vertical, this);
    body->addWidget(grid());
    chart_ = new ChartPanel(body);
    chart_->setObjectName(QStringLiteral("Chart1"));
    body->addWidget(chart_);
    // When the splitter grows, the list takes three fifths of the height and the chart two fifths.
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);
    // The chart's copy and save buttons are added to the screen's Tab stops.
    addTabStops({}, {chart_->copyButton(), chart_->saveButton()});
    finishLayout(body, bar_);
  } else {
    finishLayout(nullptr, bar_);
  }
  // The reminder at start: the loan list stands on the loans past their return days, filled.
  if (context.intent.overdueLoans) {
    // The radio button is looked up by object name. If the criteria have none by that name, the
    // intent is ignored and no query runs.
    if (auto* overdue = findChild<QRadioButton*>(QStringLiteral("RadioButton4"))) {
      overdue->setChecked(true);
      // Running the query here means the screen opens already filled.
      BitBtn1Click();
    }
  }
}

QString SummaryScreen::barText() const { return bar_->text(); }

ListLoader::Followup SummaryScreen::followUp(const query::CriteriaValues& values) {
  // extras_ always points at the newest Extras. The lambda holds its own shared pointer, so the
  // object outlives a later query that replaces extras_.
  auto out = std::make_shared<Extras>();
  extras_ = out;
  // The init-capture copies the descriptor and the values, so the step works on the criteria of
  // the query that started it.
  return [out, d = summary_, values](Db& db) {
    out->sums = views::sums(db, d, values);
    if (d.chart) out->stacks = views::monthlyStacks(db, d, values);
    // done is set last, so afterQuery sees it only after both sums and stacks were filled.
    out->done = true;
  };
}

void SummaryScreen::afterQuery() {
  // A list stopped before its end shows no sums or chart: they would be of rows not listed.
  const bool whole = extras_ && extras_->done;
  // sums_ is replaced on every query, so the bar and exportTotals show only the present query's
  // figures.
  sums_ = whole ? extras_->sums : QHash<QString, QVariant>();
  QStringList parts;
  // An item with no field shows the row count, and any other item shows its sum. For example,
  // items (A, no field) and (B, 金额) over ten rows summing to 5.5 read A10, four spaces, then B5.5.
  for (const views::BarItem& b : summary_.bar)
    parts << b.label + (b.field.isEmpty() ? QString::number(grid()->resultModel()->rowCount())
                                          : shown(sums_.value(b.field)));
  bar_->setText(parts.join(QStringLiteral("    ")));
  if (chart_) {
    const views::MonthlyStacks m = whole ? extras_->stacks : views::MonthlyStacks{};
    QList<ChartSeries> series;
    for (const auto& [name, values] : m.stacks) series.push_back({name, values});
    // The chart is redrawn on every query, so a stopped list hands it no months and no series.
    chart_->show(ChartPanel::Shape::StackedBars, summary_.chartTitle, m.months, series);
  }
  // The flag stops the menu being attached again on later queries. A descriptor with no commands
  // gets no menu.
  if (!menuAttached_ && !descriptor().commands.empty()) {
    attachMenu(grid(), descriptor().commands, [this](const QString& name) { command(name); });
    menuAttached_ = true;
  }
}

std::optional<sheet::TotalsRow> SummaryScreen::exportTotals() const {
  // The totals row is built from sums_, so after a stopped list it comes from an empty set of
  // sums.
  return views::totalsRow(sums_);
}

void SummaryScreen::command(const QString& name) {
  // When not-used articles are declared, A1 and P1 open the article and person lists. On other
  // descriptors P1 opens the picture of the current row.
  if (!summary_.notUsedArticles.isEmpty() && (name == QLatin1String("A1") || name == "P1")) {
    const bool articles = name == QLatin1String("A1");
    // The list is built from the criteria as they stand now, not from those of the last query.
    views::NotUsedList list = views::notUsed(
        summary_, articles ? views::NotUsedKind::Articles : views::NotUsedKind::Persons,
        criteriaValues());
    ScreenIntent intent;
    intent.caller = this;
    auto details = std::make_shared<views::NotUsedIntent>();
    details->list = std::move(list);
    intent.detail = std::move(details);
    context().openScreen(articles ? QStringLiteral("TfrmW_A") : QStringLiteral("TfrmW_P"), intent);
    return;
  }
  if (name == QLatin1String("P1")) {
    const int row = grid()->currentRowIndex();
    if (row < 0 || grid()->resultModel()->rowCount() == 0) return;
    ScreenIntent intent;
    // The AID of the current row picks the article, and the picture dialog opens over this screen.
    intent.articleId = grid()->resultModel()->value(row, QStringLiteral("AID")).toLongLong();
    intent.caller = this;
    context().openScreen(QStringLiteral("TfrmPic_V"), intent);
  }
}

NotUsedDialog::NotUsedDialog(const ScreenContext& context, views::NotUsedList list,
                             const char* className, QWidget* parent)
    : QDialog(parent), context_(context), list_(std::move(list)) {
  // The class name loses its first four characters, so TfrmW_A becomes frmW_A.
  setObjectName(QStringLiteral("frm") + QString::fromLatin1(className).mid(4));
  setWindowTitle(list_.caption);
  grid_ = new ResultGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("Label1"));
  auto* excel = new QPushButton(QStringLiteral("Excel"), this);
  excel->setObjectName(QStringLiteral("BitBtn1"));
  auto* exit = new QPushButton(QStringLiteral("退出"), this);
  exit->setObjectName(QStringLiteral("BitBtn2"));
  connect(excel, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtn1Click(); }); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_, 1);
  buttons->addWidget(excel);
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(760, 480);
  refresh();  // a dialog lives only while shown: each one reads afresh
}

QString NotUsedDialog::countText() const { return count_->text(); }

void NotUsedDialog::refresh() {
  // Runs the statement the list carries, with its parameters. The count label then reads the rows
  // just loaded.
  grid_->setResult(context_.s().db().query(list_.statement.sql, list_.statement.params));
  count_->setText(list_.countLabel + QString::number(grid_->resultModel()->rowCount()));
}

void NotUsedDialog::BitBtn1Click() {
  // The default file name comes from the export caption and the present time. An empty path means
  // the clerk cancelled, and nothing is written.
  const QString path = chooseExportFile(
      this, sheet::exportFileName(list_.exportSpec.caption, QDateTime::currentDateTime()));
  if (path.isEmpty()) return;
  sheet::writeSheet(path, {grid_->resultModel(), list_.exportSpec, context_.s().myUnitName, {}});
  // The path is recorded only after writeSheet returns, so it names the last file written.
  lastExport_ = path;
  openExport(this, path);
}

}  // namespace rx::ui

// The not-used lists open for the list a statistics screen hands them (NotUsedIntent).
template <typename D>
static QWidget* notUsedDialog(const rx::ui::ScreenContext& c, QWidget* parent) {
  // Without a NotUsedIntent in the intent the factory returns nullptr, and no dialog is made.
  const auto* d = c.intent.details<rx::views::NotUsedIntent>();
  return d ? new D(c, d->list, parent) : nullptr;
}
static const bool rxRegisteredWA = rx::ui::registerScreen("TfrmW_A", notUsedDialog<TfrmW_A>);
static const bool rxRegisteredWP = rx::ui::registerScreen("TfrmW_P", notUsedDialog<TfrmW_P>);
