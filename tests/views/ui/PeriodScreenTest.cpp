// 收发存汇总表 on screen: driven by keyboard from the first date to the list, its charts showing
// the report's own figures, the print with the charts, and the article's movements of the period
// on a double click; the requisition statistics' chart of departments by month.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "support/ui/FrameOpener.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ChartPanel.h"
#include "ui/DatePicker.h"
#include "ui/ResultGrid.h"
#include "views/PeriodFixture.h"
#include "views/ui/SummaryScreen.h"
#include "views/ui/TfrmSFC.h"

namespace rx::ui {
namespace {

// The values a chart's first series draws.
QList<double> drawn(ChartPanel* panel) {
  QList<double> v;
  const auto series = panel->view()->chart()->series();
  if (series.isEmpty()) return v;
  if (auto* bars = qobject_cast<QAbstractBarSeries*>(series[0])) {
    for (int i = 0; i < bars->barSets().at(0)->count(); ++i) v << bars->barSets().at(0)->at(i);
  } else if (auto* line = qobject_cast<QLineSeries*>(series[0])) {
    for (const QPointF& p : line->points()) v << p.y();
  }
  return v;
}

// Pixels of a chart's image that are neither white nor grey: the bars and lines.
int coloured(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - c.green()) > 30 || std::abs(c.blue() - c.green()) > 30) ++n;
    }
  return n;
}

class PeriodScreenTest : public ::testing::Test, public test::PeriodBed {
 protected:
  void SetUp() override {
    generate(QDate(2024, 1, 1), 75, 3);
    session().clock = [] { return QDate(2024, 3, 15); };
  }
  template <class S>
  std::unique_ptr<S> open(const QString& className) {
    ScreenContext context;
    context.session = &session();
    context.opener = [this, context](const QString& c, const ScreenIntent& i) {
      opened.push_back({c, i.articleId});
      test::openDialogAsTheFrameDoes(context, c, i, nullptr);
    };
    auto factory = findScreen(className);
    EXPECT_TRUE(factory) << className.toStdString();
    std::unique_ptr<S> s(static_cast<S*>(factory(context, nullptr)));
    s->resize(1400, 900);
    s->show();
    QApplication::setActiveWindow(s.get());
    return s;
  }
  test::ScriptedPrompt prompt;
  std::vector<std::pair<QString, qint64>> opened;
};

