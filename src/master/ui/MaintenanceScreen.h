// The maintenance screen, written once for every reference list: a read-only list grid with a row
// indicator over an edit group bound to the current row, a four-button navigator, and the bar of
// commands 新增 / 修改 / 保存 / 取消 / 删除 / 退出 with its three states. A screen class is this
// design plus its descriptor (master/Descriptors.h) and, where it has them, its own extras.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "master/Maintenance.h"
#include "ui/Screens.h"

class QAbstractButton;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLayout;
class QMenu;
class QPushButton;
class QToolButton;

namespace rx {
class ResultModel;
}

namespace rx::ui {

class ResultGrid;

class MaintenanceScreen : public QWidget, public ListScreen {
  Q_OBJECT
 public:
  enum class State { Browsing, Adding, Modifying };

  MaintenanceScreen(const ScreenContext& context, const master::Descriptor& descriptor,
                    QWidget* parent);
  ~MaintenanceScreen() override;

  // Reads the list again and lays out the grid; the current row stays where its key is found.
  void Ref();
  void refreshList() override { Ref(); }
  State state() const { return state_; }

  void ButNewClick();
  void ButMedClick();
  void ButSaveClick();
  void ButSaveEditClick();
  void ButCanClick();
  void ButDelClick();
  void ButExiClick();
  void DBGrid1TitleClick(int column);

 protected:
  const ScreenContext& context() const { return context_; }
  Session& session() const { return *context_.session; }
  const master::Descriptor& descriptor() const { return descriptor_; }
  ResultModel* model() const { return model_; }
  ResultGrid* grid() const { return grid_; }
  // The edit group, for a screen's own notes under the boxes.
  QGroupBox* editGroup() const { return group_; }

  bool hasRows() const;
  qint64 currentId() const;
  master::Record currentRecord() const;
  // The edit control of a field (a line edit or a lookup combo box).
  QWidget* editor(const QString& field) const;
  void setFieldText(const QString& field, const QString& text);

  // Adds a command to the grid's context menu. It runs only when the list has a row.
  QAction* addGridCommand(const char* objectName, const QString& caption,
                          std::function<void()> command);
  void addGridSeparator();

  // Called after 新增 has appended the row and cleared the edit group.
  virtual void afterNew() {}

  // The keyboard of the screen (see keyPressed).
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The frame focuses the screen itself when it shows it: the focus goes on to the command or the
  // box where the clerk continues.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void buildGrid();
  void buildEditGroup();
  QLayout* buildCommandBar();
  void enter(State s);
  // Back to browsing after a save or a cancel.
  void endEdit();
  void showCurrent();
  void moveTo(int row);
  int currentRow() const;
  void focusField(const QString& field);
  master::Record gathered() const;
  bool accepted(const master::SaveResult& r);
  void showList();
  // Keys a clerk uses on the screen; true when the key was taken.
  bool keyPressed(QWidget* watched, const QKeyEvent& key);
  // The enabled command whose Alt letter was pressed, or nullptr.
  QAbstractButton* commandFor(const QKeyEvent& key) const;
  // The boxes in the order Enter walks them.
  QList<QWidget*> enterOrder() const;
  void focusNextField(QWidget* from);
  void popupAtCurrentRow();

  ScreenContext context_;
  const master::Descriptor& descriptor_;
  std::unique_ptr<master::MaintenanceLogic> logic_;
  State state_ = State::Browsing;
  int rowBeforeNew_ = -1;
  ResultModel* model_ = nullptr;
  ResultGrid* grid_ = nullptr;
  QWidget* navigator_ = nullptr;
  QToolButton* navButtons_[4] = {};
  QGroupBox* group_ = nullptr;
  QMenu* popup_ = nullptr;
  QHash<QString, QWidget*> editors_;
  QPushButton* butNew_ = nullptr;
  QPushButton* butMed_ = nullptr;
  QPushButton* butSave_ = nullptr;
  QPushButton* butSaveEdit_ = nullptr;
  QPushButton* butCan_ = nullptr;
  QPushButton* butDel_ = nullptr;
  QPushButton* butExi_ = nullptr;
};

}  // namespace rx::ui

// A maintenance screen without extras of its own: the shared design over its descriptor,
// registered under its class name for the menu.
#define RX_MAINTENANCE_SCREEN(Class, descriptor)                                                   \
  class Class : public ::rx::ui::MaintenanceScreen {                                               \
   public:                                                                                         \
    Class(const ::rx::ui::ScreenContext& c, QWidget* p) : MaintenanceScreen(c, descriptor(), p) {} \
  };                                                                                               \
  RX_REGISTER_SCREEN(Class)
