// The demo organisation a newcomer starts with: made by the program from the command line, every
// list filled, the books in agreement, and never made over a database that exists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "data/Config.h"
#include "data/Db.h"
#include "data/LedgerCheck.h"
#include "documents/DocumentKinds.h"
#include "query/Query.h"
#include "views/ArticleFiles.h"
#include "views/MasterQueries.h"
#include "views/StockList.h"
#include "views/Summaries.h"

namespace rx {
namespace {

// Exit code is -1 when the process did not end normally, so a crash or kill never passes as an
// exit code of 0.
struct DemoRun {
  int exitCode;
  QString out, err;
};

// Runs the program with --demo in an environment with no display, no platform override and no key
// variable. The runtime folder is a temporary one removed when this returns. It waits at most
// 300000 ms, five minutes.
DemoRun runDemo(const QString& folder) {
  QTemporaryDir runtime;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");  // made without any display
  env.remove("QT_QPA_PLATFORM");
  env.remove("RONGXI_DB_KEY");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  p.setProcessEnvironment(env);
  p.start(RONGXI_BINARY, {"--demo", folder});
  p.waitForFinished(300000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

TEST(Demo, EveryListHasRowsAndTheBooksAgree) {
  QTemporaryDir dir;
  const QString home = dir.path() + "/示例";
  // The folder name is not ASCII, so the run also covers such paths.
  DemoRun r = runDemo(home);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("rongxi --home " + home + "/")) << r.out.toStdString();

  // The run had no key variable, so the database is expected to open with the default key.
  auto db = Db::open(home + "/Data/db.edb", Config::kDefaultKey);
  const QDate today = QDate::currentDate();
  // Counts a query's rows under its initial criteria for today, after an optional change to those
  // criteria by the caller.
  const auto rows = [&](const query::QueryDescriptor& d,
                        const std::function<void(query::CriteriaValues&)>& set = {}) {
    query::CriteriaValues v = query::initialValues(d, today);
    if (set) set(v);
    return query::run(*db, d, v).size();
  };
  for (const views::SummaryDescriptor& d : views::summaryLists()) {
    SCOPED_TRACE(d.headerTable.toStdString());
    EXPECT_GT(rows(d.query), 0);
  }
  for (const views::SummaryDescriptor& d : views::statistics()) {
    SCOPED_TRACE(d.headerTable.toStdString());
    EXPECT_GT(rows(d.query), 0);
  }
  // Loans kept past their return days, and articles below their lowest stock.
  EXPECT_GT(rows(views::summaryList(docs::lentOutKind()).query,
                 [](query::CriteriaValues& v) { v["status"].choice = views::Overdue; }),
            0);
  EXPECT_GT(rows(views::stockList(true)), 0);
  // Tracked articles whose stock count is under their lowest stock. At least one must exist, as
  // the comment above asks.
  const ResultSet below = db->query(
      "select count(*) as n from UWare join UArticle on UArticle.ID=UWare.AID "
      "where theYJ='是' and WCount<YJMin");
  EXPECT_GT(below.integer(0, "n"), 0);
  EXPECT_GT(rows(views::stockList(false)), 0);
  EXPECT_GT(rows(views::articleQuery(false)), 0);
  // Every kind's register, and the master lists.
  for (const docs::DocumentKind& k : docs::documentKinds()) {
    SCOPED_TRACE(k.headerTable.toStdString());
    EXPECT_GT(db->scalar("select count(*) from " + k.headerTable).toInt(), 0);
  }
  for (const char* table : {"SStorage", "SDepartment", "SPerson", "UMerchant", "UWList"})
    EXPECT_GT(db->scalar(QString("select count(*) from ") + table).toInt(), 0) << table;
  // The demo is expected to hold exactly 200 articles with a non-empty thePY.
  EXPECT_EQ(db->scalar("select count(*) from UArticle where thePY<>''").toInt(), 200);
  // The article with the highest ID must have a picture that decodes and a thumbnail beside it.
  const qint64 article = db->scalar("select max(ID) from UArticle").toLongLong();
  const QString picture = views::picturePath(home + "/", article);
  EXPECT_FALSE(views::decodeJpeg(picture).isNull());
  EXPECT_TRUE(QFile::exists(views::thumbnailPath(picture)));

  // Zero ledger errors means the stock counts agree with the saved documents.
  EXPECT_EQ(checkLedger(*db).errors(), 0);

  // A second run finds the database and changes nothing.
  const QByteArray before = [&] {
    QFile f(home + "/Data/db.edb");
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // Closes this connection before the second run, so the bytes kept above are compared with the
  // file as the second process leaves it.
  db.reset();
  r = runDemo(home);
  // Exit code 2 with this message marks a refusal because a database already exists. The equal
  // bytes show the file was not written.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("已经有数据库")) << r.err.toStdString();
  QFile after(home + "/Data/db.edb");
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

}  // namespace
}  // namespace rx
