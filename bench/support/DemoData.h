// Demo data of realistic size for benchmarks and for trying the program on a full database: two
// years of an organisation's stock keeping (articles, storages, people, suppliers, documents of
// all eight kinds with their lines, the stock book and the movement ledger they leave).
//
// The documents come from DemoDocuments, a deterministic stream a loader can consume in two ways:
// writeDemoDocumentsFast() inserts them directly (stock book and ledger computed exactly as the
// stock movements would leave them) to build a large file in seconds; a later loader can save the
// same documents through the real entry logic instead. The finished file is cached, keyed by the
// demoSize and the schema, so benchmark reruns start at once.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "data/Db.h"

namespace rx::bench {

struct DemoSize {
  int articles = 100000;
  int storages = 20;
  int departments = 40;
  int persons = 800;
  int suppliers = 300;
  int types = 60;
  int headers = 200000;         // document headers of all kinds, including the busy day's
  qint64 ledgerRows = 1000000;  // at least this many movement ledger rows
  QDate lastDay{2024, 3, 15};   // the login day of the benchmarks
  int days = 730;               // documents are entered on the days up to lastDay
  int busyDayPurchases = 1000;  // purchase receipts entered on lastDay on top of the usual
  quint64 seed = 20240315;

  // The size every benchmark uses. RONGXI_DEMO_SCALE (for example 0.05) shrinks it for trials.
  static DemoSize standard();
  DemoSize scaled(double factor) const;
  QDate firstDay() const { return lastDay.addDays(1 - days); }
  // Names the cached file: changes with the demoSize, the generator and the schema.
  QString fingerprint() const;
};

struct DemoLine {
  qint64 article = 0;
  double quantity = 0;
  double price = 0;
  qint64 storage = 0;         // SID (issue, receipt, return lines)
  qint64 source = 0;          // transfers: DBID
  qint64 destination = 0;     // transfers: RKID
  qint64 loanLine = -1;       // return lines: which loan line (0-based over all loan lines so far)
  int returnDays = 0;         // loan lines: theGH
  bool deletedLater = false;  // deleted in the register on the day of entry
};

struct DemoDocument {
  QString header;  // "UIn_CG" …
  QDate entered;   // theDate (the login day)
  QDate dated;     // myDate (the document date the clerk picked)
  QString handler, person, approver, department;
  qint64 supplier = 0;     // UIn_CG
  qint64 storage = 0;      // the header's storage (receipts and issues)
  qint64 source = 0;       // UDB
  qint64 destination = 0;  // UDB
  std::vector<DemoLine> lines;
};

// The documents of a demoSize in the order they are entered, day by day.
class DemoDocuments {
 public:
  explicit DemoDocuments(const DemoSize& demoSize);
  // False when every document was produced.
  bool next(DemoDocument& doc);
  int produced() const { return produced_; }

 private:
  QString pick(const QStringList& names);
  qint64 articleIn(qint64 storage);
  double quantity();

  DemoSize size_;
  std::mt19937_64 rng_;
  int produced_ = 0;
  int dayIndex_ = 0;
  int leftToday_ = 0;
  int busyLeft_ = 0;
  int maxLines_ = 10;
  qint64 loanLines_ = 0;
  std::vector<std::pair<qint64, double>> openLoans_;  // loan line, quantity
  QStringList persons_, departments_;
};

// Names the master data uses; shared by the writer and the document stream.
QString demoStorageName(qint64 id);
QString demoPersonName(int i);
QString demoDepartmentName(int i);

// Fills an empty, seeded database: master data, then every document with its lines, stock book
// and ledger, in one transaction with prepared inserts. Indexes are dropped while loading and
// rebuilt at the end. progress (optional) receives short lines of text.
// The benchmarks' progress: a line on the error stream, apart from the figures they print.
void say(const QString& line);
void generateDemoData(Db& db, const DemoSize& demoSize,
                      const std::function<void(const QString&)>& progress = {});

// The demo database of a demoSize in the cache folder ($RONGXI_BENCH_CACHE, else
// <temp>/rongxi-bench-cache), generated when missing. Keyed with the program's default key, so it
// can be copied into a home folder's Data/db.edb and opened by the program.
QString cachedDemoDatabase(const DemoSize& demoSize,
                           const std::function<void(const QString&)>& progress = {});
QByteArray demoKey();

// A private copy of the cached file (benchmarks write into it), opened.
std::unique_ptr<Db> openDemoCopy(const DemoSize& demoSize, const QString& copyPath,
                                 const std::function<void(const QString&)>& progress = {});

}  // namespace rx::bench
