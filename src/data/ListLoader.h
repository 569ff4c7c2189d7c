// Reads a list's rows without holding up the window: the statement runs on a thread of its own
// over a connection of its own (the embedded file opened again with its key, or a second session
// on the server), and the rows come back to the caller's thread in batches, through queued
// signals, as they are read. A load can be stopped at any time; the rows already handed over stay
// with the receiver, which is told that the list is incomplete.
//
// Where no second connection can be had (inside a transaction, whose rows only this connection
// sees; a connection that cannot be opened again) and where reading in the background is off,
// the same batches come synchronously, before start() returns. Reading in the background is on
// in the program and off by default, so logic and screens driven without an event loop see
// whole lists at once.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "data/Db.h"

namespace rx {

class ListLoader : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Complete, Stopped, Failed };

  explicit ListLoader(QObject* parent = nullptr);
  ~ListLoader() override;  // stops a load still running and waits for its thread

  // Whether loads run in the background (process-wide).
  static void setInBackground(bool on);
  static bool inBackground();

  // Work done after the last row on the same connection (and thread): the sums and charts that
  // go with a list, so that they too keep off the window's connection. It must touch nothing the
  // window owns; what it computes reaches the window through state it shares, read once
  // finished(Complete) came. It does not run when the load is stopped or fails.
  using Followup = std::function<void(Db&)>;
  // A list read in parts: the statement of the values, then `sql` with each value added to the
  // parameters (`nullSql` for a null value), the rows one part after another. The values come in
  // the list's order and each part holds the rows of its value, so the rows read are the list's.
  struct Parts {
    QString values;
    QString sql;
    QString nullSql;
  };

  // Starts reading; a load still running is stopped first (its later batches are dropped).
  // With parts, `sql` is not read (the parts are).
  void start(Db& db, const QString& sql, const QVariantList& params, Followup after = {},
             std::optional<Parts> parts = std::nullopt);
  // How a load reads: batch by batch, `each` returning false to stop.
  using Each = std::function<bool(ResultSet&)>;

  // A list computed rather than read by one statement (a report summing several): the reading
  // thread computes it on its connection and gives its rows part by part as they are ready
  // (`give` returns false when the load is stopped: the computation then ends), the first part
  // with the list's columns even when it has no rows; they are handed over as a statement's
  // would. Like the follow-up, it must touch nothing the window owns. Stopping interrupts its
  // statements.
  using Compute = std::function<void(Db&, const Each& give)>;
  void startComputed(Db& db, Compute compute, Followup after = {});
  // Stops the running load: finished(Stopped) follows.
  void stop();
  bool running() const { return running_; }
  qint64 rowsRead() const { return rowsRead_; }

  // Rows per batch read; the first batch is small, so the first screen shows at once.
  static constexpr int kFirstBatch = 200;
  static constexpr int kBatch = 5000;
  // Rows handed over at a time, and the time the window spends on them before it turns to its
  // other events (painting, keys) again: a reader faster than the window (the rows of a grouping
  // all come at once when it ends) then never holds the window up.
  static constexpr int kHandOver = 1000;
  static constexpr int kTurnMs = 20;

 signals:
  // The first batch of a load starts the list (rows may be empty); later ones add to it.
  void batchRead(const rx::ResultSet& batch, bool first);
  void finished(rx::ListLoader::Outcome outcome, const QString& error);

 private:
  using Read = std::function<void(Db&, int batchRows, const Each& each)>;
  void begin(Db& db, Read read, Followup after);
  void join();
  void deliver(quint64 load, ResultSet batch);
  void end(quint64 load, Outcome outcome, const QString& error);
  // From the reading thread: a batch, or the end of its load, for the window's thread to take.
  struct Handed {
    quint64 load = 0;
    ResultSet batch;
    std::optional<std::pair<Outcome, QString>> end;
  };
  void hand(Handed item);
  // On the window's thread: hands over what the reader left, for at most kTurnMs at a time.
  void takeHanded();

  std::thread worker_;
  std::atomic<bool> stopping_{false};
  std::mutex readerMutex_;
  std::mutex handedMutex_;
  std::deque<Handed> handed_;
  bool takeAsked_ = false;  // under handedMutex_
  Db* reader_ = nullptr;    // the worker's connection while it reads, for stop()
  quint64 load_ = 0;        // the current load; batches of older ones are dropped
  bool running_ = false;
  bool firstDelivered_ = false;
  qint64 rowsRead_ = 0;
};

// Forgets the connection kept for the next load of this database (it is closed, or its file was
// replaced).
void dropSpareReader(const Db& db);

}  // namespace rx
