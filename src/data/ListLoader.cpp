#include "data/ListLoader.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace rx {

namespace {
std::atomic<bool> background{false};

// Opening the file again costs the key derivation (a noticeable fraction of a second), so the
// connection of a finished load is kept for the next one of the same database. Keyed by the
// connection and where it leads: a database replaced under the same connection (a restore) is
// another location's reader only by coincidence, so the spare is also dropped when a load fails.
struct Spare {
  std::mutex mutex;
  const Db* owner = nullptr;
  QString location;
  std::unique_ptr<Db> reader;
};
Spare& spare() {
  static Spare s;
  return s;
}

std::unique_ptr<Db> takeReader(const Db& db, const QString& location) {
  Spare& s = spare();
  {
    const std::lock_guard<std::mutex> hold(s.mutex);
    if (s.reader && s.owner == &db && s.location == location) return std::move(s.reader);
  }
  std::unique_ptr<Db> reader = db.connectAgain();
  // The watcher of a new connection shows notices in the window: never from this thread.
  if (reader) reader->setBusyWatcher({});
  return reader;
}

void giveBack(const Db& db, const QString& location, std::unique_ptr<Db> reader) {
  Spare& s = spare();
  std::unique_ptr<Db> old;
  const std::lock_guard<std::mutex> hold(s.mutex);
  old = std::move(s.reader);
  s.owner = &db;
  s.location = location;
  s.reader = std::move(reader);
}
}  // namespace

void dropSpareReader(const Db& db) {
  Spare& s = spare();
  std::unique_ptr<Db> old;
  const std::lock_guard<std::mutex> hold(s.mutex);
  if (s.owner != &db) return;
  old = std::move(s.reader);
  s.owner = nullptr;
}

namespace {
// Reads the list, in parts where it has them, batch by batch; `each` returns false to stop.
void readList(Db& db, const QString& sql, const QVariantList& params,
              const std::optional<ListLoader::Parts>& parts, int batchRows,
              const ListLoader::Each& each) {
  if (!parts) {
    db.stream(sql, params, batchRows, each);
    return;
  }
  bool going = true;
  const auto read = [&](ResultSet& batch) { return going = each(batch); };
  const ResultSet values = db.query(parts->values);
  // No value: the rows without one (none), which still give the list its columns.
  if (values.empty()) db.stream(parts->nullSql, params, batchRows, read);
  for (const QVariantList& row : values.rows) {
    const QVariant v = row.value(0);
    if (v.isNull()) {
      db.stream(parts->nullSql, params, batchRows, read);
    } else {
      QVariantList withValue = params;
      withValue << v;
      db.stream(parts->sql, withValue, batchRows, read);
    }
    if (!going) return;
  }
}
}  // namespace

void ListLoader::setInBackground(bool on) { background = on; }
bool ListLoader::inBackground() { return background; }

ListLoader::ListLoader(QObject* parent) : QObject(parent) {
  qRegisterMetaType<rx::ResultSet>("rx::ResultSet");
  qRegisterMetaType<rx::ListLoader::Outcome>("rx::ListLoader::Outcome");
}

ListLoader::~ListLoader() {
  stopping_ = true;
  {
    const std::lock_guard<std::mutex> hold(readerMutex_);
    if (reader_) reader_->interrupt();
  }
  join();
}

void ListLoader::join() {
  if (worker_.joinable()) worker_.join();
}

void ListLoader::stop() {
  if (!running_) return;
  stopping_ = true;
  {
    const std::lock_guard<std::mutex> hold(readerMutex_);
    if (reader_) reader_->interrupt();
  }
  join();
  end(load_, Outcome::Stopped, {});
}

void ListLoader::deliver(quint64 load, ResultSet batch) {
  if (load != load_ || !running_) return;
  rowsRead_ += static_cast<qint64>(batch.rows.size());
  const bool first = !firstDelivered_;
  firstDelivered_ = true;
  emit batchRead(batch, first);
}

void ListLoader::end(quint64 load, Outcome outcome, const QString& error) {
  if (load != load_ || !running_) return;
  running_ = false;
  emit finished(outcome, error);
}

void ListLoader::hand(Handed item) {
  const std::lock_guard<std::mutex> hold(handedMutex_);
  handed_.push_back(std::move(item));
  if (takeAsked_) return;
  takeAsked_ = true;
  QMetaObject::invokeMethod(this, &ListLoader::takeHanded, Qt::QueuedConnection);
}

