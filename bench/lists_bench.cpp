// Every list screen on the full demo database, opened offscreen as the clerk opens it: the
// registers, the stock list, the article query, the summary lists (over the last month), the
// statistics and the period report (over the last year). For each it clicks 查询 and records
//   - the time to the first rows in the grid,
//   - the time to the whole list (the screen no longer says it is reading),
//   - the longest gap between two turns of the event loop while the list loads (a timer of one
//     millisecond notes the turns: a zero timer would keep the window's thread busy and take the
//     reading thread's processor on a small machine, which a clerk's idle window does not), and
//   - the time a title click then takes to sort the list (by the article name where it has one)
//     and the longest the window waited meanwhile,
//   - the memory the loaded list holds (resident size after the load, less before the click),
//     as it stands and once the allocator gave back what was freed (malloc_trim): the rows read
//     on the reading thread are freed on the window's, and that thread's arena keeps them.
// The reading connection the program keeps for lists is opened before the first screen.
// Not a google-benchmark program: each screen is opened once, since a second run would find the
// file in the page cache and the strings already shared.
//
//   build/bench/lists_bench [screen class ...]
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "data/Database.h"
#include "data/ListLoader.h"
#include "data/Session.h"
#include "documents/Registers.h"
#include "query/ui/QueryScreen.h"
#include "support/DemoData.h"
#include "ui/DatePicker.h"
#include "ui/ResultGrid.h"
#include "ui/Screens.h"
#include "views/MasterQueries.h"
#include "views/StockList.h"
#include "views/Summaries.h"

namespace rx::bench {
namespace {

double residentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

struct Figures {
  double firstMs = -1, wholeMs = -1, stallMs = 0;
  double sortMs = 0;       // a title click on the loaded list: the time until its rows are sorted
  double sortStallMs = 0;  // and the longest the window waited meanwhile
  double residentMb = 0;   // the growth of the resident size, freed memory the allocator keeps
  double memoryMb = 0;     // the same once that memory went back to the system: what the list holds
  qint64 rows = 0;
};

struct Target {
  QString className;
  int months = 0;  // the date range ticked over this many months (0: the screen's own criteria)
};

Figures measure(Session& session, const Target& t) {
  ui::ScreenContext context;
  context.session = &session;
  ui::ScreenFactory factory = ui::findScreen(t.className);
  if (!factory) throw Error(QStringLiteral("no screen ") + t.className);
  std::unique_ptr<QWidget> screen(factory(context, nullptr));
  auto* q = qobject_cast<ui::QueryScreen*>(screen.get());
  screen->resize(1200, 800);
  screen->show();
  QApplication::processEvents();
  if (t.months > 0) {
    for (QCheckBox* c : screen->findChildren<QCheckBox*>())
      if (c->objectName() == QLatin1String("CheckBox1") ||
          c->text().contains(QStringLiteral("日期")))
        c->setChecked(true);
    QList<ui::DatePicker*> dates = screen->findChildren<ui::DatePicker*>();
    if (dates.size() >= 2) {
      dates[0]->setDate(session.today().addMonths(-t.months));
      dates[1]->setDate(session.today());
    }
  }
  auto* grid = screen->findChild<ui::ResultGrid*>(QStringLiteral("DBGrid1"));
  auto* button = screen->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
  if (!grid || !button) throw Error(QStringLiteral("no grid or button in ") + t.className);
  malloc_trim(0);
  const double before = residentMb();

  Figures f;
  QElapsedTimer clock;
  QElapsedTimer turn;
  bool clicked = false;
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(1);
  ticker.setTimerType(Qt::PreciseTimer);
  auto loading = [&] { return screen->property("loading").toBool(); };
  const QMetaObject::Connection loadTicks = QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (turn.isValid()) f.stallMs = std::max(f.stallMs, turn.nsecsElapsed() / 1e6);
    turn.restart();
    if (!clicked) return;
    if (f.firstMs < 0 && grid->model()->rowCount() > 0) f.firstMs = clock.nsecsElapsed() / 1e6;
    if (f.wholeMs < 0 && !loading()) {
      f.wholeMs = clock.nsecsElapsed() / 1e6;
      loop.quit();
    }
  });
  QTimer::singleShot(0, [&] {
    clock.start();
    turn.restart();
    if (q)
      q->BitBtn1Click();
    else
      button->click();
    clicked = true;
  });
  ticker.start();
  loop.exec();
  ticker.stop();
  QObject::disconnect(loadTicks);
  if (f.firstMs < 0) f.firstMs = f.wholeMs;
  f.rows = grid->model()->rowCount();
  f.residentMb = residentMb() - before;
  malloc_trim(0);
  f.memoryMb = residentMb() - before;
  {
    // The name column where the list has one (pinyin order of texts), else the second column.
    int column = grid->resultModel()->result().column(QStringLiteral("物品名称"));
    if (column < 0) column = std::min(1, grid->model()->columnCount() - 1);
    QElapsedTimer sorting, gap;
    sorting.start();
    gap.start();
    if (column >= 0) grid->horizontalHeader()->sectionClicked(column);
    f.sortStallMs = gap.nsecsElapsed() / 1e6;
    QEventLoop sortLoop;
    QObject::connect(&ticker, &QTimer::timeout, &sortLoop, [&] {
      f.sortStallMs = std::max(f.sortStallMs, gap.nsecsElapsed() / 1e6);
      gap.restart();
      if (!grid->resultModel()->sorting()) sortLoop.quit();
    });
    gap.restart();
    ticker.start();
    if (grid->resultModel()->sorting()) sortLoop.exec();
    ticker.stop();
    f.sortMs = sorting.nsecsElapsed() / 1e6;
  }
  return f;
}

