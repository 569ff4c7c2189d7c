#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "app/TfrmMain.h"
#include "documents/RegisterFixture.h"
#include "support/KindNames.h"
#include "support/ui/FrameOpener.h"
#include "support/ui/Keys.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/LookupCombo.h"
#include "ui/ResultGrid.h"
#include "views/ui/TfrmSummaries.h"

namespace rx::ui {
namespace {

using docs::Kind;

// The cells of an exported workbook's first sheet, a row to a line, joined with '|'.
QStringList sheetRows(const QString& path) {
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys, openpyxl\n"
           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
           "for r in ws.iter_rows(values_only=True):\n"
           "    print('|'.join('' if v is None else ('%g' % v if isinstance(v, (int, float)) "
           "else str(v)) for v in r))\n",
           path});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class SummaryScreenTest : public ::testing::Test, public test::RegisterBed {
 protected:
  std::unique_ptr<SummaryScreen> open(const QString& className) {
    ScreenContext context;
    context.session = &session();
    context.opener = [this, context](const QString& c, const ScreenIntent& i) {
      opened.push_back({c, i.articleId});
      test::openDialogAsTheFrameDoes(context, c, i, nullptr);
    };
    auto factory = findScreen(className);
    EXPECT_TRUE(factory) << className.toStdString();
    std::unique_ptr<SummaryScreen> s(static_cast<SummaryScreen*>(factory(context, nullptr)));
    s->resize(1400, 700);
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
  test::ScriptedPrompt prompt;
  std::vector<std::pair<QString, qint64>> opened;
};

// A clerk with the keyboard on the loan list: typing a name ticks its box; Enter walks on and from
// the last box runs the query, the focus landing in the grid; the bottom bar counts and sums;
// the status buttons run the query when chosen; the menu key offers the picture.
TEST_F(SummaryScreenTest, TheLoanListDrivenByKeyboard) {
  test::addPerson(db(), "01", "行政部", "张三", "ZS");
  db().exec("insert into SDepartment(DName,Remark,thePY) values('行政部','','XZB')");
  save(Kind::Loan, 2, QDate(2024, 3, 9));
  save(Kind::Return, 3, QDate(2024, 3, 1));  // a loan fully returned
  auto s = open("TfrmYLB_JC");
  EXPECT_EQ(s->windowTitle(), "借用物品一览表");
  auto* excel = child<QPushButton>(s.get(), "BitBtn2");
  EXPECT_FALSE(excel->isEnabled());
  auto* grid = child<ResultGrid>(s.get(), "DBGrid1");
  EXPECT_EQ(grid->resultModel()->rowCount(), 0);

  auto* name = child<QLineEdit>(s.get(), "Edit1");
  auto* nameTick = child<QCheckBox>(s.get(), "CheckBox5");
  EXPECT_FALSE(nameTick->isChecked());
  name->setFocus();
  test::type(name, "zxb");
  EXPECT_TRUE(nameTick->isChecked());
  // The person box stays empty until a department is chosen, then offers its persons.
  auto* person = child<LookupCombo>(s.get(), "DBLookupComboBox3");
  EXPECT_EQ(person->count(), 0);
  child<LookupCombo>(s.get(), "DBLookupComboBox2")->setKeyValue("行政部");
  EXPECT_TRUE(child<QCheckBox>(s.get(), "CheckBox2")->isChecked());
  EXPECT_GT(person->count(), 0);
  child<QCheckBox>(s.get(), "CheckBox2")->setChecked(false);

  // Enter from the name box on to the last box runs the query.
  QWidget* at = name;
  for (int i = 0; i < 20 && !grid->hasFocus(); ++i) {
    test::enter(QApplication::focusWidget() ? QApplication::focusWidget() : at);
  }
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->resultModel()->rowCount(), 1);  // 未还: the returned loan is not there
  EXPECT_TRUE(excel->isEnabled());
  EXPECT_EQ(s->barText(), "借用记录：1    借用数量：2    金额：5    归还数量：0    未还数量：2");

  child<QRadioButton>(s.get(), "RadioButton3")->click();  // 全部 runs at once
  EXPECT_EQ(grid->resultModel()->rowCount(), 2);
  child<QRadioButton>(s.get(), "RadioButton4")->click();  // 超出归还天数: 9 days, fully back
  EXPECT_EQ(grid->resultModel()->rowCount(), 0);
  EXPECT_EQ(s->barText(), "借用记录：0    借用数量：0    金额：0    归还数量：0    未还数量：0");
  child<QRadioButton>(s.get(), "RadioButton3")->click();

  grid->setFocus();
  grid->selectRow(0);
  auto* menu = s->findChild<QMenu*>("DBGrid1Menu");
  ASSERT_NE(menu, nullptr);
  QAction* picture = s->findChild<QAction*>("P1");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->text(), "查看图片 &P");
  picture->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_pair(QString("TfrmPic_V"), pen));

  // The export: title, headers, the rows, and under them the totals row with the sums in the
  // columns of their fields (借用数量 in M … 未还数量 in P).
  QTemporaryDir chosen;
  prompt.files.push_back(chosen.path() + "/loans.xlsx");
  child<QPushButton>(s.get(), "BitBtn2")->click();
  ASSERT_FALSE(s->lastExport().isEmpty());
  const QStringList rows = sheetRows(s->lastExport());
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(rows[0].section(QLatin1Char('|'), 0, 0).endsWith("借用物品一览表"));
  EXPECT_TRUE(rows[1].startsWith("序号|借用日期|部门名称|借用人|批准人|出库仓库|物品编码"));
  EXPECT_TRUE(rows[1].endsWith("|备注|归还天数"));
  EXPECT_EQ(rows[4], "合计||||||||||||5|12.5|3|2||");
}

