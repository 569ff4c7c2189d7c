// Saves killed at random moments: a second program saves documents in a loop through the
// program's own saves and is killed with SIGKILL again and again. After every kill the file must
// be sound and hold exactly whole documents: each one reported saved with all its lines, no line
// or ledger row without its document, no number twice, and the ledger chain equal to the stock
// book.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include "data/LedgerCheck.h"
#include "documents/DocFixtures.h"
#include "support/TestDb.h"

namespace rx {
namespace {

// The document kinds the worker saves: header, lines, and the ledger texts their saves write.
struct KindTables {
  QString header, lines;
  QStringList ledgerTexts;
};
const QList<KindTables> kKinds{{"UIn_CG", "UIn_CG_Bill", {"采购入库"}}};

// Every violation found in the file, in words; empty when the file is sound.
QStringList violations(Db& db, const QString& reportFile) {
  QStringList found;
  const QString integrity = db.scalar("PRAGMA integrity_check").toString();
  if (integrity != "ok") found << "integrity_check: " + integrity;
  for (const KindTables& k : kKinds) {
    const auto number = [&](const QString& sql) { return db.scalar(sql).toLongLong(); };
    if (const qint64 n = number("select count(*) - count(distinct theNum) from " + k.header))
      found << QString("%1: %2 numbers twice").arg(k.header).arg(n);
    if (const qint64 n = number(QString("select count(*) from %1 b where not exists "
                                        "(select 1 from %2 h where h.theNum = b.theNum)")
                                    .arg(k.lines, k.header)))
      found << QString("%1: %2 lines without a document").arg(k.lines).arg(n);
    if (const qint64 n = number(QString("select count(*) from %1 h where not exists "
                                        "(select 1 from %2 b where b.theNum = h.theNum)")
                                    .arg(k.header, k.lines)))
      found << QString("%1: %2 documents without lines").arg(k.header).arg(n);
    for (const QString& text : k.ledgerTexts) {
      if (const qint64 n =
              db.scalar(QString("select count(*) from UWList w where theType=? and not "
                                "exists (select 1 from %1 h where h.theNum = w.theNum)")
                            .arg(k.header),
                        {text})
                  .toLongLong())
        found << QString("UWList: %1 rows of %2 without a document").arg(n).arg(text);
      // Each line wrote its ledger row: as many rows of the text as lines of the kind.
      const qint64 rows =
          db.scalar("select count(*) from UWList where theType=?", {text}).toLongLong();
      const qint64 lines = number("select count(*) from " + k.lines);
      if (rows != lines)
        found << QString("UWList: %1 rows of %2 for %3 lines").arg(rows).arg(text).arg(lines);
    }
  }
  QFile report(reportFile);
  if (report.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : report.readAll().split('\n')) {
      const QList<QByteArray> f = line.split(' ');
      if (f.size() != 3) continue;
      const QString header = QString::fromLatin1(f[0]);
      const KindTables* k = nullptr;
      for (const KindTables& kind : kKinds)
        if (kind.header == header) k = &kind;
      if (!k) {
        found << "unknown kind " + header;
        continue;
      }
      const QString num = QString::fromLatin1(f[1]);
      const qint64 headers =
          db.scalar("select count(*) from " + k->header + " where theNum=?", {num}).toLongLong();
      const qint64 lines =
          db.scalar("select count(*) from " + k->lines + " where theNum=?", {num}).toLongLong();
      if (headers != 1 || lines != f[2].toLongLong())
        found << QString("%1 %2 reported saved: %3 headers, %4 of %5 lines")
                     .arg(header, num)
                     .arg(headers)
                     .arg(lines)
                     .arg(QString::fromLatin1(f[2]));
    }
  }
  const LedgerReport ledger = checkLedger(db);
  for (const LedgerFinding& f : ledger.findings)
    found << QString("ledger %1/%2 row %3: %4")
                 .arg(f.article)
                 .arg(f.storage)
                 .arg(f.ledgerRow)
                 .arg(f.text);
  return found;
}

TEST(CrashConsistency, SavesKilledAtRandomMomentsLeaveOnlyWholeDocuments) {
  // The file's journal and integrity check; a server rolls back what a killed program left open.
  RX_FILE_ONLY();
  test::TestDb t;
  Db& db = t.db();
  for (int i = 0; i < 3; ++i) test::addStorage(db, QString("仓库%1").arg(i));
  for (int i = 0; i < 30; ++i)
    test::addArticle(db, QString("A%1").arg(i, 3, 10, QChar('0')), QString("物品%1").arg(i), "WP",
                     1, "办公用品", "", "个");
  const QString reportFile = t.home() + "saved.txt";
  const int trials = qEnvironmentVariableIsSet("RONGXI_CRASH_TRIALS")
                         ? qEnvironmentVariableIntValue("RONGXI_CRASH_TRIALS")
                         : 120;
  // A fixed seed: the same schedule of kills each run, so a failure can be run again.
  QRandomGenerator random(20261213);
  int midTransaction = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(trial);
    QProcess worker;
    worker.start(QStringLiteral(RONGXI_TEST_WORKERS "/rongxi_crash_worker"),
                 {t.dbPath(), QString::fromUtf8(test::kKey), QString::number(trial), reportFile});
    ASSERT_TRUE(worker.waitForStarted(10000));
    // Saving has begun once the first document is reported; then let it run into a random point
    // of a later save (or of the next few).
    while (!worker.canReadLine() && worker.state() == QProcess::Running)
      worker.waitForReadyRead(1000);
    ASSERT_EQ(worker.state(), QProcess::Running) << worker.readAllStandardError().toStdString();
    QThread::usleep(random.bounded(40000u));
    worker.kill();
    ASSERT_TRUE(worker.waitForFinished(10000));
    ASSERT_EQ(worker.exitStatus(), QProcess::CrashExit)
        << worker.readAllStandardError().toStdString();
    const QString journal = t.dbPath() + "-journal";
    if (QFileInfo(journal).size() > 0) ++midTransaction;  // a save was under way
    const QStringList found = violations(db, reportFile);
    ASSERT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
  }
  const qint64 documents = db.scalar("select count(*) from UIn_CG").toLongLong();
  std::printf("%d kills, %d during a save, %lld documents saved, 0 violations\n", trials,
              midTransaction, documents);
  RecordProperty("kills", trials);
  RecordProperty("killsDuringSave", midTransaction);
  EXPECT_GT(documents, trials);
}

}  // namespace
}  // namespace rx
