// The screen of the query family, written once: the criteria box built from the descriptor (date
// ranges, storages, persons, texts, radio choices, ticking filters), the buttons 查询 / Excel /
// 退出, and the read-only result grid with title-click sorting and the descriptor's context menu.
// Registers, lists, statistics and queries are this screen plus their descriptor and what they add.
//
// A long list is read in the background (ListLoader): the first rows show at once, the rest
// follow in batches while the window stays usable; the count says "正在读取… N 行" until the last
// row is in, and 取消 or Esc stops the reading, the count then saying the list is incomplete.
//
// Keyboard: Enter walks the criteria boxes in order and runs the query from the last one, the
// focus then going into the grid; Tab goes through the criteria, the buttons and the grids and
// leaves each grid (it does not walk its cells); the menu key opens a grid's context menu at its
// current row.
#pragma once

#include <optional>

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/ListLoader.h"
#include "data/Lookups.h"
#include "query/Query.h"
#include "query/SheetExport.h"
#include "ui/Screens.h"

class QAction;
class QBoxLayout;
class QLabel;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;

namespace rx::ui {

class ResultGrid;

class QueryScreen : public QWidget {
  Q_OBJECT
 public:
  QueryScreen(const ScreenContext& context, const query::QueryDescriptor& descriptor,
              QWidget* parent);
  ~QueryScreen() override;

  // 查询: runs the statement with the criteria and shows the rows; enables Excel.
  void BitBtn1Click();
  // Excel: the list as the grid shows it (its sort included) to a new workbook, then opened.
  void BitBtn2Click();
  void BitBtn3Click();  // 退出
  // 取消 (and Esc) while the list is read: stops reading; the rows read so far stay.
  void stopLoading();
  // True while the rows of the last 查询 still come.
  bool loading() const;
  // Waits for the rest of the list with a progress window (an export of a list still loading);
  // false when the clerk cancelled the wait.
  bool waitForList();

  // What the criteria boxes hold now.
  query::CriteriaValues criteriaValues() const;
  // The path of the last export (empty before the first).
  const QString& lastExport() const { return lastExport_; }

 protected:
  const ScreenContext& context() const { return context_; }
  Session& session() const { return *context_.session; }
  const query::QueryDescriptor& descriptor() const { return descriptor_; }
  ResultGrid* grid() const { return grid_; }
  QGroupBox* criteriaBox() const { return box_; }
  QPushButton* queryButton() const { return query_; }

  // Finishes the layout: the main grid alone unless a screen puts it in a body of its own
  // (called once from the derived constructor, after its own widgets exist).
  void finishLayout(QWidget* body = nullptr, QWidget* bottom = nullptr);
  // Runs the statement and shows the rows (查询 without the button's extras). A ticked filter
  // without its value shows its message instead and leaves the list as it was (false).
  bool runQuery();
  // The row of the criteria box that holds the buttons (a screen adds its notes there).
  QBoxLayout* buttonRow() const { return buttonRow_; }
  // True while runQuery fills the grid: row changes then are not the clerk's.
  bool querying() const { return querying_; }
  // Called after every query (the first one included), once its last row is in (or the reading
  // was stopped).
  virtual void afterQuery() {}
  // The label that shows the count of rows: it says "正在读取… N 行" while they come, and after a
  // stop that the list is incomplete (without one, a note beside the buttons does).
  void setCountLabel(QLabel* label) { countLabel_ = label; }
  // Rows a screen computes instead of reading the descriptor's statement: the computation, which
  // the reading thread runs on its connection as it would read the statement (it captures the
  // criteria and what it fills for afterQuery, and reaches no widget); empty for the statement.
  virtual ListLoader::Compute computedRows(const query::CriteriaValues& values);
  // Boxes of a screen's own that Tab walks: after the buttons, and after the grids. Set before
  // finishLayout.
  void addTabStops(const QList<QWidget*>& afterButtons, const QList<QWidget*>& afterGrids);
  // The totals row of the titled export form: the descriptor's sum statement, if it has one.
  virtual std::optional<sheet::TotalsRow> exportTotals() const;
  // Work the reading thread does on its connection after the last row of a list (its sums, a
  // chart's figures), so that the window never waits for it. It captures the criteria and what
  // it fills (shared with the screen, read in afterQuery); it must reach no widget. The default
  // computes the descriptor's sum statement into listSums(). A screen adding its own calls this.
  virtual ListLoader::Followup followUp(const query::CriteriaValues& values);
  // The descriptor's sums of the last list read to its end; empty while reading and after a
  // stopped list (the sums of a list not shown whole would mislead).
  QHash<QString, QVariant> listSums() const;

  // A context menu from grid commands: each command's action is named by its objectName and runs
  // the handler with that name. Attached now (shown on right click and the menu key).
  QMenu* attachMenu(ResultGrid* grid, const std::vector<query::GridCommand>& commands,
                    const std::function<void(const QString&)>& handler);
  // The boxes Enter walks (criteria boxes in order), and the grids Tab reaches after the buttons.
  QList<QWidget*> criteriaOrder() const { return order_; }
  void setGrids(const QList<ResultGrid*>& grids);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildCriteria();
  void addCriterion(QBoxLayout* row, const query::Criterion& c);
  LookupList listOf(const QString& list, const QString& department) const;
  void tabFrom(QWidget* from, bool forward);
  void rowsRead(const ResultSet& batch, bool first);
  void listEnded(ListLoader::Outcome outcome, const QString& error);
  void showLoadState(const QString& text);
  void showReading();

  ScreenContext context_;
  const query::QueryDescriptor& descriptor_;
  QGroupBox* box_ = nullptr;
  QBoxLayout* buttonRow_ = nullptr;
  QPushButton* query_ = nullptr;
  QPushButton* excel_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* stop_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* countLabel_ = nullptr;
  ListLoader* loader_ = nullptr;
  bool starting_ = false;
  bool begun_ = false;  // the first rows of the current load are in  // inside ListLoader::start (a
                        // failure then reaches runQuery's caller)
  ResultGrid* grid_ = nullptr;
  QList<QWidget*> order_;
  QList<ResultGrid*> grids_;
  QList<QWidget*> ring_;  // what Tab walks
  QList<QWidget*> afterButtons_, afterGrids_;
  QHash<QString, QWidget*> boxes_;    // by control name
  QHash<QString, QCheckBox*> ticks_;  // by criterion name
  QHash<ResultGrid*, QMenu*> menus_;
  QHash<QString, QWidget*> lists_;  // List drop-downs by criterion name
  QString lastExport_;
  bool querying_ = false;
  std::shared_ptr<std::optional<QHash<QString, QVariant>>> sums_;
};

}  // namespace rx::ui
