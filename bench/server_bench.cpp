// Saving stock documents of 99 lines on a PostgreSQL server (the network edition) through the one
// document save, beside the same statements sent straight through libpq on a connection of their
// own, prepared once, in one transaction per document (the floor):
//
//   RequisitionSave99  a requisition issue: the stock locked, every line's stock read and
//                      checked, the number drawn under its lock, the stock lowered, one ledger
//                      row per line;
//   TransferSave99     a transfer: the stock of both storages locked, the source's stock
//                      checked, two stock moves and two ledger rows per line.
//
// Each iteration saves a document both ways, in turn first, so that both see the same tables and
// the same load on the machine; the closing table gives the medians and their ratio.
//
// The server is the one the PG* variables name (`eval "$(scripts/testserver start)"` starts a
// throwaway one). The benchmark makes a database of its own there (5,000 articles, all in stock
// in the first storage), and drops it at the end.
//
//   build/bench/server_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "data/Config.h"
#include "data/Database.h"
#include "data/ServerDb.h"
#include "documents/DocumentSave.h"
#include "support/DemoData.h"
#include "support/KindNames.h"
#include "support/RawServerStatement.h"

namespace rx::bench {
namespace {

constexpr int kLines = docs::kLineCount;
constexpr int kPool = 8;  // documents with different articles, used in turn
constexpr int kArticles = 5000;
const QDate kDay(2024, 3, 15);

ServerSettings settings(const QString& database) {
  ServerSettings s;  // the rest from the PG* variables
  s.name = database;
  return s;
}

QString databaseName() {
  return QStringLiteral("rongxi_bench_%1").arg(QCoreApplication::applicationPid());
}

struct Line {
  qint64 article;
  double price, count;
};

struct Raw {
  explicit Raw(const QString& database)
      : conn(database),
        lockStock(conn,
                  "SELECT count(pg_advisory_xact_lock(s, a)) FROM unnest(CAST($1 AS integer[]), "
                  "CAST($2 AS integer[])) AS t(s, a)"),
        lockNumbering(conn, "SELECT pg_advisory_xact_lock(hashtext(CAST($1 AS text)))"),
        countLY(conn, "select count(*) from UOut_LY Where theDate=$1"),
        countDB(conn, "select count(*) from UDB Where theDate=$1"),
        ly(conn,
           "insert into "
           "UOut_LY(theNum,theLYPro,theBGPro,myDate,theUser,Remark,DName,theDate,theDel,"
           "SName) Values($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)"),
        db(conn,
           "insert into UDB(theNum,theUser,myDate,theBGPro,DBName,RKName,Remark,theDate,theDel) "
           "Values($1,$2,$3,$4,$5,$6,$7,$8,$9)"),
        readStock(conn, "select WCount from UWare Where sid=$1 and aid=$2"),
        updateWare(conn, "update UWare Set WCount=round(WCount+$1,9) Where AID=$2 AND SID=$3"),
        insertWare(conn, "insert into UWare(AID,WCount,SID) Values($1,$2,$3)"),
        ledger(conn,
               "INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, "
               "KCCount) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9)"),
        lyLine(conn,
               "insert into UOut_LY_Bill(theNum,AID,SID,theCount,Remark,myID,thePrice,theDel,"
               "GHCount) Values($1,$2,$3,$4,$5,$6,$7,$8,$9)"),
        dbLine(conn,
               "insert into UDB_Bill(theNum,AID,theCount,thePrice,Remark,myID,DBID,RKID,theDel) "
               "Values($1,$2,$3,$4,$5,$6,$7,$8,$9)") {}
  RawServerConnection conn;
  RawServerStatement lockStock, lockNumbering, countLY, countDB, ly, db, readStock, updateWare,
      insertWare, ledger, lyLine, dbLine;
};

struct Bed {
  QTemporaryDir home;
  std::unique_ptr<Db> db;
  std::unique_ptr<Session> session;
  std::unique_ptr<Raw> raw;
  qint64 source = 0, destination = 0;
  std::vector<std::vector<Line>> documents;
  std::vector<std::vector<docs::DocumentLine>> lines;
  int next = 0;
};

std::unique_ptr<Bed>& bedSlot() {
  static std::unique_ptr<Bed> b;
  return b;
}

// A new database on the server with the schema, the seed rows, two storages and the articles.
Bed& bed() {
  std::unique_ptr<Bed>& b = bedSlot();
  if (b) return *b;
  b = std::make_unique<Bed>();
  const QString name = databaseName();
  say(QStringLiteral("creating the server database %1 …").arg(name));
  {
    auto admin = ServerDb::connect(settings(QStringLiteral("postgres")));
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
  }
  b->db = openServerDatabase(settings(name), QString::fromLatin1(Config::kDefaultInitialPassword),
                             Db::Open::CreateIfMissing);
  Db& db = *b->db;
  auto& server = dynamic_cast<ServerDb&>(db);
  {
    Transaction tx(db);
    for (qint64 id : {1, 2})
      db.exec(QStringLiteral("insert into SStorage(SName,Remark,thePY) values(?,'','')"),
              {demoStorageName(id)});
    std::vector<QVariantList> articles;
    for (int i = 1; i <= kArticles; ++i)
      articles.push_back({QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("办公用品"), QStringLiteral("物品%1").arg(i), QString(),
                          QStringLiteral("个"), 2.5, QString(), QStringLiteral("WP"),
                          QStringLiteral("2024-01-01"), QStringLiteral("否"), 0, 0, 0});
    server.copyRows(QStringLiteral("UArticle"),
                    {QStringLiteral("theNum"), QStringLiteral("AType"), QStringLiteral("AName"),
                     QStringLiteral("AStandard"), QStringLiteral("AUnit"), QStringLiteral("APrice"),
                     QStringLiteral("Remark"), QStringLiteral("thePY"), QStringLiteral("theDate"),
                     QStringLiteral("theYJ"), QStringLiteral("YJMin"), QStringLiteral("YJMid"),
                     QStringLiteral("YJMax")},
                    articles);
    tx.commit();
  }
  const ResultSet storages = db.query(QStringLiteral("select ID from SStorage order by ID"));
  b->source = storages.integer(0, QStringLiteral("ID"));
  b->destination = storages.integer(1, QStringLiteral("ID"));
  const ResultSet ids = db.query(QStringLiteral("select ID from UArticle order by ID"));
  {
    // Stock of every article in the source storage, so that no run empties it.
    Transaction tx(db);
    std::vector<QVariantList> ware;
    for (int i = 0; i < ids.size(); ++i)
      ware.push_back({ids.integer(i, QStringLiteral("ID")), 1e9, b->source});
    server.copyRows(QStringLiteral("UWare"),
                    {QStringLiteral("AID"), QStringLiteral("WCount"), QStringLiteral("SID")}, ware);
    tx.commit();
  }
  db.exec(QStringLiteral("ANALYZE"));

  b->session = std::make_unique<Session>(db, b->home.path() + QLatin1Char('/'));
  b->session->clock = [] { return kDay; };
  b->session->logIn(QString::fromUtf8(kAdministratorName));
  b->session->readSettings();
  b->session->settings.theFKC = false;  // the stock check runs
  for (int p = 0; p < kPool; ++p) {
    std::vector<Line> d;
    std::vector<docs::DocumentLine> typed;
    for (int i = 0; i < kLines; ++i) {
      const qint64 article = ids.integer(p * kLines + i, QStringLiteral("ID"));
      const Line l{article, 1.25 + i % 7, static_cast<double>(i % 9 + 1)};
      d.push_back(l);
      docs::DocumentLine t;
      t.line = i + 1;
      t.code = QStringLiteral("A%1").arg(article);
      t.articleId = QString::number(article);
      t.countText = numberText(l.count);
      t.count = l.count;
      t.priceText = numberText(l.price);
      t.price = l.price;
      typed.push_back(t);
    }
    b->documents.push_back(std::move(d));
    b->lines.push_back(std::move(typed));
  }
  b->raw = std::make_unique<Raw>(name);
  return *b;
}

docs::DocumentHeader header(Bed& b, docs::Kind kind) {
  docs::DocumentHeader h;
  h.date = kDay;
  h.storageId = QString::number(b.source);
  h.storageName = demoStorageName(1);
  if (kind == docs::Kind::Transfer) {
    h.destinationId = QString::number(b.destination);
    h.destinationName = demoStorageName(2);
    h.persons = QStringList{demoPersonName(2)};
  } else {
    h.persons = QStringList{demoPersonName(1), demoPersonName(2)};
    h.department = demoDepartmentName(1);
  }
  return h;
}

// SaveWare and its ledger row, raw: the update, the insert when no stock row was there, the
// balance read back, the ledger row.
void move(Raw& r, const QByteArray& text, const QByteArray& number, qint64 storage, qint64 article,
          double change, const QByteArray& day, const QByteArray& user) {
  r.updateWare.run(change, article, storage);
  if (r.updateWare.changed() == 0) r.insertWare.run(article, change, storage);
  const double stock = r.readStock.run(storage, article);
  r.ledger.run(text, number, storage, article, change > 0 ? change : 0.0,
               change < 0 ? -change : 0.0, day, user, stock);
}

// The lock on the stock of (storage, article) pairs, as one sorted array pair.
void lockStock(Raw& r, std::vector<std::pair<qint64, qint64>> pairs) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  QByteArray storages = "{", articles = "{";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i) {
      storages += ',';
      articles += ',';
    }
    storages += QByteArray::number(pairs[i].first);
    articles += QByteArray::number(pairs[i].second);
  }
  r.lockStock.run(storages + '}', articles + '}');
}

