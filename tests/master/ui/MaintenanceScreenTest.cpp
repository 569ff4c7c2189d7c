/*
 * Drives maintenance screens outside the frame and checks them step by step. ScreenFixture builds
 * each screen from the registry's factory, with a context whose open list screen is that same
 * screen and whose opener runs dialogs modally, as the frame does. The helpers find child widgets
 * by object name to type into boxes, click buttons and read grid cells through the result model.
 * expectState checks the whole enable and show table of the controls for one State, so a test can
 * assert the screen's full state after each click. The tests walk the department, merchant and
 * person screens through add, save, modify, cancel, delete, navigation and sorting, and check the
 * scripted prompt's messages and the stored rows.
 */
#include "master/ui/MaintenanceScreenTest.h"
#include "support/ui/FrameOpener.h"
#include "ui/TextLimit.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QHeaderView>

namespace rx::test {

using State = ui::MaintenanceScreen::State;

ScreenFixture::ScreenFixture() {
  context.session = &t.session();
  // The lambda reads the QPointer each time it is called, so it returns whatever screen open()
  // made last, or null once that screen is destroyed.
  context.openListScreen = [this] { return static_cast<QWidget*>(screen.data()); };
  // Dialogs another screen asks for open as the frame opens them: through the registry, modally.
  context.opener = [this](const QString& className, const ui::ScreenIntent& intent) {
    // The screen is read when a dialog is asked for, so the dialog gets the screen open at that
    // moment as its last argument.
    openDialogAsTheFrameDoes(context, className, intent, screen.data());
  };
  // These are set on the session before any open(), so every screen this fixture builds reads
  // these values.
  t.session().settings.theYJ = true;
  t.session().settings.YJMin = 1;
  t.session().settings.YJMid = 50;
  t.session().settings.YJMax = 99;
}

// QPointer yields null once the screen is gone, and delete on null does nothing, so an already
// destroyed screen is not deleted twice.
ScreenFixture::~ScreenFixture() { delete screen.data(); }

ui::MaintenanceScreen* ScreenFixture::open(const QString& className) {
  // Only one screen lives at a time: opening a second one destroys the first.
  delete screen.data();
  const ui::ScreenFactory make = ui::findScreen(className);
  // An unknown class name gives nullptr, which the tests catch with ASSERT_TRUE(open(...)).
  if (!make) return nullptr;
  // The screen has no parent, so it is a top-level window owned by this fixture and deleted in
  // open() or the destructor.
  screen = qobject_cast<ui::MaintenanceScreen*>(make(context, nullptr));
  screen->resize(1000, 600);
  screen->show();
  // QApplication::focusWidget reports focus only inside the active window, so focused() depends on
  // this call.
  QApplication::setActiveWindow(screen);
  return screen;
}

// The field is the column's title, such as 部门名称, and the row follows the model's current order, so
// after a sort row 0 is the sorted first row.
QString ScreenFixture::cell(int row, const QString& field) const {
  return screen->findChild<ui::ResultGrid*>("DBGrid1")->resultModel()->text(row, field);
}

int ScreenFixture::rows() const {
  return screen->findChild<ui::ResultGrid*>("DBGrid1")->resultModel()->rowCount();
}

// setText puts the whole text in at once, without key events, and QLineEdit does not run a
// validator on text set this way.
void ScreenFixture::type(const char* objectName, const QString& text) {
  auto* edit = screen->findChild<QLineEdit*>(objectName);
  ASSERT_TRUE(edit) << objectName;
  // Refusing a disabled box keeps a test from filling a field that the current state locks.
  ASSERT_TRUE(edit->isEnabled()) << objectName;
  edit->setText(text);
}

// QAbstractButton also matches the navigator's tool buttons such as nbLast.
void ScreenFixture::click(const char* objectName) {
  auto* b = screen->findChild<QAbstractButton*>(objectName);
  ASSERT_TRUE(b) << objectName;
  b->click();  // does nothing on a disabled button, as for the user
}

QString ScreenFixture::focused() const {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

void ScreenFixture::expectState(State s) const {
  const bool browsing = s == State::Browsing;
  auto enabled = [&](const char* name) {
    QWidget* w = screen->findChild<QWidget*>(name);
    // enabled() fails the test when the widget is missing, while shown() just reports false, so a
    // missing save button counts as hidden.
    EXPECT_TRUE(w) << name;
    return w && w->isEnabled();
  };
  auto shown = [&](const char* name) {
    QWidget* w = screen->findChild<QWidget*>(name);
    // isHidden reflects the widget's own hide flag, so this holds even before its window is shown.
    return w && !w->isHidden();
  };
  EXPECT_EQ(screen->state(), s);
  EXPECT_EQ(enabled("GroupBox1"), !browsing);
  EXPECT_EQ(enabled("ButNew"), browsing);
  EXPECT_EQ(enabled("ButMed"), browsing);
  // ButSave is enabled and shown only while Adding; ButSaveEdit is shown in every other state but
  // enabled only while Modifying.
  EXPECT_EQ(enabled("ButSave"), s == State::Adding);
  EXPECT_EQ(shown("ButSave"), s == State::Adding);
  EXPECT_EQ(enabled("ButSaveEdit"), s == State::Modifying);
  EXPECT_EQ(shown("ButSaveEdit"), s != State::Adding);
  EXPECT_EQ(enabled("ButCan"), !browsing);
  EXPECT_EQ(enabled("ButDel"), browsing);
  EXPECT_EQ(enabled("DBGrid1"), browsing);
  EXPECT_EQ(enabled("DBNavigator1"), browsing);
  EXPECT_TRUE(enabled("ButExi"));
  // Both save buttons carry the same caption, so Alt+S saves in either state.
  for (const char* b : {"ButSave", "ButSaveEdit"})
    EXPECT_EQ(screen->findChild<QPushButton*>(b)->text(), QStringLiteral("保存（&S）"));
}

namespace {

class DepartmentScreen : public ScreenFixture {};

TEST_F(DepartmentScreen, EmptyListModifyAndDeleteDoNothing) {
  ASSERT_TRUE(open("TfrmDepartment"));
  EXPECT_EQ(screen->windowTitle(), "部门管理");
  expectState(State::Browsing);
  // A Yes is queued so that a delete question would be answered; the empty message list then
  // proves none was asked on an empty list.
  prompt.answers = {true};
  click("ButMed");
  click("ButDel");
  expectState(State::Browsing);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(DepartmentScreen, AddSaveModifyCancelDeleteFollowTheStateTable) {
  ASSERT_TRUE(open("TfrmDepartment"));
  Db& db = t.db();

  click("ButNew");
  expectState(State::Adding);
  EXPECT_EQ(focused(), "DBEdit1");
  click("ButSave");  // empty name
  EXPECT_EQ(prompt.lastMessage(), "部门名称 不能为空！请重新录入！");
  expectState(State::Adding);
  type("DBEdit1", "财务部");
  type("DBEdit2", "三楼");
  click("ButSave");
  expectState(State::Browsing);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, "部门名称"), "财务部");
  // The save also fills thePY from the name: 财 cai, 务 wu, 部 bu give CWB.
  EXPECT_EQ(fieldText(db.scalar("select thePY from SDepartment")), "CWB");

  // A repeat is refused and the input kept; cancelling drops the appended row.
  click("ButNew");
  type("DBEdit1", "财务部");
  click("ButSave");
  EXPECT_EQ(prompt.lastMessage(), "部门名称 添加重复！");
  expectState(State::Adding);
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit1")->text(), "财务部");
  // Cancelling drops the appended row, and the edit group shows the current row again, which is
  // the first 财务部.
  click("ButCan");
  expectState(State::Browsing);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit1")->text(), "财务部");

  click("ButNew");
  type("DBEdit1", "办公室");
  click("ButSave");
  ASSERT_EQ(rows(), 2);

  // Modify the second row to the first one's name: accepted, written to that row only.
  click("ButMed");
  expectState(State::Modifying);
  EXPECT_EQ(focused(), "DBEdit1");
  type("DBEdit1", "财务部");
  click("ButSaveEdit");
  expectState(State::Browsing);
  EXPECT_EQ(cell(1, "部门名称"), "财务部");
  // Both rows now hold 财务部, so the duplicate check applies to adding but not to this modify.
  EXPECT_EQ(fieldInt(db.scalar("select count(*) from SDepartment where DName='财务部'")), 2);

  // Modify, then cancel: the edit group shows the row again and nothing is written.
  click("ButMed");
  type("DBEdit2", "不要了");
  click("ButCan");
  expectState(State::Browsing);
  // The second row, 办公室 renamed to 财务部, never had a remark, so the box is empty again after
  // cancel.
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit2")->text(), "");
  EXPECT_EQ(fieldInt(db.scalar("select count(*) from SDepartment where Remark='不要了'")), 0);

  // Delete asks first; No keeps the row, Yes deletes the current row by its key.
  prompt.answers = {false, true};
  click("ButDel");
  ASSERT_EQ(prompt.messages.back().text, "确认要删除吗？该删除将不可恢复！");
  EXPECT_EQ(prompt.messages.back().caption, "删除");
  EXPECT_EQ(rows(), 2);
  click("ButDel");
  // The row deleted is the current one, the second 财务部 with no remark, so the row that remains is
  // the first, whose Remark is 三楼.
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(fieldText(db.scalar("select Remark from SDepartment")), "三楼");
  expectState(State::Browsing);
}

// The department still has a person, so the refusal is the only message: the confirmation never
// appears and the queued Yes goes unused.
TEST_F(DepartmentScreen, GuardRefusesBeforeAskingAnything) {
  t.db().exec("insert into SDepartment(DName) values('财务部')");
  t.db().exec("insert into SPerson(theNum,DName,PName) values('1','财务部','张三')");
  ASSERT_TRUE(open("TfrmDepartment"));
  prompt.answers = {true};
  click("ButDel");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.lastMessage(), "该 部门 下有 人员 记录，不能删除！");
  EXPECT_EQ(rows(), 1);
}

// The boxes take what their columns take; a supplier address stored long before shows whole, and
// an unrelated edit is refused with the address named instead of cutting it.
TEST_F(ScreenFixture, AnOverlongStoredValueIsShownWholeAndNeverCutByAnEdit) {
  // 10000 characters, far past the 255 that a box accepts from input.
  const QString address(10000, QChar(0x8DEF));
  t.db().exec("insert into UMerchant(MName,MAddress) values('旧商家',?)", {address});
  ASSERT_TRUE(open("TfrmMerchant"));
  for (const char* box : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5"})
    EXPECT_EQ(ui::textLimit(screen->findChild<QLineEdit*>(box)), 255) << box;
  // The limit applies only to what is typed, so the stored value is loaded in full.
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit4")->text(), address);
  click("ButMed");
  type("DBEdit2", "0591-1234");
  // Saving checks every box, including the untouched address, so the save is refused with focus on
  // DBEdit4 and the phone typed into DBEdit2 never reaches MPhone.
  click("ButSaveEdit");
  EXPECT_EQ(prompt.lastMessage(), "地址 不能超过 255 个字！请重新录入！");
  EXPECT_EQ(focused(), "DBEdit4");
  EXPECT_EQ(fieldText(t.db().scalar("select MAddress from UMerchant")), address);
  EXPECT_EQ(fieldText(t.db().scalar("select MPhone from UMerchant")), "");
}

TEST_F(DepartmentScreen, QuotesAndPatternCharactersAreStoredAndShownVerbatim) {
  ASSERT_TRUE(open("TfrmDepartment"));
  // A single quote, a double quote, % and _ and a backslash all in one name.
  const QString name = R"(甲'乙" 100%_a\)";
  // The second name is the first with %_ replaced by xx; a duplicate check that matched names as
  // LIKE patterns would see 100%_a as matching 100xxa and refuse it, so both saving with no
  // message shows the comparison is exact.
  for (const QString& n : {name, QStringLiteral("甲'乙\" 100xxa\\")}) {
    click("ButNew");
    type("DBEdit1", n);
    click("ButSave");
  }
  EXPECT_TRUE(prompt.messages.empty());
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, "部门名称"), name);
  EXPECT_EQ(fieldText(t.db().scalar("select DName from SDepartment where ID=1")), name);
}

