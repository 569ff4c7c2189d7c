// A register command and another program's save of the same goods running at once: the one
// waits for the other, never both for each other (which the server ends by failing one of them).
#include <gtest/gtest.h>

#include <QThread>
#include <thread>

#include "documents/RegisterCommands.h"
#include "documents/RegisterFixture.h"
#include "support/KindNames.h"

namespace rx::registers {
namespace {

using docs::Kind;

TEST(RegisterLocks, ACommandAndASaveOfTheSameGoodsNeverWaitForEachOtherInACircle) {
  struct Case {
    const char* what;
    Kind kind;
    bool correct;  // else delete the line
    // What the other program's save locks after the stock of the pen in storage A, while the
    // command waits: its other storage, or the loan line it returns goods to.
    bool thenStorageB;
  };
  const Case cases[] = {
      {"a transfer line deleted while a transfer of the pen is saved", Kind::Transfer, false, true},
      {"a loan line corrected while goods are returned to it", Kind::Loan, true, false},
      {"a loan line deleted while goods are returned to it", Kind::Loan, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RegisterBed bed;
    const QString number = bed.save(c.kind, 2);
    const qint64 line = bed.lineId(c.kind, number);
    auto other = bed.t.connectAgain();

    Transaction save(*other);
    other->lockStock({{bed.a, bed.pen}});
    Check done;
    QString failure;
    std::thread command([&] {
      try {
        RegisterCommands commands(bed.session(), docs::documentKind(c.kind));
        done = c.correct ? commands.correctQuantity(QString::number(line), "3")
                         : commands.deleteLine(QString::number(line));
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
    });
    QThread::msleep(400);  // the command is waiting for the stock of the pen in A now
    try {
      if (c.thenStorageB)
        other->lockStock({{bed.b, bed.pen}});
      else
        other->lockRow("UOut_JC_Bill", line);
      save.commit();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the save: " << e.what();
    }
    command.join();
    EXPECT_TRUE(failure.isEmpty()) << "the command: " << failure.toStdString();
    EXPECT_FALSE(done.failed()) << done.message.toStdString();
    bed.expectLedgerHolds();
  }
}

}  // namespace
}  // namespace rx::registers