void raw(Bed& b, docs::Kind kind, int document) {
  Raw& r = *b.raw;
  const bool transfer = kind == docs::Kind::Transfer;
  const QByteArray day = b.session->myLoginDate.toUtf8();
  const std::vector<Line>& lines = b.documents[static_cast<std::size_t>(document)];
  r.conn.exec("BEGIN");
  std::vector<std::pair<qint64, qint64>> pairs;
  for (const Line& l : lines) {
    pairs.emplace_back(b.source, l.article);
    if (transfer) pairs.emplace_back(b.destination, l.article);
  }
  lockStock(r, std::move(pairs));
  for (const Line& l : lines)  // the stock check
    if (r.readStock.run(b.source, l.article) < l.count) throw DbError("stock", QString());
  r.lockNumbering.run(transfer ? QByteArray("udb") : QByteArray("uout_ly"));
  const auto n = static_cast<qint64>((transfer ? r.countDB : r.countLY).run(day));
  const QByteArray number =
      (kDay.toString(QStringLiteral("yyMMdd")) + QString::number(n + 1).rightJustified(4, '0'))
          .toUtf8();
  const QByteArray user = b.session->myUserName.toUtf8();
  const QByteArray source = demoStorageName(1).toUtf8();
  if (transfer)
    r.db.run(number, user, day, demoPersonName(2), source, demoStorageName(2), QByteArray(), day,
             0);
  else
    r.ly.run(number, demoPersonName(1), demoPersonName(2), day, user, QByteArray(),
             demoDepartmentName(1), day, 0, source);
  int myId = 0;
  for (const Line& l : lines) {
    if (transfer) {
      move(r, QByteArrayLiteral("调拨出库"), number, b.source, l.article, -l.count, day, user);
      move(r, QByteArrayLiteral("调拨入库"), number, b.destination, l.article, l.count, day, user);
      r.dbLine.run(number, l.article, l.count, l.price, QByteArray(), ++myId, b.source,
                   b.destination, 0);
    } else {
      move(r, QByteArrayLiteral("领用出库"), number, b.source, l.article, -l.count, day, user);
      r.lyLine.run(number, l.article, b.source, l.count, QByteArray(), ++myId, l.price, 0, 0);
    }
  }
  r.conn.exec("COMMIT");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
  double save = 0, raw = 0;  // wall ms per document, median
};
std::map<std::string, Figures>& figures() {
  static std::map<std::string, Figures> f;
  return f;
}

