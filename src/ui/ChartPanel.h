// A chart beside a list: bars (side by side or stacked) or a line over named categories, with the
// commands 复制图片 (to the clipboard) and 保存图片 (a PNG file) as buttons and in its context
// menu. The image it renders is what a report prints. Knows nothing of where the figures come from.
#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

class QChart;
class QChartView;

namespace rx::ui {

struct ChartSeries {
  QString name;
  QList<double> values;  // one per category
};

class ChartPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ChartPanel(QWidget* parent = nullptr);

  enum class Shape { Bars, StackedBars, Line };
  // Replaces the chart. Categories label the axis; each series has one value per category.
  void show(Shape shape, const QString& title, const QStringList& categories,
            const QList<ChartSeries>& series);
  void clear();

  // What is shown, for printing and checking.
  Shape shape() const { return shape_; }
  const QStringList& categories() const { return categories_; }
  const QList<ChartSeries>& series() const { return series_; }
  QString title() const { return title_; }
  bool isEmpty() const { return categories_.isEmpty(); }
  // The chart drawn at a size (its own size when none is given), white background.
  QImage image(QSize size = {}) const;

  void copyImage();  // 复制图片
  void saveImage();  // 保存图片: asks for a file through the prompt seam
  QPushButton* copyButton() const { return copy_; }
  QPushButton* saveButton() const { return save_; }
  QChartView* view() const { return view_; }

 private:
  QChartView* view_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* save_ = nullptr;
  Shape shape_ = Shape::Bars;
  QString title_;
  QStringList categories_;
  QList<ChartSeries> series_;
};

}  // namespace rx::ui