void ListLoader::takeHanded() {
  QElapsedTimer turn;
  turn.start();
  for (;;) {
    Handed item;
    {
      const std::lock_guard<std::mutex> hold(handedMutex_);
      if (handed_.empty()) {
        takeAsked_ = false;
        return;
      }
      if (turn.elapsed() >= kTurnMs) {
        // The rest on a later turn of the event loop: what was posted meanwhile goes first.
        QMetaObject::invokeMethod(this, &ListLoader::takeHanded, Qt::QueuedConnection);
        return;
      }
      Handed& front = handed_.front();
      if (!front.end && front.batch.rows.size() > static_cast<std::size_t>(kHandOver)) {
        // A large batch in parts.
        item.load = front.load;
        item.batch.columns = front.batch.columns;
        auto& rows = front.batch.rows;
        item.batch.rows.assign(std::make_move_iterator(rows.begin()),
                               std::make_move_iterator(rows.begin() + kHandOver));
        rows.erase(rows.begin(), rows.begin() + kHandOver);
      } else {
        item = std::move(front);
        handed_.pop_front();
      }
    }
    if (item.end)
      end(item.load, item.end->first, item.end->second);
    else
      deliver(item.load, std::move(item.batch));
  }
}

void ListLoader::start(Db& db, const QString& sql, const QVariantList& params, Followup after,
                       std::optional<Parts> parts) {
  begin(
      db,
      [sql, params, parts = std::move(parts)](Db& on, int batchRows, const Each& each) {
        readList(on, sql, params, parts, batchRows, each);
      },
      std::move(after));
}

void ListLoader::startComputed(Db& db, Compute compute, Followup after) {
  begin(
      db,
      [compute = std::move(compute)](Db& on, int batchRows, const Each& each) {
        compute(on, [&](ResultSet& part) {
          // In batches as a statement's rows would come, each part at least one (the first
          // starts the list even when empty).
          std::size_t at = 0;
          do {
            ResultSet batch;
            batch.columns = part.columns;
            const std::size_t n =
                std::min(part.rows.size() - at, static_cast<std::size_t>(batchRows));
            batch.rows.assign(
                std::make_move_iterator(part.rows.begin() + static_cast<long>(at)),
                std::make_move_iterator(part.rows.begin() + static_cast<long>(at + n)));
            at += n;
            if (!each(batch)) return false;
          } while (at < part.rows.size());
          return true;
        });
      },
      std::move(after));
}

void ListLoader::begin(Db& db, Read read, Followup after) {
  if (running_) {
    stopping_ = true;
    {
      const std::lock_guard<std::mutex> hold(readerMutex_);
      if (reader_) reader_->interrupt();
    }
    running_ = false;
  }
  join();
  stopping_ = false;
  const quint64 load = ++load_;
  running_ = true;
  firstDelivered_ = false;
  rowsRead_ = 0;
  if (!background || db.inTransaction()) {
    // The caller's own connection, batch by batch as the worker would hand them over.
    try {
      read(db, kBatch, [&](ResultSet& batch) {
        ResultSet handed;
        handed.columns = batch.columns;
        handed.rows = std::move(batch.rows);
        deliver(load, std::move(handed));
        return load == load_ && running_;
      });
      if (after && load == load_ && running_) after(db);
    } catch (const Error& e) {
      end(load, Outcome::Failed, e.message());
      throw;
    }
    end(load, Outcome::Complete, {});
    return;
  }
  const QString location = db.location();
  worker_ =
      std::thread([this, &db, location, load, read = std::move(read), after = std::move(after)] {
        std::unique_ptr<Db> reader;
        Outcome outcome = Outcome::Complete;
        QString error;
        try {
          reader = takeReader(db, location);
          if (!reader) throw Error(QStringLiteral("无法再打开一个数据库连接。"));
          {
            const std::lock_guard<std::mutex> hold(readerMutex_);
            reader_ = reader.get();
          }
          if (stopping_) throw DbError(QStringLiteral("interrupted"), QString());
          int wanted = kFirstBatch;
          ResultSet pending;
          read(*reader, kFirstBatch, [&](ResultSet& batch) {
            if (stopping_) return false;
            // The first rows go at once; later ones in larger batches, so the window spends its
            // time showing rows rather than receiving them.
            if (pending.columns.isEmpty()) pending.columns = batch.columns;
            for (QVariantList& r : batch.rows) pending.rows.push_back(std::move(r));
            if (static_cast<int>(pending.rows.size()) >= wanted || wanted == kFirstBatch) {
              hand({load, std::move(pending), std::nullopt});
              pending = ResultSet{};
              wanted = kBatch;
            }
            return true;
          });
          if (!stopping_ && !pending.columns.isEmpty())
            hand({load, std::move(pending), std::nullopt});
          if (!stopping_ && after) after(*reader);
          if (stopping_) outcome = Outcome::Stopped;
        } catch (const Error& e) {
          outcome = stopping_ ? Outcome::Stopped : Outcome::Failed;
          error = e.message();
        }
        {
          const std::lock_guard<std::mutex> hold(readerMutex_);
          reader_ = nullptr;
        }
        // A reader that failed (the database replaced, the server gone) is not kept.
        if (reader && outcome != Outcome::Failed) giveBack(db, location, std::move(reader));
        if (outcome != Outcome::Stopped) hand({load, {}, std::make_pair(outcome, error)});
      });
}

}  // namespace rx
