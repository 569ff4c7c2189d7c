/*
 * Times the statistics statement of one screen class over a one-year range on the standard demo
 * database. It then tries a rewrite that groups by the same columns it orders by, and runs both
 * again with temporary storage in memory. Each run prints the query plan, the row count, the time
 * to the first row and the time for all rows.
 */
#include <sqlite3.h>
#include <QElapsedTimer>
#include <cstdio>
#include "data/FileDb.h"
#include "query/Query.h"
#include "views/Summaries.h"
#include "support/DemoData.h"
#include "support/RawStatement.h"
using namespace rx; using namespace rx::bench;
static void say(const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); }
static void run(Db& db, const QString& sql, const QVariantList& params) {
  sqlite3* h = db.file()->handle();
  {
    // The plan is stepped as a separate statement, so its own work is never timed; column 3 of
    // EXPLAIN QUERY PLAN holds the detail text.
    RawStatement p(h, "EXPLAIN QUERY PLAN " + sql);
    for (int i = 0; i < params.size(); ++i) sqlite3_bind_text(*p, i+1, params[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (p.step()) std::printf("  plan: %s\n", sqlite3_column_text(*p, 3));
  }
  RawStatement st(h, sql);
  for (int i = 0; i < params.size(); ++i) sqlite3_bind_text(*st, i+1, params[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
  QElapsedTimer t; t.start();
  // first stays -1 when no row comes back, so the printout then shows -1 ms.
  double first = -1; long n = 0;
  while (st.step()) { if (first < 0) first = t.nsecsElapsed()/1e6; ++n;
    for (int c = 0; c < sqlite3_column_count(*st); ++c) sqlite3_column_text(*st, c); }
  std::printf("  rows %ld first %.0f ms whole %.0f ms\n", n, first, t.nsecsElapsed()/1e6);
  std::fflush(stdout);
}
int main() {
  auto db = openDemoCopy(DemoSize::standard(), "/tmp/exp/db.edb", say);
  for (const views::SummaryDescriptor& d : views::statistics()) {
    if (d.query.className != "TfrmTJ_LY") continue;
    query::CriteriaValues v = query::initialValues(d.query, QDate(2024, 3, 15));
    for (auto it = v.begin(); it != v.end(); ++it) if (it->from.isValid()) { it->from = QDate(2023, 3, 15); it->to = QDate(2024,3,15); it->ticked = true; }
    query::BoundStatement b = query::bind(d.query, d.query.statement, v);
    std::printf("%s\n", qPrintable(b.sql));
    for (auto& p : b.params) std::printf(" param %s\n", qPrintable(p.toString()));
    run(*db, b.sql, b.params);
    QString one = b.sql; 
    int g = one.indexOf(" group by ");
    int o = one.indexOf(" order by ");
    QString order = one.mid(o + 10);
    // For "... group by a, b order by b, a" this gives "... group by b, a order by b, a", so one
    // sort can serve both clauses.
    QString single = one.left(g) + " group by " + order + " order by " + order;
    std::printf("single sort\n"); run(*db, single, b.params);
    db->exec("PRAGMA temp_store=MEMORY");
    std::printf("single sort mem\n"); run(*db, single, b.params);
    std::printf("two sorts mem\n"); run(*db, b.sql, b.params);
  }
  return 0;
}
