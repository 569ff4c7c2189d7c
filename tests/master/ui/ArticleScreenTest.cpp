/*
 * Drives the article screen, the article-type screen and their dialogs through ScreenFixture. The
 * tests open screens by class name, click buttons and type into widgets found by object name, and
 * let the prompt double stand in for the user through its queued answers and dialog handlers.
 * Checks look both at the widgets and at the database rows behind them. TfrmArticle_Q counts list
 * refreshes, so the tests can tell which dialogs refresh the screen that opened them. Because a
 * Q_OBJECT class is declared in this source file, the file includes its own moc output at the end.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>

#include "master/ui/MaintenanceScreenTest.h"
#include "master/ui/TfrmAPY.h"
#include "master/ui/TfrmA_M.h"
#include "master/ui/TfrmMYJ.h"

namespace rx::test {

// Stands for the list screens that open the article dialogs (built elsewhere): counts refreshes.
class TfrmArticle_Q : public QWidget, public ui::ListScreen {
  Q_OBJECT
 public:
  // Raised by each refreshList call; tests compare it before and after a dialog.
  int refreshed = 0;
  void refreshList() override { ++refreshed; }
};

namespace {

using State = ui::MaintenanceScreen::State;

class ArticleScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    // Two article types, each with warnings on and thresholds 1, 50 and 99.
    for (const char* name : {"办公用品", "劳保用品"})
      t.db().exec("insert into UAType(theName,theYJ,YJMin,YJMid,YJMax) values(?,'是',1,50,99)",
                  {QString::fromUtf8(name)});
  }
  // Context-menu actions looked up by object name, such as D1 and M1.
  QAction* item(const char* name) { return screen->findChild<QAction*>(name); }
  // Enters an article through the screen: type, code as proposed, name, 规格, unit, price.
  void enter(const QString& name, const QString& price = "12") {
    click("ButNew");
    screen->findChild<ui::LookupCombo*>("DBLookupComboBox1")->setKeyValue("办公用品");
    type("DBEdit2", name);
    type("DBEdit3", "A4");
    type("DBEdit4", "包");
    type("DBEdit5", price);
    click("ButSave");
  }
};

// On an empty list, modify, delete and every popup action are triggered; the yes queued for a
// delete question is never asked for, no message appears, and the state stays Browsing.
TEST_F(ArticleScreen, EveryCommandOnAnEmptyListDoesNothing) {
  ASSERT_TRUE(open("TfrmArticle_M"));
  EXPECT_EQ(screen->windowTitle(), "物品管理");
  prompt.answers = {true};
  click("ButMed");
  click("ButDel");
  QStringList captions;
  // Separators are recorded as "-" so the menu layout is checked in order, and each action is
  // triggered as it is read.
  for (QAction* a : screen->findChild<QMenu*>("PopupMenu1")->actions()) {
    captions << (a->isSeparator() ? "-" : a->text());
    a->trigger();
  }
  EXPECT_EQ(captions, QStringList({"图片管理 &P", "查看图片 &K", "图片列表 &L", "-", "文件上传 &F",
                                   "文件下载 &D", "-", "修改库存预警 &M"}));
  EXPECT_TRUE(prompt.messages.empty());
  expectState(State::Browsing);
}

TEST_F(ArticleScreen, AddSaveModifyCancelDeleteWithCodeProposalAndStockGuard) {
  Db& db = t.db();
  ASSERT_TRUE(open("TfrmArticle_M"));
  EXPECT_EQ(screen->findChild<ui::ResultGrid*>("DBGrid1")->toolTip(), "亲，鼠标右键 有惊喜哟！");

  // Adding proposes a code and puts focus on the name; saving without a type is refused, with
  // focus moved to the type combo and Adding kept.
  click("ButNew");
  expectState(State::Adding);
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit1")->text(), "2403150001");
  EXPECT_EQ(focused(), "DBEdit2");
  type("DBEdit2", "打印纸");
  click("ButSave");
  EXPECT_EQ(prompt.lastMessage(), "物品分类 不能为空！");
  EXPECT_EQ(focused(), "DBLookupComboBox1");
  expectState(State::Adding);
  click("ButCan");
  expectState(State::Browsing);
  EXPECT_EQ(rows(), 0);
  // Cancelling after a proposal leaves UArticle empty, so proposing a code writes nothing.
  EXPECT_EQ(fieldInt(db.scalar("select count(*) from UArticle")), 0);  // proposing wrote nothing

  enter("打印纸");
  expectState(State::Browsing);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, "物品编码"), "2403150001");
  // The saved row holds the pinyin initials of 打印纸, the save date, the warnings switch and the
  // thresholds.
  const ResultSet rs = db.query("select thePY,theDate,theYJ,YJMin,YJMax,APrice from UArticle");
  EXPECT_EQ(rs.text(0, "thePY"), "DYZ");
  EXPECT_EQ(rs.text(0, "theDate"), "2024-03-15");
  EXPECT_EQ(rs.text(0, "theYJ") + rs.text(0, "YJMin") + "/" + rs.text(0, "YJMax"), "是1/99");
  EXPECT_EQ(rs.real(0, "APrice"), 12.0);

  // The second article is proposed the next code, 2403150002.
  enter("圆珠笔", "1.5");
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(1, "物品编码"), "2403150002");

  // Modify: a price that is not a number is refused and the state kept; a number is saved.
  click("ButMed");
  expectState(State::Modifying);
  EXPECT_EQ(focused(), "DBEdit2");
  type("DBEdit5", "1.5元");
  click("ButSaveEdit");
  EXPECT_EQ(prompt.lastMessage(), "单价 必须是数字！请重新录入！");
  expectState(State::Modifying);
  type("DBEdit5", "7.5");
  click("ButSaveEdit");
  expectState(State::Browsing);
  EXPECT_EQ(cell(1, "单价"), "7.5");
  EXPECT_EQ(fieldText(db.scalar("select APrice from UArticle where AName='圆珠笔'")), "7.5");

  // Cancel puts back the stored name in the field, undoing the typed 铅笔.
  click("ButMed");
  type("DBEdit2", "铅笔");
  click("ButCan");
  expectState(State::Browsing);
  EXPECT_EQ(screen->findChild<QLineEdit*>("DBEdit2")->text(), "圆珠笔");

  // Half a unit in stock blocks the delete, before any question.
  const qint64 id = fieldInt(db.scalar("select ID from UArticle where AName='圆珠笔'"));
  // Half a unit in storage 1 and none in storage 2; any non-zero count blocks the delete, and the
  // single message shows the stock check comes before the question.
  db.exec("insert into UWare(AID,SID,WCount) values(?,1,0.5),(?,2,0)", {id, id});
  prompt.messages.clear();
  prompt.answers = {true};
  click("ButDel");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.lastMessage(), "圆珠笔 有库存，不能删除！");
  db.exec("update UWare set WCount=0");
  // The yes queued at 468 was not used by the refused delete, so it answers the question here; the
  // article and its UWare rows are both gone.
  click("ButDel");
  EXPECT_EQ(prompt.lastMessage(), "确认要删除吗？该删除将不可恢复！");
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(fieldInt(db.scalar("select count(*) from UWare")), 0);
  expectState(State::Browsing);
}

TEST_F(ArticleScreen, ThresholdsOfOneArticleAndFileDownloadHint) {
  ASSERT_TRUE(open("TfrmArticle_M"));
  enter("打印纸");
  prompt.messages.clear();

  // Download on an article without uploaded files only gives a hint naming its code and name.
  item("D1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "2403150001 打印纸 没有上传文件！");

  bool shown = false;
  // Runs when the screen shows its dialog: it checks the article's current thresholds, sets the
  // safe stock to 20, accepts, and hands back the dialog's result.
  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMYJ*>(d);
    EXPECT_TRUE(dialog);
    shown = true;
    EXPECT_EQ(dialog->windowTitle(), "打印纸 修改库存预警");
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    EXPECT_EQ(dialog->Edit1->text(), "1");
    EXPECT_EQ(dialog->Edit3->text(), "99");
    dialog->Edit2->setText("20");
    dialog->BitBtn1->click();
    return dialog->result();
  });
  item("M1")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(cell(0, "安全库存"), "20");  // the article screen was refreshed

  // With the session's warnings switch off, M1 only gives a hint, and a screen opened afresh hides
  // the threshold columns along with ID, thePY and theDate.
  t.session().settings.theYJ = false;
  item("M1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "请在 基础设置 菜单 里 默认项 启用库存预警！");
  // The threshold columns are not shown while warnings are off.
  open("TfrmArticle_M");
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  for (const char* c : {"库存预警", "最低库存", "安全库存", "最高库存", "ID", "thePY", "theDate"})
    EXPECT_TRUE(grid->isColumnHidden(grid->resultModel()->result().column(c))) << c;
  EXPECT_FALSE(grid->isColumnHidden(grid->resultModel()->result().column("物品名称")));
}

TEST_F(ArticleScreen, TypeThresholdsReachItsArticlesThroughTheDialog) {
  // Two articles of different types, both with warnings off and thresholds of 5.
  t.db().exec(
      "insert into UArticle(theNum,AType,AName,theYJ,YJMin,YJMid,YJMax) values"
      "('1','办公用品','纸','否',5,5,5),('2','劳保用品','手套','否',5,5,5)");
  ASSERT_TRUE(open("TfrmAType"));
  EXPECT_EQ(cell(0, "分类名称"), "办公用品");

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmMYJ*>(d);
    EXPECT_EQ(dialog->windowTitle(), "办公用品 修改库存预警");
    // Only digits and one point get through from the keyboard.
    dialog->Edit1->clear();
    // Keys are sent one by one: letters and the minus sign are dropped, and so is the second
    // point, leaving 0.5.
    for (const char* k : {"a", "0", "-", ".", "5", "x", "."}) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
      QApplication::sendEvent(dialog->Edit1, &press);
    }
    EXPECT_EQ(dialog->Edit1->text(), "0.5");
    dialog->Edit2->clear();
    dialog->BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), "安全库存 不能为空！");
    // An empty safe stock is refused but the dialog stays open, so the handler can correct it and
    // accept again.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);  // still open
    dialog->Edit2->setText("30");
    dialog->BitBtn1->click();
    return dialog->result();
  });
  screen->findChild<QAction*>("M1")->trigger();
  EXPECT_EQ(cell(0, "最低库存"), "0.5");
  EXPECT_EQ(cell(0, "安全库存"), "30");
  EXPECT_EQ(
      fieldText(t.db().scalar("select theYJ||YJMin||'/'||YJMid from UArticle where theNum='1'")),
      "是0.5/30");
  // Only articles of the edited type take the new thresholds and have warnings switched on; 手套 of
  // 劳保用品 keeps 否 and 5.
  EXPECT_EQ(fieldText(t.db().scalar("select theYJ||YJMin from UArticle where theNum='2'")), "否5");

  t.session().settings.theYJ = false;
  screen->findChild<QAction*>("M1")->trigger();
  EXPECT_EQ(prompt.lastMessage(), "请在 基础设置 菜单 里 默认项 启用库存预警！");
  open("TfrmAType");
  auto* grid = screen->findChild<ui::ResultGrid*>("DBGrid1");
  int shownColumns = 0;
  for (int c = 0; c < grid->resultModel()->columnCount(); ++c)
    shownColumns += !grid->isColumnHidden(c);
  EXPECT_EQ(shownColumns, 2);  // 分类名称, 备注
}

TEST_F(ArticleScreen, InformationAndPinyinDialogsSaveAndRefreshTheirCaller) {
  t.db().exec(
      "insert into UArticle(theNum,AType,AName,AStandard,AUnit,APrice,thePY) values"
      "('0001','办公用品','打印纸','A4','包',12,'DYZ')");
  const qint64 id = t.db().lastInsertId();
  TfrmArticle_Q query;
  // The list screen the dialogs reach is query, so a refresh shows in its counter.
  context.openListScreen = [&] { return static_cast<QWidget*>(&query); };

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmA_M*>(d);
    EXPECT_EQ(dialog->windowTitle(), "物品信息");
    // Tab order follows the layout: 物品分类, 物品编码, 物品名称, 规格, 单位, 单价, 备注.
    const QList<QWidget*> order{dialog->DBLookupComboBox1,
                                dialog->Edit1,
                                dialog->Edit2,
                                dialog->Edit3,
                                dialog->Edit4,
                                dialog->Edit5,
                                dialog->Edit6};
    // Each widget's next in the focus chain must be the following one, which fixes the whole tab
    // order.
    for (int i = 1; i < order.size(); ++i)
      EXPECT_EQ(order[i - 1]->nextInFocusChain(), order[i]) << i;
    EXPECT_EQ(dialog->Edit2->text(), "打印纸");
    EXPECT_EQ(dialog->DBLookupComboBox1->text(), "办公用品");
    dialog->Edit5->setText("");
    dialog->BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), "单价 不能为空！");
    dialog->Edit5->setText("9.9");
    // Quotes, percent and underscore are stored literally; the pinyin is rebuilt from the new
    // name, and for 复印纸 'A4' 100%_ it gives FYZA4100: initials of the Chinese, letters and digits
    // kept, spaces and punctuation dropped.
    dialog->Edit2->setText("复印纸 'A4' 100%_");
    dialog->BitBtn1->click();
    return dialog->result();
  });
  TfrmA_M::open(context, nullptr, id, "2");
  EXPECT_EQ(query.refreshed, 1);
  EXPECT_EQ(fieldText(t.db().scalar("select AName||'|'||APrice||'|'||thePY from UArticle")),
            "复印纸 'A4' 100%_|9.9|FYZA4100");

  prompt.dialogs.push_back([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmAPY*>(d);
    EXPECT_EQ(dialog->windowTitle(), "修改物品拼音码");
    // Only the pinyin field is editable; the group with the other fields is disabled.
    EXPECT_FALSE(dialog->GroupBox1->isEnabled());
    EXPECT_EQ(dialog->Edit7->text(), "FYZA4100");
    dialog->Edit7->setText("");
    dialog->BitBtn1->click();
    EXPECT_EQ(prompt.lastMessage(), "拼音码 不能为空！");
    // The pinyin code is stored exactly as typed, in lower case and with its quote and percent
    // sign.
    dialog->Edit7->setText("fyz'%");
    dialog->BitBtn1->click();
    return dialog->result();
  });
  TfrmAPY::open(context, nullptr, id);  // from the stock list: the query screen is not refreshed
  EXPECT_EQ(query.refreshed, 1);
  EXPECT_EQ(fieldText(t.db().scalar("select thePY from UArticle")), "fyz'%");

  // An id of no article opens the dialog empty.
  prompt.dialogs.push_back([&](QDialog* d) {
    EXPECT_EQ(qobject_cast<TfrmA_M*>(d)->Edit1->text(), "");
    return 0;
  });
  TfrmA_M::open(context, nullptr, id + 1, "2");
}

// Opened by class name, the dialogs take the article from the intent and refresh the screen that
// asked, whatever list is open.
TEST_F(ArticleScreen, ArticleDialogsOpenByClassNameForTheIntentsArticle) {
  t.db().exec(
      "insert into UArticle(theNum,AType,AName,AStandard,AUnit,APrice,thePY) values"
      "('0001','办公用品','纸','A4','包',12,'Z')");
  TfrmArticle_Q caller;
  // A copy of the context whose intent carries the article and the caller to refresh.
  ui::ScreenContext c = context;
  c.intent.articleId = t.db().lastInsertId();
  c.intent.caller = &caller;
  for (const char* className : {"TfrmA_M", "TfrmAPY"}) {
    SCOPED_TRACE(className);
    // The factory found by class name builds each dialog, owned here and deleted at the end of
    // each pass; both share TfrmArticleDialog, and accepting once in each refreshes the caller,
    // which adds up to 2.
    std::unique_ptr<QWidget> w(ui::findScreen(className)(c, nullptr));
    auto* dialog = qobject_cast<TfrmArticleDialog*>(w.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Edit2->text(), "纸");
    dialog->BitBtn1->click();
  }
  EXPECT_EQ(caller.refreshed, 2);
}

}  // namespace
}  // namespace rx::test

#include "ArticleScreenTest.moc"