std::vector<Target> targets() {
  std::vector<Target> all;
  all.push_back({QStringLiteral("TfrmWare_Q"), 0});
  all.push_back({views::articleQuery(false).className, 0});
  for (const registers::RegisterDescriptor& r : registers::registerDescriptors())
    all.push_back({r.upper.className, 1});
  for (const views::SummaryDescriptor& s : views::summaryLists())
    all.push_back({s.query.className, 1});
  for (const views::SummaryDescriptor& s : views::statistics())
    all.push_back({s.query.className, 12});
  all.push_back({QStringLiteral("TfrmSFC"), 12});  // computed, from the whole ledger: none closed
  return all;
}

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  rx::ListLoader::setInBackground(true);
  using namespace rx;
  using namespace rx::bench;
  QTemporaryDir dir;
  QDir().mkpath(dir.path() + QStringLiteral("/Data"));
  std::unique_ptr<Db> db =
      openDemoCopy(DemoSize::standard(), dir.path() + QStringLiteral("/Data/db.edb"), say);
  Session session(*db, dir.path() + QLatin1Char('/'));
  session.clock = [] { return QDate(2024, 3, 15); };
  session.logIn(QString::fromUtf8(kAdministratorName));
  {
    // The reading connection is opened once a session (the key derived) and kept for every
    // later list, as in the program: opened here, so that the first list timed does not carry it.
    QElapsedTimer opening;
    opening.start();
    ListLoader warm;
    QEventLoop loop;
    QObject::connect(&warm, &ListLoader::finished, &loop, &QEventLoop::quit);
    warm.start(*db, QStringLiteral("SELECT 1"), {});
    if (warm.running()) loop.exec();
    std::fprintf(stderr, "reading connection opened in %.0f ms\n", opening.nsecsElapsed() / 1e6);
  }
  QStringList only;
  for (int i = 1; i < argc; ++i) only << QString::fromLocal8Bit(argv[i]);
  std::printf("%-16s %9s %9s %9s %9s %9s %9s %9s %9s\n", "screen", "rows", "first ms", "whole ms",
              "stall ms", "sort ms", "sort stl", "MB rss", "MB held");
  for (const Target& t : targets()) {
    if (!only.isEmpty() && !only.contains(t.className)) continue;
    try {
      const Figures f = measure(session, t);
      std::printf("%-16s %9lld %9.0f %9.0f %9.0f %9.0f %9.0f %9.1f %9.1f\n",
                  qPrintable(t.className), static_cast<long long>(f.rows), f.firstMs, f.wholeMs,
                  f.stallMs, f.sortMs, f.sortStallMs, f.residentMb, f.memoryMb);
      std::fflush(stdout);
    } catch (const Error& e) {
      std::printf("%-16s failed: %s\n", qPrintable(t.className), qPrintable(e.message()));
    }
  }
  return 0;
}
