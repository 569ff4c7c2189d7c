#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <memory>

#include "documents/RegisterFixture.h"
#include "documents/ui/EntryScreen.h"
#include "documents/ui/TfrmMCount.h"
#include "support/ui/FrameOpener.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/ResultGrid.h"
#include "views/ui/TfrmMovements.h"
#include "views/ui/TfrmPictures.h"
#include "views/ui/TfrmWare_Q.h"

namespace rx::ui {
namespace {

class StockListScreenTest : public ::testing::Test, public test::RegisterBed {
 protected:
  std::unique_ptr<TfrmWare_Q> open(bool warnings) {
    session().settings.theYJ = warnings;
    ScreenContext context;
    context.session = &session();
    context.opener = [this, context](const QString& c, const ScreenIntent& i) {
      opened.push_back({c, i.articleId});
      test::openDialogAsTheFrameDoes(context, c, i, nullptr);
    };
    auto factory = findScreen("TfrmWare_Q");
    EXPECT_TRUE(factory);
    std::unique_ptr<TfrmWare_Q> s(static_cast<TfrmWare_Q*>(factory(context, nullptr)));
    s->resize(1100, 700);
    s->show();
    QApplication::setActiveWindow(s.get());
    return s;
  }
  template <class T>
  T* child(QWidget* s, const char* name) {
    T* w = s->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* action(QWidget* s, const char* name) { return s->findChild<QAction*>(name); }
  QString label(QWidget* s, const char* name) { return child<QLabel>(s, name)->text(); }

  test::ScriptedPrompt prompt;
  std::vector<std::pair<QString, qint64>> opened;
};

// A clerk with the keyboard: types a code into the content box, Enter walks the remaining boxes
// and runs the query from the last one; the totals follow; a ticked storage without a storage
// stops with its message; a band radio runs the query; the context menu corrects, opens the
// records, deletes one row and then all rows listed.
TEST_F(StockListScreenTest, StockListDrivenByKeyboard) {
  const qint64 low = test::addArticle(db(), "0002", "胶水", "JS", 4.0);
  db().exec("update UArticle set theYJ='是',YJMin=10,YJMid=20,YJMax=30 where ID=?", {low});
  test::addStock(db(), low, a, 5);
  auto s = open(true);
  EXPECT_EQ(s->windowTitle(), "库存物品一览表");
  auto* excel = child<QPushButton>(s.get(), "BitBtn2");
  EXPECT_FALSE(excel->isEnabled());
  EXPECT_EQ(action(s.get(), "V1"), nullptr);
  for (const char* r : {"RadioButton1", "RadioButton5", "RadioButton8"})
    EXPECT_FALSE(child<QRadioButton>(s.get(), r)->isChecked());
  EXPECT_EQ(child<QComboBox>(s.get(), "ComboBox1")->currentText(), "物品编码");
  EXPECT_EQ(child<QComboBox>(s.get(), "ComboBox2")->currentText(), "请选择排序");
  EXPECT_NE(s->findChild<QLabel*>("Label10"), nullptr);

  auto* edit = child<QLineEdit>(s.get(), "Edit1");
  edit->setFocus();
  test::type(edit, "0001");
  auto* grid = child<ResultGrid>(s.get(), "DBGrid1");
  for (int i = 0; i < 12 && QApplication::focusWidget() != grid; ++i)
    test::enter(QApplication::focusWidget());
  ASSERT_EQ(QApplication::focusWidget(), grid);
  ASSERT_EQ(grid->resultModel()->rowCount(), 2);
  EXPECT_TRUE(excel->isEnabled());
  EXPECT_EQ(label(s.get(), "Label7"), "记录数：2");
  EXPECT_EQ(label(s.get(), "Label8"), "库存数量：40");
  EXPECT_EQ(label(s.get(), "Label9"), "库存金额：100.00");
  EXPECT_TRUE(grid->isColumnHidden(grid->resultModel()->result().column("AID")));
  EXPECT_FALSE(grid->isColumnHidden(grid->resultModel()->result().column("最低库存")));

  // A ticked storage filter without a storage: the message, the list stays.
  auto* tick = child<QCheckBox>(s.get(), "CheckBox1");
  tick->setFocus();
  test::press(tick, Qt::Key_Space, " ");
  EXPECT_TRUE(tick->isChecked());
  child<QPushButton>(s.get(), "BitBtn1")->click();
  EXPECT_EQ(prompt.lastMessage(), "请选择 仓库名称！");
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "DBLookupComboBox1");
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  tick->setChecked(false);

  // A band radio runs the query at once: the glue is below its minimum.
  edit->clear();
  auto* band = child<QRadioButton>(s.get(), "RadioButton5");
  band->setFocus();
  test::press(band, Qt::Key_Space, " ");
  ASSERT_EQ(grid->resultModel()->rowCount(), 1);
  EXPECT_EQ(grid->resultModel()->text(0, "物品编码"), "0002");

