// Every list screen read in the background shows the same rows, in the same order, as when the
// whole list is read at once; a title click while the rows still come sorts as it would on the
// whole list; the count and sums under the list are the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <memory>

#include "data/ListLoader.h"
#include "documents/RegisterFixture.h"
#include "documents/Registers.h"
#include "documents/kinds/Count.h"
#include "query/ui/QueryScreen.h"
#include "support/KindNames.h"
#include "support/ui/ScriptedPrompt.h"
#include "ui/DatePicker.h"
#include "ui/ResultGrid.h"
#include "views/MasterQueries.h"
#include "views/Summaries.h"

namespace rx::ui {
namespace {

using docs::Kind;

class ListStreamingTest : public ::testing::Test, public test::RegisterBed {
 protected:
  ListStreamingTest() {
    for (const Kind* k : {&Kind::Request, &Kind::Purchase, &Kind::Requisition, &Kind::Loan,
                          &Kind::Return, &Kind::Transfer, &Kind::WriteOff, &Kind::Surplus})
      save(*k, 2, QDate(2024, 3, 1));
    docs::count::CountSheet count;
    count.date = "2024-03-01";
    count.storage = a;
    count.storageName = "甲仓库";
    count.counter = "张三";
    count.lines = docs::count::makeSheet(db(), a, {}, false);
    EXPECT_FALSE(docs::count::saveSheet(session(), count).failed());
  }
  ~ListStreamingTest() override { ListLoader::setInBackground(false); }

  // The rows the screen shows after 查询 (every criterion as opened, the date range over the
  // last year where there is one), sorted by a title click while they come when sortColumn >= 0.
  // The screen's labels (its count and sums) are put in `labels` when given.
  ResultSet listed(const QString& className, bool background, int sortColumn = -1,
                   QStringList* labels = nullptr) {
    ListLoader::setInBackground(background);
    ScreenContext c;
    c.session = &session();
    ScreenFactory factory = findScreen(className);
    EXPECT_TRUE(factory) << className.toStdString();
    if (!factory) return {};
    std::unique_ptr<QWidget> s(factory(c, nullptr));
    s->show();
    for (DatePicker* d : s->findChildren<DatePicker*>())
      if (d->date() < QDate(2024, 3, 10)) d->setDate(QDate(2023, 3, 10));
    auto* screen = qobject_cast<QueryScreen*>(s.get());
    auto* grid = s->findChild<ResultGrid*>("DBGrid1");
    EXPECT_TRUE(screen && grid);
    if (!screen || !grid) return {};
    screen->BitBtn1Click();
    EXPECT_EQ(screen->loading(), background);
    // The titles are there once the first rows are (a computed list may be whole by then).
    if (sortColumn >= 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->columnCount() > 0; }, 60000));
      grid->horizontalHeader()->sectionClicked(sortColumn);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 60000));
    EXPECT_TRUE(grid->resultModel()->complete());
    if (labels)
      for (const QLabel* l : s->findChildren<QLabel*>())
        if (!l->objectName().isEmpty()) *labels << l->objectName() + "=" + l->text();
    return grid->resultModel()->toResultSet();
  }

  test::ScriptedPrompt prompt;
};

TEST_F(ListStreamingTest, EveryListScreenShowsTheSameRowsReadInTheBackground) {
  QStringList classes = {"TfrmWare_Q", views::articleQuery(false).className};
  for (const registers::RegisterDescriptor& r : registers::registerDescriptors())
    classes << r.upper.className;
  for (const views::SummaryDescriptor& d : views::summaryLists()) classes << d.query.className;
  for (const views::SummaryDescriptor& d : views::statistics()) classes << d.query.className;
  classes << "TfrmSFC";  // computed rather than read by one statement
  for (const QString& className : classes) {
    SCOPED_TRACE(className.toStdString());
    QStringList wholeLabels, streamedLabels;
    const ResultSet whole = listed(className, false, -1, &wholeLabels);
    EXPECT_FALSE(whole.empty());
    const ResultSet streamed = listed(className, true, -1, &streamedLabels);
    EXPECT_EQ(streamed.columns, whole.columns);
    EXPECT_EQ(streamed.rows, whole.rows);
    // The count and the sums under the list, read after the rows on the reading connection.
    EXPECT_EQ(streamedLabels, wholeLabels);
    // A title click while the rows come: the same order as the click on the whole list.
    const int column = static_cast<int>(whole.columns.size()) > 1 ? 1 : 0;
    EXPECT_EQ(listed(className, true, column).rows, listed(className, false, column).rows);
  }
}

}  // namespace
}  // namespace rx::ui