TEST_F(PeriodScreenTest, DrivenByKeyboardTheChartsShowTheReportsFigures) {
  auto s = open<TfrmSFC>("TfrmSFC");
  s->findChild<DatePicker*>("DateTimePicker1")->setDate(QDate(2024, 1, 10));
  s->findChild<DatePicker*>("DateTimePicker2")->setDate(QDate(2024, 3, 15));
  // Enter walks every box in order (the two radio buttons are one stop, chosen with the arrow
  // keys); from the last one it runs the report into the grid.
  s->findChild<DatePicker*>("DateTimePicker1")->setFocus();
  QStringList walked;
  auto* grid = s->findChild<ResultGrid*>("DBGrid1");
  for (int i = 0; i < 10 && QApplication::focusWidget() != grid; ++i) {
    walked << QApplication::focusWidget()->objectName();
    test::enter(s.get());
  }
  EXPECT_EQ(walked, QStringList({"DateTimePicker1", "DateTimePicker2", "DBLookupComboBox1",
                                 "DBLookupComboBox2", "Edit1", "RadioButton1"}));
  ASSERT_EQ(QApplication::focusWidget(), grid);
  const ResultModel& rows = *grid->resultModel();
  ASSERT_EQ(rows.rowCount(), static_cast<int>(articles.size()) + 1);
  EXPECT_EQ(rows.text(rows.rowCount() - 1, "物品编码"), "合计");

  // The bars are the largest issues of the list, largest first, at the list's amounts.
  QList<std::pair<double, QString>> issued;
  for (int r = 0; r + 1 < rows.rowCount(); ++r)
    if (rows.value(r, "出库金额").toDouble() > 0)
      issued.append({rows.value(r, "出库金额").toDouble(), rows.text(r, "物品名称")});
  std::sort(issued.begin(), issued.end(), [](auto& a, auto& b) { return a.first > b.first; });
  const QList<double> bars = drawn(s->issuesChart());
  ASSERT_EQ(bars.size(), issued.size());
  for (qsizetype i = 0; i < bars.size(); ++i) {
    EXPECT_NEAR(bars[i], issued[i].first, 0.005);
    EXPECT_EQ(s->issuesChart()->categories()[i], issued[i].second);
  }
  // The line ends at the list's closing value.
  const QList<double> line = drawn(s->valueChart());
  ASSERT_EQ(line.size(), 3);  // January to March
  EXPECT_NEAR(line.back(), rows.value(rows.rowCount() - 1, "期末金额").toDouble(), 0.005);

  // The screen as the clerk sees it, and each chart, drawn with its bars and line.
  const QImage screen = s->grab().toImage();
  EXPECT_FALSE(screen.isNull());
  EXPECT_GT(coloured(s->issuesChart()->image(QSize(800, 300))), 200);
  EXPECT_GT(coloured(s->valueChart()->image(QSize(800, 300))), 50);

  // Tab leads out of the grid to the charts' commands.
  test::press(s.get(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s->issuesChart()->copyButton());

  // 保存图片 writes the chart as a PNG.
  QTemporaryDir dir;
  prompt.files.push_back(dir.filePath("chart.png"));
  s->issuesChart()->saveButton()->click();
  EXPECT_FALSE(QImage(dir.filePath("chart.png")).isNull());

  // 打印: A4 landscape, the rows and the total, then both charts.
  auto* print = s->findChild<QPushButton*>("BitBtn4");
  ASSERT_TRUE(print->isEnabled());
  print->click();
  ASSERT_EQ(prompt.reports.size(), 1u);
  const report::Report& r = prompt.reports[0];
  EXPECT_TRUE(report::isLandscape(r));
  EXPECT_TRUE(r.texts().contains("合计"));
  EXPECT_TRUE(r.texts().contains(rows.text(0, "物品名称")));
  EXPECT_EQ(r.pages.back().pictures.size(), 2u);

  // A double click opens the article's movements of the period.
  s->openMovements(0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "TfrmWList");
  EXPECT_EQ(opened[0].second, rows.value(0, "AID").toLongLong());
  s->openMovements(rows.rowCount() - 1);  // the total row has no article
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PeriodScreenTest, RequisitionStatisticsChartStacksDepartmentsByMonth) {
  db().exec(
      "insert into UOut_LY(theNum,theUser,myDate,theLYPro,theBGPro,DName,SName,Remark,"
      "theDate,theDel) values('L1','管理员','2024-02-03','张三','张三','行政部','甲仓库','',"
      "'2024-02-03',0), ('L2','管理员','2024-03-04','李四','李四','财务部','甲仓库','',"
      "'2024-03-04',0), ('L3','管理员','2024-03-05','张三','张三','行政部','甲仓库','',"
      "'2024-03-05',0)");
  for (const auto& [num, count] : {std::pair{"L1", 2}, std::pair{"L2", 3}, std::pair{"L3", 5}})
    db().exec(
        "insert into UOut_LY_Bill(theNum,AID,SID,thePrice,theCount,GHCount,Remark,myID,"
        "theDel) values(?,?,?,4,?,0,'',1,0)",
        {num, articles[0], storages[0], count});
  auto s = open<SummaryScreen>("TfrmTJ_LY");
  s->findChild<QCheckBox*>("CheckBox1")->setChecked(false);  // every date
  s->BitBtn1Click();
  ChartPanel* chart = s->chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->shape(), ChartPanel::Shape::StackedBars);
  EXPECT_EQ(chart->categories(), QStringList({"2024-02", "2024-03"}));
  ASSERT_EQ(chart->series().size(), 2);
  // Valued as the statistics value them (the article's price, 10), a stack per department.
  EXPECT_EQ(chart->series()[0].name, "行政部");
  EXPECT_EQ(chart->series()[0].values, QList<double>({20, 50}));
  EXPECT_EQ(chart->series()[1].name, "财务部");
  EXPECT_EQ(chart->series()[1].values, QList<double>({0, 30}));
  EXPECT_EQ(drawn(chart), QList<double>({20, 50}));
}

}  // namespace
}  // namespace rx::ui
