// A second program for the tests: saves numbered purchase receipts into a shared database (the
// file or a server database) the way an entry screen does (one transaction per document: number,
// header, line, stock, ledger), so a test can run two of them against one database at once.
//
//   rongxi_stock_worker --file DB KEY | --server NAME  LOGIN_DATE USER COUNT START_FILE
//
// Waits until START_FILE exists, so that both programs start saving at the same moment, then
// prints each number it drew on its own line.
#include <QFile>
#include <QStringList>
#include <QThread>
#include <cstdio>

#include "data/Movements.h"
#include "data/StockBook.h"
#include "workers/WorkerDb.h"

int main(int argc, char** argv) {
  QStringList args = rx::test::arguments(argc, argv);
  try {
    auto db = rx::test::openWorkerDatabase(args);
    if (!db || args.size() != 4) {
      std::fprintf(stderr,
                   "usage: %s --file DB KEY | --server NAME  LOGIN_DATE USER COUNT START_FILE\n",
                   argv[0]);
      return 2;
    }
    rx::Session session(*db, QString());
    session.myLoginDate = args[0];
    session.myUserName = args[1];
    const int count = args[2].toInt();
    const QString start = args[3];
    while (!QFile::exists(start)) QThread::msleep(1);
    rx::StockBook book(session);
    for (int i = 0; i < count; ++i) {
      rx::Transaction tx(*db);
      const QString num = book.NewNum(QStringLiteral("UIn_CG"));
      db->exec(QStringLiteral("insert into UIn_CG(theNum, theUser, myDate, theDate, SID, theDel) "
                              "values(?,?,?,?,1,0)"),
               {num, session.myUserName, session.myLoginDate, session.myLoginDate});
      db->exec(QStringLiteral("insert into UIn_CG_Bill(theNum, AID, theCount, myID, SID, theDel) "
                              "values(?,1,1,1,1,0)"),
               {num});
      rx::applySave(book, QStringLiteral("UIn_CG"),
                    {num, QStringLiteral("1"), QStringLiteral("1"), QString(), QString()},
                    QStringLiteral("1"));
      tx.commit();
      std::printf("%s\n", qPrintable(num));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