TEST_F(DepartmentScreen, EngineErrorShowsInTheErrorBoxAndKeepsTheInput) {
  ASSERT_TRUE(open("TfrmDepartment"));
  click("ButNew");
  type("DBEdit1", "财务部");
  // Renaming the table under the open screen makes the insert fail inside the engine.
  t.db().exec("ALTER TABLE SDepartment RENAME TO SDepartmentGone");
  click("ButSave");
  ASSERT_EQ(prompt.errors.size(), 1);
  // The engine's text, naming the table, goes to the error box and not to a message.
  EXPECT_TRUE(prompt.errors.first().contains("SDepartment"));
  // The failed save leaves the screen Adding with the input kept, and cancel still returns it to
  // Browsing.
  expectState(State::Adding);
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit1")->text(), "财务部");
  click("ButCan");
  expectState(State::Browsing);
}

TEST_F(DepartmentScreen, NavigatorMovesTheCurrentRowAndTheEditGroupFollows) {
  for (const char* n : {"甲", "乙", "丙"})
    t.db().exec("insert into SDepartment(DName) values(?)", {QString::fromUtf8(n)});
  ASSERT_TRUE(open("TfrmDepartment"));
  auto* name = screen->findChild<QLineEdit*>("DBEdit1");
  EXPECT_EQ(name->text(), "甲");
  const std::vector<std::pair<const char*, const char*>> hints{
      {"nbFirst", "第一条"}, {"nbPrior", "上一条"}, {"nbNext", "下一条"}, {"nbLast", "最后一条"}};
  for (const auto& [button, hint] : hints)
    EXPECT_EQ(screen->findChild<QToolButton*>(button)->toolTip(), QString::fromUtf8(hint));
  click("nbLast");
  EXPECT_EQ(name->text(), "丙");
  click("nbPrior");
  EXPECT_EQ(name->text(), "乙");
  click("nbFirst");
  EXPECT_EQ(name->text(), "甲");
  click("nbNext");
  EXPECT_EQ(name->text(), "乙");
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  // The grid takes no focus and edits nothing, so the current row changes only through the
  // navigator and the screen's own keys.
  EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  // After nbNext the current row is index 1, and its vertical header shows the ▶ marker.
  EXPECT_EQ(grid->resultModel()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "▶");
  EXPECT_FALSE(grid->horizontalHeader()->sectionsClickable());
}

