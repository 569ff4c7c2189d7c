/*
 * A widget holding a chart view with copy and save buttons, which are also offered on a right
 * click. Each call to show() keeps its arguments, builds a whole new chart, swaps it into the view
 * and deletes the old one. image() renders whatever chart is current, at any size, for the
 * clipboard and for PNG files.
 */
#include "ui/ChartPanel.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "ui/ErrorBox.h"
#include "ui/Prompt.h"

namespace rx::ui {

ChartPanel::ChartPanel(QWidget* parent) : QWidget(parent) {
  view_ = new QChartView(new QChart, this);
  view_->setObjectName(QStringLiteral("ChartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumHeight(220);
  view_->setFocusPolicy(Qt::NoFocus);
  copy_ = new QPushButton(QStringLiteral("复制图片"), this);
  copy_->setObjectName(QStringLiteral("CopyImage"));
  save_ = new QPushButton(QStringLiteral("保存图片"), this);
  save_->setObjectName(QStringLiteral("SaveImage"));
  connect(copy_, &QPushButton::clicked, this, [this] { guarded(this, [&] { copyImage(); }); });
  connect(save_, &QPushButton::clicked, this, [this] { guarded(this, [&] { saveImage(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(copy_);
  buttons->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  // The same two commands on a right click of the chart.
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(copy_->text(), this, [this] { guarded(this, [&] { copyImage(); }); });
    menu.addAction(save_->text(), this, [this] { guarded(this, [&] { saveImage(); }); });
    menu.exec(view_->mapToGlobal(at));
  });
  // Replaces the empty chart made above and leaves the buttons disabled until a chart with
  // categories is shown.
  clear();
}

void ChartPanel::clear() { show(Shape::Bars, {}, {}, {}); }

void ChartPanel::show(Shape shape, const QString& title, const QStringList& categories,
                      const QList<ChartSeries>& series) {
  shape_ = shape;
  title_ = title;
  categories_ = categories;
  series_ = series;
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setVisible(series.size() > 1);
  chart->legend()->setAlignment(Qt::AlignRight);
  auto* axisX = new QBarCategoryAxis;
  axisX->append(categories);
  auto* axisY = new QValueAxis;
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  double top = 0, bottom = 0;
  if (shape == Shape::Line) {
    for (const ChartSeries& s : series) {
      auto* line = new QLineSeries;
      line->setName(s.name);
      line->setPointsVisible(true);
      for (qsizetype i = 0; i < s.values.size(); ++i) {
        line->append(static_cast<double>(i), s.values[i]);
        top = std::max(top, s.values[i]);
        bottom = std::min(bottom, s.values[i]);
      }
      chart->addSeries(line);
      // A line over categories: its x values are the categories' places.
      line->attachAxis(axisY);
      auto* places = new QValueAxis;
      // Point i sits at x = i. A hidden axis from -0.5 to n - 0.5 lines it up with the centre of
      // category i. With no categories the range is still -0.5 to 0.5.
      places->setRange(-0.5, std::max<double>(0.5, static_cast<double>(categories.size()) - 0.5));
      places->setVisible(false);
      chart->addAxis(places, Qt::AlignBottom);
      line->attachAxis(places);
    }
  } else {
    QAbstractBarSeries* bars = shape == Shape::StackedBars
                                   ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                   : static_cast<QAbstractBarSeries*>(new QBarSeries);
    std::vector<double> stacked(static_cast<std::size_t>(categories.size()), 0.0);
    for (const ChartSeries& s : series) {
      auto* set = new QBarSet(s.name);
      for (qsizetype i = 0; i < s.values.size(); ++i) {
        *set << s.values[i];
        // Stacked bars reach the running sum per category, so that sum sets the top. Values beyond
        // the last category count singly.
        if (shape == Shape::StackedBars && i < categories.size())
          top = std::max(top, stacked[static_cast<std::size_t>(i)] += s.values[i]);
        else
          top = std::max(top, s.values[i]);
        bottom = std::min(bottom, s.values[i]);
      }
      bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(axisX);
    bars->attachAxis(axisY);
  }
  // bottom and top start at 0, so zero is always on the axis. When all values are zero, top equals
  // bottom and the range becomes 0 to 1. Otherwise 5% of headroom is added.
  axisY->setRange(bottom, top > bottom ? top * 1.05 : bottom + 1);
  axisY->applyNiceNumbers();
  // Whole numbers where the steps are; a small range (nothing issued: 0 to 1) in tenths, lest
  // its ticks read 0, 0, 0, 1, 1, 1.
  const double step = (axisY->max() - axisY->min()) / std::max(1, axisY->tickCount() - 1);
  axisY->setLabelFormat(step >= 1     ? QStringLiteral("%.0f")
                        : step >= 0.1 ? QStringLiteral("%.1f")
                                      : QStringLiteral("%.2f"));
  QChart* old = view_->chart();
  view_->setChart(chart);
  // The view gives up the previous chart when a new one is set, so it is deleted here, after the
  // switch.
  delete old;
  const bool any = !categories.isEmpty();
  copy_->setEnabled(any);
  save_->setEnabled(any);
}

QImage ChartPanel::image(QSize size) const {
  // A default-constructed QSize is invalid, so image() with no argument renders at the view's
  // current size.
  if (!size.isValid()) size = view_->size();
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The chart laid out at the wanted size, then put back to the view's.
  QChart* chart = view_->chart();
  const QRectF was = chart->geometry();
  chart->resize(QSizeF(size));
  chart->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)),
                         QRectF(chart->pos(), QSizeF(size)));
  // Puts the chart back to the view's size, so the on-screen chart keeps its layout after an
  // export.
  chart->resize(was.size());
  return img;
}

void ChartPanel::copyImage() { QApplication::clipboard()->setImage(image()); }

void ChartPanel::saveImage() {
  const QString suggested =
      QDir::home().filePath((title_.isEmpty() ? QStringLiteral("图表") : title_) + ".png");
  QString path = Prompt::get().saveFile(this, QStringLiteral("保存图片"), suggested,
                                        QStringLiteral("PNG 图片 (*.png)"));
  // An empty path means the clerk cancelled the dialog.
  if (path.isEmpty()) return;
  // The check ignores case, so "x.PNG" is kept as given, while "x" becomes "x.png".
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
  if (!image().save(path, "PNG"))
    Prompt::get().message(this, QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path),
                          QStringLiteral("保存图片"), Prompt::Icon::Warning);
}

}  // namespace rx::ui