  // 修改库存数量: the dialog on the stock row, which refreshes the list.
  prompt.dialogs.push_back([](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMCount*>(d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    EXPECT_EQ(dialog->windowTitle(), "胶水 修改数量");
    EXPECT_EQ(dialog->Edit1->text(), "5");
    dialog->Edit1->setFocus();
    test::backspace(dialog->Edit1);
    test::type(dialog->Edit1, "15");
    test::enter(dialog->Edit1);
    return dialog->result();
  });
  grid->setFocus();
  grid->selectRow(0);
  action(s.get(), "M1")->trigger();
  EXPECT_TRUE(prompt.dialogs.empty());
  EXPECT_EQ(grid->resultModel()->rowCount(), 0);  // 15 is no longer below the minimum
  EXPECT_EQ(db().scalar("select WCount from UWare where AID=?", {low}).toInt(), 15);

  // The movement records of a row show the correction.
  child<QRadioButton>(s.get(), "RadioButton4")->click();  // 全部
  ASSERT_EQ(grid->resultModel()->rowCount(), 3);
  const int glue = grid->resultModel()->findRow("物品编码", "0002");
  grid->selectRow(glue);
  prompt.dialogs.push_back([](QDialog* d) {
    auto* dialog = qobject_cast<TfrmWList*>(d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    EXPECT_EQ(dialog->windowTitle(), "甲仓库 0002 胶水 库存流动记录");
    EXPECT_EQ(dialog->DBGrid1->resultModel()->rowCount(), 1);
    EXPECT_EQ(dialog->DBGrid1->resultModel()->text(0, "操作事件"), "库存调整");
    // Shift+F10 and the menu key open its context menu, as on every list.
    dialog->setVisible(true);
    QApplication::setActiveWindow(dialog);
    dialog->DBGrid1->setFocus();
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
      test::press(dialog->DBGrid1, key, {}, mods);
      EXPECT_TRUE(dialog->PopupMenu1->isVisible()) << key;
      dialog->PopupMenu1->close();
    }
    return 0;
  });
  action(s.get(), "J1")->trigger();
  EXPECT_TRUE(prompt.dialogs.empty());
  prompt.dialogs.push_back([](QDialog* d) {
    auto* dialog = qobject_cast<TfrmLDJL*>(d);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    dialog->FormShow();
    EXPECT_EQ(dialog->Edit1->text(), "0002");
    EXPECT_EQ(dialog->Edit6->text(), "甲仓库");
    EXPECT_EQ(dialog->Edit7->text(), "15");
    return 0;
  });
  action(s.get(), "V1")->trigger();
  EXPECT_TRUE(prompt.dialogs.empty());
  opened.clear();  // the dialogs above opened through the registry too
  action(s.get(), "A1")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "TfrmA_M");
  EXPECT_EQ(opened[0].second, low);
  // 图片列表 shows the thumbnails of exactly the articles listed; 文件下载 says there is none.
  QSet<QString> listed;
  for (int r = 0; r < grid->resultModel()->rowCount(); ++r)
    listed.insert(grid->resultModel()->text(r, "AID"));
  test::addArticle(db(), "0999", "未列出的物品", "WLC", 1);
  qsizetype thumbnails = -1;
  prompt.dialogs.push_back([&](QDialog* d) {
    if (auto* list = qobject_cast<TfrmPic_List*>(d))
      thumbnails = list->page()->findChildren<QWidget*>(QRegularExpression("^Img_")).size();
    return 0;
  });
  action(s.get(), "L1")->trigger();
  EXPECT_EQ(thumbnails, listed.size());
  action(s.get(), "F1")->trigger();
  EXPECT_TRUE(prompt.lastMessage().endsWith("没有上传文件！"))
      << prompt.lastMessage().toStdString();

  // 删除: "No" keeps the row; "Yes" on a row that holds stock is refused, naming it; at zero
  // "Yes" deletes it.
  action(s.get(), "N5")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "确认要删除吗？该删除将不可恢复！");
  EXPECT_EQ(grid->resultModel()->rowCount(), 3);
  prompt.answers = {true};
  action(s.get(), "N5")->trigger();
  EXPECT_TRUE(prompt.lastMessage().startsWith("库存不为零（"))
      << prompt.lastMessage().toStdString();
  EXPECT_EQ(grid->resultModel()->rowCount(), 3);
  db().exec("update UWare set WCount=0");
  prompt.answers = {true};
  action(s.get(), "N5")->trigger();
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  EXPECT_EQ(label(s.get(), "Label7"), "记录数：2");

