// Lists read in the background: the same rows as one query, in the order of the statement, and
// a load stopped part-way says so and hands over nothing more.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>

#include "data/ListLoader.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// Numbers 1…n with a repeated text beside each, in the order the statement asks.
QString numbers(int n, const char* order = "i") {
  return QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
             "SELECT i AS ID, 'x' || CAST(i % 7 AS TEXT) AS 名称, i * 0.5 AS 数量 FROM n "
             "ORDER BY %2")
      .arg(n)
      .arg(QLatin1String(order));
}

struct Received {
  ResultSet rows;
  int batches = 0;
  bool ended = false;
  ListLoader::Outcome outcome = ListLoader::Outcome::Failed;
};

void collect(ListLoader& loader, Received& got) {
  QObject::connect(&loader, &ListLoader::batchRead, [&got](const ResultSet& b, bool first) {
    if (first) got.rows.columns = b.columns;
    for (const QVariantList& r : b.rows) got.rows.rows.push_back(r);
    ++got.batches;
  });
  QObject::connect(&loader, &ListLoader::finished, [&got](ListLoader::Outcome o, const QString&) {
    got.ended = true;
    got.outcome = o;
  });
}

class Background {
 public:
  Background() { ListLoader::setInBackground(true); }
  ~Background() { ListLoader::setInBackground(false); }
};

TEST(ListLoader, InTheBackgroundGivesTheRowsOfOneQueryInBatches) {
  test::TestDb t;
  const Background on;
  const QString sql = numbers(12000, "i DESC");
  const ResultSet whole = t.db().query(sql);
  for (int run = 0; run < 2; ++run) {  // the second load reuses the first one's connection
    ListLoader loader;
    Received got;
    collect(loader, got);
    loader.start(t.db(), sql, {});
    EXPECT_TRUE(loader.running());
    const QDeadlineTimer deadline(60000);
    while (!got.ended && !deadline.hasExpired()) QCoreApplication::processEvents();
    ASSERT_TRUE(got.ended);
    EXPECT_EQ(got.outcome, ListLoader::Outcome::Complete);
    EXPECT_GT(got.batches, 1);
    EXPECT_EQ(got.rows.columns, whole.columns);
    ASSERT_EQ(got.rows.size(), whole.size());
    for (int r = 0; r < whole.size(); r += 997) EXPECT_EQ(got.rows.rows[r], whole.rows[r]) << r;
    EXPECT_EQ(got.rows.rows.back(), whole.rows.back());
  }
}

TEST(ListLoader, AnEmptyListIsOneEmptyBatch) {
  test::TestDb t;
  const Background on;
  ListLoader loader;
  Received got;
  collect(loader, got);
  loader.start(t.db(), QStringLiteral("SELECT ID, AName AS 物品名称 FROM UArticle WHERE ID < 0"),
               {});
  const QDeadlineTimer deadline(60000);
  while (!got.ended && !deadline.hasExpired()) QCoreApplication::processEvents();
  EXPECT_EQ(got.outcome, ListLoader::Outcome::Complete);
  EXPECT_EQ(got.batches, 1);
  EXPECT_EQ(got.rows.columns.size(), 2);
  EXPECT_TRUE(got.rows.empty());
}

TEST(ListLoader, AStoppedLoadSaysSoAndHandsOverNothingMore) {
  test::TestDb t;
  const Background on;
  ListLoader loader;
  Received got;
  collect(loader, got);
  // Long enough that it is still being read (or its batches still wait in the queue).
  loader.start(t.db(), numbers(3000000, "i DESC"), {});
  loader.stop();
  EXPECT_TRUE(got.ended);
  EXPECT_EQ(got.outcome, ListLoader::Outcome::Stopped);
  EXPECT_FALSE(loader.running());
  const qint64 shown = static_cast<qint64>(got.rows.rows.size());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(static_cast<qint64>(got.rows.rows.size()), shown);
  EXPECT_LT(shown, 3000000);
}

// Without the background (and inside a transaction) the batches come before start() returns.
TEST(ListLoader, OnTheCallersConnectionTheRowsComeAtOnce) {
  test::TestDb t;
  ListLoader loader;
  Received got;
  collect(loader, got);
  loader.start(t.db(), numbers(12000), {});
  EXPECT_TRUE(got.ended);
  EXPECT_EQ(got.outcome, ListLoader::Outcome::Complete);
  EXPECT_EQ(got.rows.size(), 12000);
  const Background on;
  Transaction tx(t.db());
  Received inside;
  ListLoader again;
  collect(again, inside);
  again.start(t.db(), numbers(10), {});
  EXPECT_TRUE(inside.ended);
  EXPECT_EQ(inside.rows.size(), 10);
}

// The work after the rows (a list's sums) runs on the reading connection, after the last row and
// before the end is told; a stopped load skips it.
TEST(ListLoader, TheWorkAfterTheRowsRunsOnTheReadersConnectionUnlessStopped) {
  test::TestDb t;
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background);
    ListLoader::setInBackground(background);
    ListLoader loader;
    Received got;
    collect(loader, got);
    auto ran = std::make_shared<std::pair<const Db*, qint64>>(nullptr, -1);
    loader.start(t.db(), numbers(6000), {}, [ran](Db& db) {
      ran->first = &db;
      ran->second = db.scalar(QStringLiteral("SELECT count(*) FROM UArticle")).toLongLong();
    });
    const QDeadlineTimer deadline(60000);
    while (!got.ended && !deadline.hasExpired()) QCoreApplication::processEvents();
    ASSERT_EQ(got.outcome, ListLoader::Outcome::Complete);
    EXPECT_EQ(got.rows.size(), 6000);
    EXPECT_EQ(ran->second, t.db().scalar(QStringLiteral("SELECT count(*) FROM UArticle")));
    EXPECT_EQ(ran->first == &t.db(), !background);
    if (!background) continue;  // without it start() returns only when all is done

    bool after = false;
    loader.start(t.db(), numbers(3000000, "i DESC"), {}, [&after](Db&) { after = true; });
    loader.stop();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(after);
  }
  ListLoader::setInBackground(false);
}

}  // namespace
}  // namespace rx
