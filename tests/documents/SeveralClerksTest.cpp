// Several clerks' programs saving documents of every kind into one database at once, and
// correcting and deleting stored lines (the file, or a server database when the tests run on
// the server): no number twice, no document lost or
// half written, the stock book equal to the ledger chain, loans returned no more than lent, and
// the last units of an article issued once only.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <map>

#include "data/LedgerCheck.h"
#include "documents/DocFixtures.h"
#include "documents/DocumentSave.h"
#include "documents/kinds/Count.h"
#include "support/KindNames.h"
#include "support/TestDb.h"
#include "support/Workers.h"

namespace rx {
namespace {

const QStringList kHeaderTables{"USQ",    "UIn_CG", "UOut_LY", "UOut_JC",
                                "UIn_GH", "UDB",    "UOut_BS", "UIn_BY"};

struct Stored {
  QString table, number;
  int lines = 0;
};

// What the clerks' programs printed.
struct Printed {
  std::vector<Stored> saved;
  QStringList refused;  // the messages
  int lastSaved = 0, lastRefused = 0;
  QStringList lastRefusals;
  int changed = 0;  // lines corrected or deleted
  int retries = 0;
  int deadlocks = 0;
};

void parse(const QString& out, Printed& p) {
  for (QString line : out.split('\n', Qt::SkipEmptyParts)) {
    const bool last = line.startsWith("last ");
    if (last) line = line.mid(5);
    const QStringList f = line.split(' ');
    if (f.value(0) == "saved" && f.size() == 4) {
      p.saved.push_back({f[1], f[2], f[3].toInt()});
      p.lastSaved += last;
    } else if (f.value(0) == "refused" && f.size() >= 3) {
      const QString message = f.mid(2).join(' ');
      if (last) {
        ++p.lastRefused;
        p.lastRefusals << message;
      } else {
        p.refused << message;
      }
    } else if ((f.value(0) == "corrected" || f.value(0) == "deleted") && f.size() == 2) {
      ++p.changed;
    } else if (f.value(0) == "retries" && f.size() == 2) {
      p.retries += f[1].toInt();
    } else if (f.value(0) == "deadlocks" && f.size() == 2) {
      p.deadlocks += f[1].toInt();
    } else {
      ADD_FAILURE() << "unexpected output: " << line.toStdString();
    }
  }
}

TEST(SeveralClerks, SavingAtOnceKeepsNumbersStockAndLedgerWholeAndIssuesTheLastUnitsOnce) {
  test::TestDb t;
  Db& db = t.db();
  Session& s = t.session();
  test::useSettings(s);
  s.settings.theFKC = false;
  std::vector<qint64> storages;
  for (const char* name : {"甲仓库", "乙仓库", "丙仓库"})
    storages.push_back(test::addStorage(db, name));
  std::vector<qint64> articles;
  for (int i = 0; i < 12; ++i)
    articles.push_back(test::addArticle(db, QString("A%1").arg(i, 2, 10, QChar('0')),
                                        QString("物品%1").arg(i), "WP", 2.5));
  const qint64 last = test::addArticle(db, "LAST", "最后一批", "ZHYP", 2.5);
  for (int i = 0; i < 3; ++i) test::addSupplier(db, QString("供应商%1").arg(i), "GYS");

  // Opening stock through surplus receipts, so that every stock figure has its ledger rows:
  // plenty of every article in every storage, and 10 of LAST in the first storage only.
  const docs::DocumentKind& surplus = docs::documentKind(docs::Kind::Surplus);
  int openingDocuments = 0;
  for (std::size_t st = 0; st < storages.size(); ++st) {
    std::vector<docs::DocumentLine> lines;
    const auto add = [&](qint64 article, double count) {
      docs::DocumentLine l;
      l.line = static_cast<int>(lines.size()) + 1;
      l.code = "A";
      l.articleId = QString::number(article);
      l.count = count;
      l.countText = numberText(count);
      l.price = 2.5;
      l.priceText = "2.5";
      lines.push_back(l);
    };
    for (qint64 a : articles) add(a, 300);
    if (st == 0) add(last, 10);
    docs::DocumentHeader h =
        test::documentHeader(surplus, QDate(2024, 3, 15), storages[st], storages[st]);
    const docs::SaveResult r = docs::DocumentSave(s, surplus).save(h, lines);
    ASSERT_FALSE(r.check.failed()) << r.check.message.toStdString();
    ++openingDocuments;
  }

  // Five clerks. Some wait for a lock no more than 3 ms, so that their saves give up waiting
  // now and then (and run again); the others wait long enough for the server to find a
  // deadlock between two of them, were there one.
  const int clerks = 5;
  const int perClerk = qEnvironmentVariableIsSet("RONGXI_CLERK_DOCUMENTS")
                           ? qEnvironmentVariableIntValue("RONGXI_CLERK_DOCUMENTS")
                           : 30;
  const QString start = t.home() + "start";
  std::vector<std::unique_ptr<QProcess>> programs;
  for (int c = 0; c < clerks; ++c) {
    QStringList args = test::workerDatabaseArguments(t);
    args << QString::number(c) << QString::number(perClerk) << start << (c % 2 ? "5000" : "3");
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(RONGXI_TEST_WORKERS "/rongxi_clerk_worker"), args);
    ASSERT_TRUE(p->waitForStarted(10000));
    programs.push_back(std::move(p));
  }
  QFile(start).open(QIODevice::WriteOnly);
  // Meanwhile the storekeeper of the second storage counts it and posts, again and again: a
  // posting locks the stock it books in the order the saves lock theirs, so neither ever waits
  // for the other in a circle (the server would break such a wait off with an error).
  const auto running = [&] {
    return std::any_of(programs.begin(), programs.end(),
                       [](const auto& p) { return p->state() == QProcess::Running; });
  };
  int posted = 0;
  for (int i = 0; running() && posted < 25; ++i) {
    docs::count::CountSheet sheet;
    sheet.date = "2024-03-15";
    sheet.storage = storages[1];
    sheet.storageName = "乙仓库";
    sheet.counter = "张三";
    sheet.lines = docs::count::makeSheet(db, storages[1], {}, true);
    for (std::size_t l = 0; l < sheet.lines.size(); ++l)
      sheet.lines[l].counted = sheet.lines[l].book + ((l + i) % 3 == 0 ? 1 : 0);
    try {
      if (!docs::count::saveSheet(s, sheet).failed() &&
          !docs::count::post(s, sheet.number).failed())
        ++posted;
    } catch (const DbError& e) {
      if (!e.isBusy()) throw;
    }
  }
  EXPECT_GT(posted, 0);
  Printed printed;
  for (auto& p : programs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    const QString errors = QString::fromUtf8(p->readAllStandardError());
    ASSERT_EQ(p->exitCode(), 0) << errors.toStdString();
    parse(QString::fromUtf8(p->readAllStandardOutput()), printed);
  }
  ASSERT_EQ(static_cast<int>(printed.saved.size()) + printed.refused.size() + printed.lastRefused +
                printed.changed,
            clerks * (perClerk + 1));