// The requisition statistics hide their status; the not-used articles open in their own dialog
// with their count.
TEST_F(SummaryScreenTest, StatisticsAndTheNotUsedArticles) {
  test::addArticle(db(), "0002", "铅笔", "QB", 1);
  save(Kind::Requisition, 2);
  auto s = open("TfrmTJ_LY");
  EXPECT_FALSE(child<QRadioButton>(s.get(), "RadioButton1")->isVisible());
  EXPECT_EQ(child<QPushButton>(s.get(), "BitBtn1")->text(), "统计（&Q）");
  s->BitBtn1Click();
  EXPECT_EQ(child<ResultGrid>(s.get(), "DBGrid1")->resultModel()->rowCount(), 1);
  EXPECT_EQ(s->barText(), "数量：2    金额：5");
  QString count, caption;
  prompt.dialogs.push_back([&](QDialog* d) {
    caption = d->windowTitle();
    count = static_cast<NotUsedDialog*>(d)->countText();
    return int(QDialog::Rejected);
  });
  QAction* a1 = s->findChild<QAction*>("A1");
  ASSERT_NE(a1, nullptr);
  a1->trigger();
  EXPECT_EQ(caption, "未领用物品");
  EXPECT_EQ(count, "数量：1");
}

// Logged in with the reminder on and a loan past its return days: the loan list stands in the
// frame, on "超出归还天数", with that loan.
TEST_F(SummaryScreenTest, TheReminderOpensTheLoanListFilteredAndFilled) {
  save(Kind::Loan, 2, QDate(2024, 2, 20));
  save(Kind::Loan, 1, QDate(2024, 3, 9));
  db().exec("update SMRX set theTX=1 where ID=1");
  auto frame = std::make_unique<TfrmMain>(session());
  frame->show();
  auto* list = qobject_cast<SummaryScreen*>(frame->openListScreen());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), "frmYLB_JC");
  EXPECT_TRUE(child<QRadioButton>(list, "RadioButton4")->isChecked());
  ResultGrid* grid = child<ResultGrid>(list, "DBGrid1");
  ASSERT_EQ(grid->resultModel()->rowCount(), 1);
  EXPECT_EQ(grid->resultModel()->text(0, "借用日期"), "2024-02-20");
  frame.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace rx::ui