// Each iteration saves one document through the save and the same document's statements raw,
// in turn first, so that both see the tables (and a busy machine) alike. The benchmark's time is
// the save's; the counters give both medians and their ratio.
void saveBesideRaw(benchmark::State& st, docs::Kind kind, const std::string& name) {
  Bed& b = bed();
  docs::DocumentSave saver(*b.session, docs::documentKind(kind));
  const docs::DocumentHeader h = header(b, kind);
  std::vector<double> saves, raws;
  const auto timed = [](const auto& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
  };
  for (auto _ : st) {
    const int document = b.next++ % kPool;
    const auto viaSave = [&] {
      const docs::SaveResult r = saver.save(h, b.lines[document]);
      if (r.check.failed()) st.SkipWithError(qPrintable(r.check.message));
    };
    const auto viaRaw = [&] { raw(b, kind, document); };
    double s = 0, r = 0;
    if (saves.size() % 2 == 0) {
      s = timed(viaSave);
      r = timed(viaRaw);
    } else {
      r = timed(viaRaw);
      s = timed(viaSave);
    }
    st.SetIterationTime(s / 1e3);
    saves.push_back(s);
    raws.push_back(r);
  }
  Figures& f = figures()[name];
  f.save = median(saves);
  f.raw = median(raws);
  st.counters["save_ms"] = f.save;
  st.counters["raw_ms"] = f.raw;
  st.counters["save/raw"] = f.save / f.raw;
}

