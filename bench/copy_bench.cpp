// Moving the demo database file (over 2.8 million rows at the standard size) to an empty server
// database, as `rongxi --copy-to-server` does, beside the floor of such a move:
//
//   CopyToServer  copyToServer(): the tables from the declaration, every table read from the file
//                 in ID-ordered chunks, each value checked against its column, streamed with COPY,
//                 the indexes built, the sequences set and the row counts compared, in one server
//                 transaction;
//   RawCopy       the same tables and indexes, the same rows read with one raw statement per table
//                 and streamed with one COPY per table straight through libpq, in one transaction,
//                 with nothing checked; then analysed as the copy is.
//
// Each iteration copies into a fresh, empty database and drops it afterwards. The closing table
// gives the medians, their ratio and the rows per second. The server is the one the PG* variables
// name (`eval "$(scripts/testserver start)"` starts a throwaway one); RONGXI_DEMO_SCALE shrinks the
// demo database.
//
//   build/bench/copy_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "data/Database.h"
#include "data/FileDb.h"
#include "data/Schema.h"
#include "data/ServerCopy.h"
#include "data/ServerDb.h"
#include "support/DemoData.h"

namespace rx::bench {
namespace {

std::map<std::string, std::vector<double>> seconds;
qint64 copiedRows = 0;

ServerSettings settings(const QString& database) {
  ServerSettings s;  // the rest from the PG* variables
  s.name = database;
  return s;
}

// A new empty database for one iteration, dropped when the iteration ends.
class ScratchDatabase {
 public:
  ScratchDatabase()
      : name_(QStringLiteral("rongxi_copy_bench_%1").arg(QCoreApplication::applicationPid())) {
    admin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    admin()->exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
  }
  ~ScratchDatabase() {
    try {
      admin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const std::exception&) {
    }
  }
  const QString& name() const { return name_; }

 private:
  static std::unique_ptr<ServerDb> admin() {
    return ServerDb::connect(settings(QStringLiteral("postgres")));
  }
  QString name_;
};

Db& demoFile() {
  static QTemporaryDir dir;
  static std::unique_ptr<Db> db = [] {
    const QString path = cachedDemoDatabase(DemoSize::standard(), [](const QString& line) {
      std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    });
    return Db::open(path, demoKey());
  }();
  return *db;
}

void escapeInto(QByteArray& out, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    switch (const char c = text[i]) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

void check(PGresult* r, ExecStatusType want, const char* what) {
  const bool ok = PQresultStatus(r) == want;
  const std::string message = ok ? std::string() : PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw Error(QStringLiteral("%1: %2").arg(what, QString::fromStdString(message)));
}

// Every declared table streamed with one COPY each, straight from raw statements on the file.
qint64 rawCopy(sqlite3* file, PGconn* conn) {
  qint64 rows = 0;
  check(PQexec(conn, "BEGIN"), PGRES_COMMAND_OK, "BEGIN");
  for (const schema::Table& t : schema::tables()) {
    QStringList cols;
    for (const schema::Column& c : t.columns) cols << c.name;
    const QByteArray copy =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t.name, cols.join(',')).toUtf8();
    check(PQexec(conn, copy.constData()), PGRES_COPY_IN, "COPY");
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(','), t.name).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(file, select.constData(), -1, &st, nullptr) != SQLITE_OK)
      throw Error(QString::fromUtf8(sqlite3_errmsg(file)));
    QByteArray chunk;
    const int n = static_cast<int>(cols.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        if (i) chunk += '\t';
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_NULL:
            chunk += "\\N";
            break;
          case SQLITE_INTEGER:
            chunk += QByteArray::number(sqlite3_column_int64(st, i));
            break;
          case SQLITE_FLOAT: {
            char text[32];
            const int length =
                std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(st, i));
            chunk.append(text, length);
            break;
          }
          default:
            escapeInto(chunk, reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                       sqlite3_column_bytes(st, i));
        }
      }
      chunk += '\n';
      ++rows;
      if (chunk.size() > (1 << 20)) {
        PQputCopyData(conn, chunk.constData(), static_cast<int>(chunk.size()));
        chunk.clear();
      }
    }
    sqlite3_finalize(st);
    if (!chunk.isEmpty()) PQputCopyData(conn, chunk.constData(), static_cast<int>(chunk.size()));
    PQputCopyEnd(conn, nullptr);
    check(PQgetResult(conn), PGRES_COMMAND_OK, "COPY");
    while (PGresult* r = PQgetResult(conn)) PQclear(r);
  }
  check(PQexec(conn, "COMMIT"), PGRES_COMMAND_OK, "COMMIT");
  return rows;
}

void CopyToServer(benchmark::State& state) {
  Db& file = demoFile();
  for (auto _ : state) {
    ScratchDatabase scratch;
    auto server = ServerDb::connect(settings(scratch.name()));
    QElapsedTimer timer;
    timer.start();
    const ServerCopyReport report = copyToServer(file, *server);
    const double s = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(s);
    seconds["CopyToServer"].push_back(s);
    copiedRows = report.rows();
  }
  state.counters["rows"] = static_cast<double>(copiedRows);
}

void RawCopy(benchmark::State& state) {
  Db& file = demoFile();
  for (auto _ : state) {
    ScratchDatabase scratch;
    auto server = ServerDb::connect(settings(scratch.name()));
    const QByteArray conninfo = "dbname=" + scratch.name().toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
      state.SkipWithError(PQerrorMessage(conn));
      PQfinish(conn);
      return;
    }
    QElapsedTimer timer;
    timer.start();
    createTables(*server);
    const qint64 rows = rawCopy(file.file()->handle(), conn);
    createIndexes(*server);
    server->exec(QStringLiteral("ANALYZE"));
    const double s = timer.nsecsElapsed() / 1e9;
    PQfinish(conn);
    state.SetIterationTime(s);
    seconds["RawCopy"].push_back(s);
    state.counters["rows"] = static_cast<double>(rows);
  }
}

BENCHMARK(CopyToServer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(RawCopy)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using rx::bench::seconds;
  const double copy = rx::bench::median(seconds["CopyToServer"]);
  const double raw = rx::bench::median(seconds["RawCopy"]);
  if (copy > 0 && raw > 0) {
    std::printf("\n%-14s %10s %14s\n", "", "median s", "rows/s");
    std::printf("%-14s %10.2f %14.0f\n", "CopyToServer", copy, rx::bench::copiedRows / copy);
    std::printf("%-14s %10.2f %14.0f\n", "RawCopy", raw, rx::bench::copiedRows / raw);
    std::printf("ratio copy / raw: %.2f\n", copy / raw);
  }
  return 0;
}
