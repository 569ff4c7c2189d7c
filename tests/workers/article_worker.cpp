// A second program for the tests of two programs entering the same new article code at once:
// enters the article the way the article screen's 保存 does, or through a purchase receipt whose
// line carries the new code, and keeps its save open a while before it commits, so that the test's
// own save of that code runs meanwhile.
//
//   rongxi_article_worker --file DB KEY | --server NAME  HOW CODE HOLD_MS
//
// HOW is "screen" or "purchase". Prints "saved" or "refused MESSAGE" when its save has run, and
// "committed" after it has waited HOLD_MS more and committed.
#include <QStringList>
#include <QThread>
#include <cstdio>

#include "workers/NewArticle.h"
#include "workers/WorkerDb.h"

namespace {

void say(const QString& line) {
  std::printf("%s\n", qUtf8Printable(line));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args = rx::test::arguments(argc, argv);
  try {
    auto db = rx::test::openWorkerDatabase(args);
    if (!db || args.size() != 3) {
      std::fprintf(stderr,
                   "usage: %s --file DB KEY | --server NAME  screen|purchase CODE HOLD_MS\n",
                   argv[0]);
      return 2;
    }
    rx::Session session(*db, QString());
    session.myLoginDate = QStringLiteral("2024-03-15");
    session.myUserName = QStringLiteral("甲");
    session.readSettings();
    rx::Transaction held(*db);
    const rx::Check c = rx::test::enterNewArticle(session, args[0], args[1]);
    say(c.failed() ? QStringLiteral("refused ") + c.message : QStringLiteral("saved"));
    QThread::msleep(args[2].toULong());
    held.commit();
    say(QStringLiteral("committed"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
