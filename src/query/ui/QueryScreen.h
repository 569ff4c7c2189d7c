// The screen of the query family, written once: the criteria box built from the descriptor (date
// ranges, storages, persons, texts, radio choices, ticking filters), the buttons 查询 / Excel /
// 退出, and the read-only result grid with title-click sorting and the descriptor's context menu.
// Registers, lists, statistics and queries are this screen plus their descriptor and what they add.
//
// Keyboard: Enter walks the criteria boxes in order and runs the query from the last one, the
// focus then going into the grid; Tab goes through the criteria, the buttons and the grids and
// leaves each grid (it does not walk its cells); the menu key opens a grid's context menu at its
// current row.
#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

#include "data/Lookups.h"
#include "query/Query.h"
#include "query/SheetExport.h"
#include "ui/Screens.h"

class QAction;
class QBoxLayout;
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
  // Called after every query (the first one included).
  virtual void afterQuery() {}
  // The rows of the criteria: the descriptor's statement, or what a screen computes instead.
  virtual ResultSet fetch(const query::CriteriaValues& values);
  // Boxes of a screen's own that Tab walks: after the buttons, and after the grids. Set before
  // finishLayout.
  void addTabStops(const QList<QWidget*>& afterButtons, const QList<QWidget*>& afterGrids);
  // The totals row of the titled export form: the descriptor's sum statement, if it has one.
  virtual std::optional<sheet::TotalsRow> exportTotals() const;

  // A context menu from grid commands: each command's action is named by its objectName and runs
  // the handler with that name. Attached now (shown on right click and the menu key).
  QMenu* attachMenu(ResultGrid* grid, const std::vector<query::GridCommand>& commands,
                    const std::function<void(const QString&)>& handler);
  // The boxes Enter walks (criteria boxes in order), and the grids Tab reaches after the buttons.
  QList<QWidget*> criteriaOrder() const { return order_; }
  void setGrids(const QList<ResultGrid*>& grids);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void buildCriteria();
  void addCriterion(QBoxLayout* row, const query::Criterion& c);
  LookupList listOf(const QString& list, const QString& department) const;
  void tabFrom(QWidget* from, bool forward);

  ScreenContext context_;
  const query::QueryDescriptor& descriptor_;
  QGroupBox* box_ = nullptr;
  QBoxLayout* buttonRow_ = nullptr;
  QPushButton* query_ = nullptr;
  QPushButton* excel_ = nullptr;
  QPushButton* exit_ = nullptr;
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
};

}  // namespace rx::ui