  // The stock checks refused what they had to (and a line another clerk deleted meanwhile),
  // and nothing else failed a check.
  for (const QString& m : printed.refused + printed.lastRefusals)
    EXPECT_TRUE(m.contains("的库存不足") || m.contains("的归还数大于借出数") ||
                m.contains("后库存将小于零") || m.contains("该明细已被删除") ||
                m.contains("已归还"))
        << m.toStdString();

  // Every document a clerk was told saved is there once, with all its lines; nothing else is
  // (a refused save, or one that gave up waiting for a lock, wrote no row).
  std::map<QString, int> perTable;
  for (const Stored& d : printed.saved) {
    ++perTable[d.table];
    const docs::DocumentKind& k = *docs::findByHeaderTable(d.table);
    EXPECT_EQ(
        db.scalar("select count(*) from " + k.headerTable + " where theNum=?", {d.number}).toInt(),
        1)
        << d.table.toStdString() << " " << d.number.toStdString();
    EXPECT_EQ(
        db.scalar("select count(*) from " + k.lineTable + " where theNum=?", {d.number}).toInt(),
        d.lines)
        << d.table.toStdString() << " " << d.number.toStdString();
  }
  perTable["UIn_BY"] += openingDocuments;
  for (const QString& table : kHeaderTables) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(test::count(db, table), perTable[table]);
    EXPECT_EQ(db.scalar("select count(distinct theNum) from " + table).toInt(), perTable[table]);
    const docs::DocumentKind& k = *docs::findByHeaderTable(table);
    EXPECT_EQ(db.scalar(QString("select count(*) from %1 b where not exists (select 1 from %2 h "
                                "where h.theNum = b.theNum)")
                            .arg(k.lineTable, k.headerTable))
                  .toInt(),
              0);
  }

  // The ledger chain of every article and storage ends at the stock book's figure, and no
  // stock went below zero.
  const LedgerReport ledger = checkLedger(db);
  for (const LedgerFinding& f : ledger.findings)
    ADD_FAILURE() << f.article << "/" << f.storage << " row " << f.ledgerRow << ": "
                  << f.text.toStdString();
  EXPECT_GT(ledger.rows, 100);
  EXPECT_EQ(db.scalar("select count(*) from UWare where WCount < 0").toInt(), 0);
  // Every loan line has returned what its live return lines say, and no more than was lent.
  EXPECT_EQ(db.scalar("select count(*) from UOut_JC_Bill j where GHCount > theCount or "
                      "abs(GHCount - coalesce((select sum(theCount) from UIn_GH_Bill g "
                      "where g.JCID = j.ID and g.theDel = 0), 0)) > 0.000001")
                .toInt(),
            0);

  // A new article or supplier two clerks entered at once is one article, one supplier.
  EXPECT_EQ(db.scalar("select count(*) - count(distinct theNum) from UArticle").toInt(), 0);
  EXPECT_EQ(db.scalar("select count(*) - count(distinct MName) from UMerchant").toInt(), 0);

  // Ten of LAST, five clerks wanting three each: three of them got theirs.
  EXPECT_EQ(printed.lastSaved, 3);
  EXPECT_EQ(printed.lastRefused, clerks - 3);
  EXPECT_EQ(
      db.scalar("select WCount from UWare where AID=? and SID=?", {last, storages[0]}).toDouble(),
      10 - 3 * printed.lastSaved);

  std::printf(
      "%s: %d clerks saved %zu documents and corrected or deleted %d lines, %lld refused "
      "by a check, %d run again after a lock wait\n",
      test::onServer() ? "server" : "file", clerks, printed.saved.size(), printed.changed,
      static_cast<long long>(printed.refused.size() + printed.lastRefused), printed.retries);
  RecordProperty("retries", printed.retries);
  EXPECT_EQ(printed.deadlocks, 0);
}

}  // namespace
}  // namespace rx
