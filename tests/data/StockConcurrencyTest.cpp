// Two programs saving documents of one kind into one database on the same day.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>

#include "data/StockBook.h"
#include "support/TestDb.h"
#include "support/Workers.h"

namespace rx {
namespace {

TEST(StockConcurrency, TwoProgramsSavingAtOnceNeverDrawTheSameNumberAndLoseNothing) {
  test::TestDb t;
  const int perProgram = 150;
  const QString start = t.home() + "start";
  std::vector<std::unique_ptr<QProcess>> programs;
  for (const QString user : {"甲", "乙"}) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(RONGXI_TEST_WORKERS "/rongxi_stock_worker"),
             test::workerDatabaseArguments(t) +
                 QStringList{"2024-03-15", user, QString::number(perProgram), start});
    ASSERT_TRUE(p->waitForStarted(10000));
    programs.push_back(std::move(p));
  }
  // Both workers get this path. The file is created only once both have started, so neither worker
  // can begin before the other is running.
  QFile(start).open(QIODevice::WriteOnly);

  QStringList drawn;
  for (auto& p : programs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    // Each worker prints one drawn document number per output line. Empty lines are dropped so
    // they are not counted.
    drawn += QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  const int total = 2 * perProgram;
  ASSERT_EQ(drawn.size(), total);
  QSet<QString> expected;
  for (int i = 1; i <= total; ++i)
    expected.insert("240315" + QString::number(i).rightJustified(4, '0'));
  // The size check above rules out duplicates, so this set comparison also rules out gaps. Numbers
  // one to 300 each become the shared day prefix plus a four-digit sequence: 7 becomes 0007, 300
  // stays 0300.
  EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()), expected);  // no gaps, no duplicates

  Db& db = t.db();
  EXPECT_EQ(db.scalar("select count(distinct theNum) from UIn_CG").toInt(), total);
  EXPECT_EQ(db.scalar("select count(*) from UIn_CG").toInt(), total);
  EXPECT_EQ(db.scalar("select count(*) from UIn_CG_Bill").toInt(), total);
  StockBook book(t.session());
  // Storage 1, article 1 ends at 300 after the 300 saves, so no save's addition was lost.
  EXPECT_EQ(book.myRetKCCount("1", "1"), QString::number(total));
  // Every ledger row saw the stock left by the one before it: 1, 2, … total, each once.
  const ResultSet rs = db.query("select KCCount from UWList order by ID");
  ASSERT_EQ(rs.size(), total);
  // A row that read stale stock would repeat an earlier figure and leave a later one missing.
  for (int i = 0; i < total; ++i) EXPECT_EQ(rs.real(i, "KCCount"), i + 1);
}

}  // namespace
}  // namespace rx