void RequisitionSave99(benchmark::State& st) {
  saveBesideRaw(st, docs::Kind::Requisition, "Requisition");
}
void TransferSave99(benchmark::State& st) { saveBesideRaw(st, docs::Kind::Transfer, "Transfer"); }

// Whether the PG* variables name a server at all: without them libpq would try a default
// socket that on most machines is not this program's server.
bool serverNamed() {
  for (const char* v : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGSERVICE", "PGDATABASE", "PGUSER"})
    if (qEnvironmentVariableIsSet(v)) return true;
  return false;
}

}  // namespace
}  // namespace rx::bench

int main(int argc, char** argv) {
  using namespace rx::bench;
  QCoreApplication app(argc, argv);
  if (!serverNamed()) {
    std::fprintf(stderr,
                 "server_bench needs a PostgreSQL server named by the PG* variables "
                 "(PGHOST, PGPORT, PGUSER …).\nA throwaway one: eval \"$(scripts/testserver "
                 "start)\"\n");
    return 1;
  }
  try {
    rx::ServerDb::connect(settings(QStringLiteral("postgres")));
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "server_bench: %s\nA throwaway server: eval \"$(scripts/testserver start)\"\n",
                 e.what());
    return 1;
  }
  benchmark::RegisterBenchmark("RequisitionSave99", RequisitionSave99)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(80);
  benchmark::RegisterBenchmark("TransferSave99", TransferSave99)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(60);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int rc = 0;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "server_bench: %s\n", e.what());
    rc = 1;
  }
  std::printf(
      "\nOne document of %d lines on the server (wall ms, median):   save      raw   "
      "save/raw\n",
      kLines);
  for (const auto& [kind, f] : figures())
    std::printf("  %-45s %8.2f %8.2f %9.2fx\n", kind.c_str(), f.save, f.raw, f.save / f.raw);
  benchmark::Shutdown();
  if (bedSlot()) {
    bedSlot().reset();
    try {
      rx::ServerDb::connect(settings(QStringLiteral("postgres")))
          ->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "server_bench: the database %s stays: %s\n", qPrintable(databaseName()),
                   e.what());
    }
  }
  return rc;
}