TEST_F(ScreenFixture, PersonScreenSortsByTitleAndNeedsADepartment) {
  Db& db = t.db();
  for (const char* d : {"财务部", "办公室"})
    db.exec("insert into SDepartment(DName) values(?)", {QString::fromUtf8(d)});
  db.exec(
      "insert into SPerson(theNum,DName,PName) values('3','财务部','丙'),('1','办公室','甲'),"
      "('2','财务部','乙')");
  ASSERT_TRUE(open("TfrmPerson"));
  // order by DName
  EXPECT_EQ(cell(0, "工号"), "1");
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  // 住址 keeps the width the screen sets for it.
  EXPECT_EQ(grid->columnWidth(grid->resultModel()->result().column("住址")), 160);
  // The last row is made current so the test can check that a sort keeps it current.
  click("nbLast");
  const QString current = screen->findChild<QLineEdit*>("DBEdit1")->text();

  ui::ResultModel* m = grid->resultModel();
  const int num = m->result().column("工号"), name = m->result().column("人员姓名");
  auto title = [&](int c) {
    return std::make_pair(
        m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
        m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  };
  // The signal is emitted directly, as a header click would. The first click on a column sorts it
  // ascending and marks its title red and bold.
  grid->horizontalHeader()->sectionClicked(num);
  EXPECT_EQ(cell(0, "工号"), "1");
  EXPECT_EQ(cell(2, "工号"), "3");
  EXPECT_EQ(title(num), std::make_pair(QColor(Qt::red), true));
  // The current record stays current across the sort.
  EXPECT_EQ(cell(grid->currentRowIndex(), "工号"), current);
  // A second click on the same column reverses the order and turns the title blue.
  screen->DBGrid1TitleClick(num);
  EXPECT_EQ(cell(0, "工号"), "3");
  EXPECT_EQ(title(num), std::make_pair(QColor(Qt::blue), true));
  // A click on another column sorts that one ascending and clears the bold font from the title of
  // the previous column.
  screen->DBGrid1TitleClick(name);
  EXPECT_EQ(cell(0, "人员姓名"), "丙");  // 丙 bing < 甲 jia < 乙 yi
  EXPECT_EQ(title(name), std::make_pair(QColor(Qt::red), true));
  EXPECT_FALSE(m->headerData(num, Qt::Horizontal, Qt::FontRole).isValid());

  // A new person without a department is refused even with 工号 and name filled.
  click("ButNew");
  EXPECT_EQ(focused(), "DBEdit1");
  type("DBEdit1", "4");
  type("DBEdit2", "丁");
  click("ButSave");
  EXPECT_EQ(prompt.lastMessage(), "部门名称 不能为空！请选择 部门名称！");
  // The refusal puts focus on the department list, which holds both departments.
  EXPECT_EQ(focused(), "DBLookupComboBox1");
  auto* dept = screen->findChild<ui::LookupCombo*>("DBLookupComboBox1");
  ASSERT_EQ(dept->count(), 2);
  dept->setKeyValue("办公室");
  click("ButSave");
  expectState(State::Browsing);
  EXPECT_EQ(rows(), 4);
  EXPECT_EQ(m->sortColumn(), -1);  // read again in the statement's order
  // After the save the rows are read again; 丁 joins 甲 under 办公室 and shows at row 1.
  EXPECT_EQ(cell(1, "人员姓名"), "丁");
  // DName 办公室 followed by thePY D for 丁 gives 办公室D.
  EXPECT_EQ(fieldText(db.scalar("select DName||thePY from SPerson where theNum='4'")), "办公室D");
}

TEST_F(ScreenFixture, ColumnsWithoutAWidthOfTheirOwnFitTheirText) {
  const QString idCard = QStringLiteral("350102198001011234");
  const QString address = QStringLiteral("福州市鼓楼区五一北路一百二十八号榕溪大厦十二层");
  t.db().exec("insert into SPerson(theNum,DName,PName,theIDCard,theAddress) values(?,?,?,?,?)",
              {"1", "财务部", "张三", idCard, address});
  ASSERT_TRUE(open("TfrmPerson"));
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  auto width = [&](const char* c) {
    return grid->columnWidth(grid->resultModel()->result().column(QString::fromUtf8(c)));
  };
  // The ID card column grows past the width of its 18-digit value.
  EXPECT_GT(width("身份证号"), grid->fontMetrics().horizontalAdvance(idCard));
  EXPECT_EQ(width("住址"), 160);  // the screen's own width stands
  // 工号 holds only 1, and it stays at exactly the header's default section size.
  EXPECT_EQ(width("工号"), grid->horizontalHeader()->defaultSectionSize());
}

}  // namespace
}  // namespace rx::test