  // 全部删除 deletes exactly the listed rows, and only when none of them holds stock.
  test::addStock(db(), low, b, 1);
  child<QComboBox>(s.get(), "ComboBox1")->setCurrentText("物品名称");
  edit->setText("笔");
  child<QPushButton>(s.get(), "BitBtn1")->click();
  ASSERT_EQ(grid->resultModel()->rowCount(), 2);
  db().exec("update UWare set WCount=3 where AID=? and SID=?", {pen, b});
  prompt.answers = {true};
  action(s.get(), "Q1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "库存不为零（乙仓库 中性笔 3个），不能删除！");
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  db().exec("update UWare set WCount=0 where AID=? and SID=?", {pen, b});
  prompt.answers = {true};
  action(s.get(), "Q1")->trigger();
  EXPECT_EQ(grid->resultModel()->rowCount(), 0);
  EXPECT_EQ(test::count(db(), "UWare"), 1);  // the glue in B stays
}

TEST_F(StockListScreenTest, WithWarningsOffTheBandsAreNotThereAndThresholdsOnlyExplain) {
  auto s = open(false);
  EXPECT_EQ(s->findChild<QRadioButton*>("RadioButton5"), nullptr);
  EXPECT_EQ(s->findChild<QLabel*>("Label10"), nullptr);
  EXPECT_NE(s->findChild<QRadioButton*>("RadioButton4"), nullptr);
  child<QRadioButton>(s.get(), "RadioButton4")->click();
  auto* grid = child<ResultGrid>(s.get(), "DBGrid1");
  ASSERT_EQ(grid->resultModel()->rowCount(), 2);
  EXPECT_EQ(grid->resultModel()->result().column("最低库存"), -1);
  grid->selectRow(0);
  action(s.get(), "Y1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "请在 基础设置 菜单 里 默认项 启用库存预警！");
}

}  // namespace
}  // namespace rx::ui

namespace rx::ui {
namespace {

// 生成申购单 opens the request entry screen filled with what the rows below safe stock need (or
// the selected rows' only), and the list marks the articles of a request still open.
TEST_F(StockListScreenTest, RequestFromTheWarningsFillsTheRequestScreen) {
  const auto warned = [&](const char* code, const char* name, double stock, const char* unit,
                          double max) {
    const qint64 id = test::addArticle(db(), code, name, "WP", 4.0, "办公用品", "", unit);
    db().exec("update UArticle set theYJ='是',YJMin=10,YJMid=20,YJMax=? where ID=?", {max, id});
    test::addStock(db(), id, a, stock);
    return id;
  };
  const qint64 glue = warned("0002", "胶水", 5, "瓶", 30);  // below the minimum
  warned("0003", "胶带", 15, "卷", 30);                     // below safe stock
  warned("0004", "铁丝", 12.5, "米", 0);                    // no maximum: up to 20
  warned("0005", "图钉", 25, "盒", 30);                     // enough
  auto s = open(true);
  ASSERT_NE(s->requestButton, nullptr);
  child<QPushButton>(s.get(), "BitBtn1")->click();
  auto* grid = child<ResultGrid>(s.get(), "DBGrid1");
  ASSERT_EQ(grid->resultModel()->rowCount(), 6);  // and the pen in both storages, not warned

  std::vector<QStringList> shown;
  const auto readRequest = [&] {
    prompt.dialogs.push_back([&](QDialog* d) {
      auto* entry = qobject_cast<EntryScreen*>(d);
      EXPECT_NE(entry, nullptr);
      if (!entry) return 0;
      EXPECT_EQ(entry->windowTitle(), "物品申请单");
      entry->show();  // its lines are written as it is first shown
      QStringList lines;
      for (int l : entry->lines().filledLines())
        lines << entry->lines().cell(l, docs::ColCode) + " " +
                     entry->lines().cell(l, docs::ColCount) + " " +
                     entry->lines().cell(l, docs::ColPrice);
      shown.push_back(lines);
      return 0;
    });
  };
  readRequest();
  s->requestButton->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(opened.back().first, "TfrmSQ_In");
  // Rounded up for whole units (the wire in 米 keeps its fraction); the article's price.
  EXPECT_EQ(shown[0], (QStringList{"0003 15 4", "0002 25 4", "0004 7.5 4"}));  // as listed

  // Several rows selected: only those; from the context menu.
  grid->selectionModel()->clearSelection();
  for (const char* code : {"0003", "0005"})
    grid->selectionModel()->select(
        grid->model()->index(grid->resultModel()->findRow("物品编码", code), 1),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  readRequest();
  action(s.get(), "S1")->trigger();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], (QStringList{"0003 15 4"}));

  // Nothing short among the selected rows: said so, no screen.
  grid->selectionModel()->clearSelection();
  for (const char* code : {"0001", "0005"})
    grid->selectionModel()->select(
        grid->model()->index(grid->resultModel()->findRow("物品编码", code), 1),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  action(s.get(), "S1")->trigger();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(prompt.lastMessage(), "没有小于最低库存或安全库存的物品，不需要申购！");

  // An open request of the glue: marked when the list is read again.
  db().exec("insert into USQ(theNum,theDel) values('2403100001',0)");
  db().exec("insert into USQ_Bill(theNum,AID,theCount,theDel,myID) values('2403100001',?,25,0,1)",
            {glue});
  s->myRef();
  const ResultModel* m = grid->resultModel();
  EXPECT_EQ(m->text(m->findRow("物品编码", "0002"), "已申购"), "是");
  EXPECT_EQ(m->text(m->findRow("物品编码", "0003"), "已申购"), "");
}

}  // namespace
}  // namespace rx::ui
