/*
 * Implements the database layer on the embedded keyed SQLite file. FileDb::open opens the file,
 * registers the pinyin collation and the busy handler, and proves the key by reading the schema
 * before anything writes. Each run of a statement goes through cached (which refuses re-entry from
 * a busy watcher and records mySQL_), then bind, then stepping, then finish, which resets the
 * statement, ends any busy wait and turns a failure into a DbError. Rows come back as a whole
 * ResultSet, in batches through stream, or one at a time through a RowView; the Db base class
 * gives list-based versions of these for engines without their own. Transaction nests through
 * Db::depth_: BEGIN IMMEDIATE for the outermost level and numbered savepoints inside it.
 */
#include "data/Db.h"

#include "data/FileDb.h"
#include "data/ListLoader.h"
#include "data/Pinyin.h"

#include <sqlite3.h>

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace rx {

DbError::DbError(const QString& message, const QString& sql, int code)
    : Error(message, sql), code_(code) {}

// A server error keeps code_ at 0, so checks on code() never match it; only its SQLSTATE tells
// what happened.
DbError::DbError(const QString& message, const QString& sql, const QByteArray& sqlState)
    : Error(message, sql), code_(0), sqlState_(sqlState) {}

bool DbError::isBusy() const {
  // On a server: a lock not granted in time, a deadlock broken, a serialization failure.
  if (!sqlState_.isEmpty())
    return sqlState_ == "55P03" || sqlState_ == "40P01" || sqlState_ == "40001";
  // The low byte of an extended SQLite code is its primary code, so the extended variants of busy
  // and locked count as busy too.
  const int primary = code_ & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool DbError::isServerSilent() const { return sqlState_ == "57014"; }

bool DbError::isConnectionLost() const {
  // Class 08 (connection exception), and a server shutting down or starting up.
  return sqlState_.startsWith("08") || sqlState_ == "57P01" || sqlState_ == "57P02" ||
         sqlState_ == "57P03";
}

DbOpenError::DbOpenError(const QString& message, Reason reason) : Error(message), reason_(reason) {}

// Whole values below 1e15 print as integers: 12.0 gives "12". Anything else goes through 'g' with
// 15 significant digits, so 7.5 gives "7.5" and 0.1+0.2 gives "0.3", because the binary noise lies
// past the 15th digit.
QString numberText(double v) {
  if (v == 0) return QStringLiteral("0");  // also turns -0 into 0
  if (std::isfinite(v) && std::fabs(v) < 1e15 && v == std::floor(v))
    return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

// Null and invalid values give an empty string, not "0". Doubles go through numberText, so a
// stored 12.0 reads "12"; bools read "1" or "0"; every other type uses QVariant's own conversion.
QString fieldText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
      return numberText(v.toDouble());
    case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return v.toString();
  }
}

// Null reads 0. A double is rounded to the nearest integer (2.5 gives 3), while text is parsed as
// a double and then truncated toward zero ("12.7" gives 12, " 3 " gives 3). Text that is not a
// number reads 0.
qint64 fieldInt(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
  if (v.typeId() == QMetaType::QString)
    return static_cast<qint64>(v.toString().trimmed().toDouble());
  return v.toLongLong();
}

double fieldFloat(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toDouble();
  return v.toDouble();
}

// Only "1", "true" in any case, or "是" count as true for text, so "2" or "yes" read false. Any
// other type is true when its numeric value is non-zero.
bool fieldBool(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           s == QStringLiteral("是");
  }
  return v.toDouble() != 0;
}

// A linear scan in which the first match wins when two columns share a name ignoring case; a loop
// over many rows should look the index up once and then use value(row, col).
int ResultSet::column(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An unknown name throws a DbError with an empty statement, rather than quietly giving a null
// value.
const QVariant& ResultSet::value(int row, const QString& name) const {
  const int c = column(name);
  if (c < 0) throw DbError(QStringLiteral("没有字段 ") + name, QString());
  return rows.at(row).at(c);
}

namespace {

QString openMessage(const QString& path, const QString& why) {
  return QStringLiteral("无法打开数据库文件“%1”：%2").arg(QFileInfo(path).absoluteFilePath(), why);
}

}  // namespace

// Always opens the embedded file; FileDb::open throws DbOpenError on every failure.
std::unique_ptr<Db> Db::open(const QString& path, const QByteArray& key, Open mode) {
  return FileDb::open(path, key, mode);
}

namespace {
// The engine's comparison for "COLLATE pinyin". A sort of n rows compares each text about log n
// times, and comparing two Chinese texts in pinyin order is slow; so each text's collation key is
// made once and kept, and a comparison is then a lookup and a byte comparison (a key orders
// exactly as the collator compares). Equal texts (many rows of one storage or type) cost nothing.
// One per connection: a connection runs one statement at a time, so no lock is needed.
class PinyinOrder {
 public:
  // Identical bytes compare equal without building any key, so equal texts cost nothing. Otherwise
  // both keys are found or made, and their comparison gives the order.
  int compare(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    const QCollatorSortKey& x = key(a);
    return x.compare(key(b));
  }

 private:
  // is_transparent together with std::equal_to<> lets find take a string_view, so looking up a
  // text that is already kept allocates no std::string.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Once kMostKept keys are held, the whole map is dropped at once and keys are rebuilt as texts
  // come again.
  const QCollatorSortKey& key(std::string_view text) {
    if (const auto it = keys_.find(text); it != keys_.end()) return it->second;
    // Bounded: a long-lived connection sorting ever new texts does not grow without end.
    if (keys_.size() >= kMostKept) keys_.clear();
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return keys_.emplace(std::string(text), collator_.sortKey(s)).first->second;
  }
  static constexpr size_t kMostKept = 100000;
  QCollator collator_ = pinyinCollator();
  std::unordered_map<std::string, QCollatorSortKey, Hash, std::equal_to<>> keys_;
};

// The collation callback SQLite calls, with the PinyinOrder registered for this connection. The
// texts arrive as UTF-8 bytes with lengths and no terminating NUL, which is why string_views wrap
// them.
int comparePinyin(void* order, int n1, const void* a, int n2, const void* b) {
  return static_cast<PinyinOrder*>(order)->compare(
      std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
      std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}
}  // namespace

// The order matters: open the handle, wrap it so later throws close it, add the collation, set the
// key, install the busy handler, then read once to prove the key and confirm that the cipher is
// present.
std::unique_ptr<FileDb> FileDb::open(const QString& path, const QByteArray& key, Open mode) {
  const bool exists = QFileInfo::exists(path);
  if (!exists && mode == Open::MustExist)
    throw DbOpenError(openMessage(path, QStringLiteral("文件不存在。")),
                      DbOpenError::Reason::Missing);
  sqlite3* h = nullptr;
  // CREATE is always allowed on the connection (attached backup files are created through it); a
  // missing main file was refused above.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const QByteArray file = path.toUtf8();
  // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle must still be
  // closed; a null handle means not even the handle could be allocated.
  if (sqlite3_open_v2(file.constData(), &h, flags, nullptr) != SQLITE_OK) {
    const QString why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("内存不足");
    sqlite3_close(h);
    throw DbOpenError(openMessage(path, why));
  }
  // Built before anything else can throw, so each later throw in this function closes the handle
  // through ~FileDb.
  std::unique_ptr<FileDb> db(new FileDb(h, path, key));
  // "ORDER BY … COLLATE pinyin" orders Chinese text as the title click does.
  sqlite3_create_collation_v2(h, kPinyinCollation, SQLITE_UTF8, new PinyinOrder, &comparePinyin,
                              [](void* c) { delete static_cast<PinyinOrder*>(c); });
  // The key must be set before any statement reads the file, so it comes before the check below.
  if (sqlite3_key(h, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
    throw DbOpenError(openMessage(path, QStringLiteral("无法设置数据库密码。")));
  // Wait for another program's commit instead of failing: the key check below already reads.
  sqlite3_busy_handler(h, &FileDb::onBusy, db.get());
  // A wrong key only shows when the schema is first read: prove it now, before anything writes.
  try {
    // Reading sqlite_master makes the engine decrypt the first page; with a wrong key, or a file
    // that is not a database, that read fails with SQLITE_NOTADB.
    db->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  } catch (const DbError& e) {
    if (e.code() == SQLITE_NOTADB)
      throw DbOpenError(
          openMessage(path, QStringLiteral("数据库密码错误，或者该文件不是本软件的数据库。")),
          DbOpenError::Reason::WrongKey);
    throw DbOpenError(openMessage(path, e.message()));
  }
  if (db->cipherVersion().isEmpty())
    throw DbOpenError(
        openMessage(path, QStringLiteral("数据库加密模块不可用，拒绝以明文方式打开。")));
  return db;
}

namespace {
// A function-local static, built on first use and shared by every Db constructed afterwards.
Db::BusyWatcher& watcherForNewConnections() {
  static Db::BusyWatcher watcher;
  return watcher;
}
}  // namespace

void Db::setBusyWatcherForNewConnections(BusyWatcher watcher) {
  watcherForNewConnections() = std::move(watcher);
}

// Each connection copies the default watcher when it is constructed; changing the default later
// leaves connections already open as they are.
Db::Db() : busyWatcher_(watcherForNewConnections()) {}

Db::~Db() { dropSpareReader(*this); }

QString Db::edition() const {
  return onServer() ? QStringLiteral("网络版") : QStringLiteral("单机版");
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) {
  ResultSet rs = query(sql, params);
  // Also invalid for a statement that returns no columns.
  if (rs.empty() || rs.columns.isEmpty()) return {};
  return rs.rows.front().front();
}

// The fallback reads every row first, then moves them out in slices. For example, 25 rows with
// batchRows 10 are handed over as rows 0–9, 10–19 and 20–24, and the loop stops once `to` reaches
// 25.
void Db::stream(const QString& sql, const QVariantList& params, int batchRows,
                const std::function<bool(ResultSet& batch)>& take) {
  ResultSet all = query(sql, params);
  ResultSet batch;
  batch.columns = all.columns;
  // The `from == 0` clause runs the body once for an empty result, so take still gets one empty
  // batch that carries the column names.
  for (std::size_t from = 0; from < all.rows.size() || from == 0;
       from += static_cast<std::size_t>(batchRows)) {
    const std::size_t to = std::min(all.rows.size(), from + static_cast<std::size_t>(batchRows));
    batch.rows.assign(std::make_move_iterator(all.rows.begin() + static_cast<std::ptrdiff_t>(from)),
                      std::make_move_iterator(all.rows.begin() + static_cast<std::ptrdiff_t>(to)));
    if (!take(batch) || to >= all.rows.size()) return;
  }
}

namespace {
// A row of a read batch seen as a RowView: the engines that have no leaner way.
class VariantRow final : public RowView {
 public:
  // The columns are copied once; eachRow points `row` at each row in turn before handing the view
  // on.
  explicit VariantRow(QStringList columns) : RowView(std::move(columns)) {}
  const QVariantList* row = nullptr;
  bool isNull(int column) const override { return cell(column).isNull(); }
  qint64 integer(int column) const override { return fieldInt(cell(column)); }
  double real(int column) const override { return fieldFloat(cell(column)); }
  QString text(int column) const override { return fieldText(cell(column)); }
  // The bytes live in bytes_, so the returned view stays valid only until the next utf8 call on
  // this view.
  QByteArrayView utf8(int column) const override {
    bytes_ = fieldText(cell(column)).toUtf8();
    return bytes_;
  }

 private:
  const QVariant& cell(int column) const { return row->at(column); }
  mutable QByteArray bytes_;
};
}  // namespace

int RowView::column(const QString& name) const {
  for (qsizetype i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// The view is made from the first batch's columns and reused for every row. The callback always
// returns true, so every batch of 10000 is read.
void Db::eachRow(const QString& sql, const QVariantList& params,
                 const std::function<void(const RowView& row)>& take) {
  std::unique_ptr<VariantRow> view;
  stream(sql, params, 10000, [&](ResultSet& batch) {
    if (!view) view = std::make_unique<VariantRow>(batch.columns);
    for (const QVariantList& r : batch.rows) {
      view->row = &r;
      take(*view);
    }
    return true;
  });
}

// Bool counts as Integer, so true binds as 1. Float counts as Real. Types not listed here, such as
// dates, fall to Text and bind through QVariant::toString.
ValueKind valueKind(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return ValueKind::Null;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return ValueKind::Real;
    case QMetaType::QByteArray:
      return ValueKind::Bytes;
    default:
      return ValueKind::Text;
  }
}

void PreparedStatement::bind(int position, const QVariant& v) {
  switch (valueKind(v)) {
    case ValueKind::Null:
      bindNull(position);
      break;
    case ValueKind::Integer:
      bind(position, static_cast<qint64>(v.toLongLong()));
      break;
    case ValueKind::Real:
      bind(position, v.toDouble());
      break;
    // Bytes bind as text through toString here, unlike FileDb::bind, which binds them as a blob.
    case ValueKind::Bytes:  // no statement prepared this way takes bytes: as text
    case ValueKind::Text:
      bind(position, v.toString());
  }
}

namespace {
// Any connection's statement: the values gathered into the list exec() and query() take.
class ListStatement final : public PreparedStatement {
 public:
  ListStatement(Db& db, QString sql) : PreparedStatement(std::move(sql)), db_(db) {}
  // Each bind overwrites the slot for its position, so a value stays bound across runs until it is
  // bound again.
  void bind(int position, qint64 value) override { at(position) = QVariant(value); }
  void bind(int position, double value) override { at(position) = QVariant(value); }
  void bind(int position, const QString& value) override { at(position) = QVariant(value); }
  void bindNull(int position) override { at(position) = QVariant(); }
  void exec() override { db_.exec(sql(), values_); }
  ResultSet query() override { return db_.query(sql(), values_); }

 private:
  // Positions are 1-based, and 0 or a negative position throws. Binding position 3 on an empty
  // list grows it to three slots; slots 1 and 2 stay invalid QVariants, which bind as NULL.
  QVariant& at(int position) {
    if (position < 1) throw DbError(QStringLiteral("参数位置 %1 无效").arg(position), sql());
    if (position > values_.size()) values_.resize(position);
    return values_[position - 1];
  }
  Db& db_;
  QVariantList values_;
};
}  // namespace

std::unique_ptr<PreparedStatement> Db::prepare(const QString& sql) {
  return std::make_unique<ListStatement>(*this, sql);
}

// The base locks do nothing: a connection whose transactions hold the whole write lock needs none
// of them.
void Db::lockName(const QString&) {}
void Db::lockStock(std::vector<std::pair<qint64, qint64>>) {}
void Db::lockAllStock() {}
void Db::lockRow(const QString&, qint64) {}
void Db::lockMaster(const QString&, qint64) {}

// The noAnswer callback is used only when it is asked for and set; otherwise waiting is used.
// inBusyWatcher_ keeps a watcher that runs statements from being told again while it is running,
// and it is cleared again even when the callback throws.
void Db::notifyWaiting(int waitedMs, bool noAnswer) {
  const auto& tell =
      noAnswer && busyWatcher_.noAnswer ? busyWatcher_.noAnswer : busyWatcher_.waiting;
  if (!tell || inBusyWatcher_) return;
  inBusyWatcher_ = true;
  try {
    tell(waitedMs);
  } catch (...) {
    // A notice that fails must not unwind through the engine; the wait goes on without it.
  }
  inBusyWatcher_ = false;
}

// Tells the watcher only when a wait actually started (busySinceMs_ >= 0), so a statement that
// never waited causes no ended call.
void Db::busyEnded() {
  if (busySinceMs_ < 0) return;
  busySinceMs_ = -1;
  if (busyWatcher_.ended) busyWatcher_.ended();
}

FileDb::FileDb(sqlite3* db, QString path, QByteArray key)
    : db_(db), path_(std::move(path)), key_(std::move(key)) {}

// Cached statements must be finalized before the handle is closed. A handle already set to null,
// such as the one reopen takes from its temporary connection, makes sqlite3_close_v2 a no-op.
FileDb::~FileDb() {
  clearCache();
  sqlite3_close_v2(db_);
}

QString FileDb::location() const {
  return QStringLiteral("数据库文件“%1”").arg(QFileInfo(path_).absoluteFilePath());
}

// Finalizing every cached statement lets the handle be closed or re-keyed; the next statement of
// each kind is compiled again.
void FileDb::clearCache() {
  for (sqlite3_stmt* st : std::as_const(cache_)) sqlite3_finalize(st);
  cache_.clear();
}

// A process-wide clock started on its first use; its values are only good for measuring
// differences.
qint64 Db::monotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// The engine calls this while another connection holds the lock this statement needs. Returning
// 0 gives up (the statement fails with SQLITE_BUSY); otherwise the engine tries again.
int FileDb::onBusy(void* self, int attempt) {
  auto* db = static_cast<FileDb*>(self);
  const qint64 now = monotonicMs();
  // The first attempt of a wait, or the first one after busyEnded, starts the clock for this wait.
  if (attempt == 0 || db->busySinceMs_ < 0) db->busySinceMs_ = now;
  const qint64 waited = now - db->busySinceMs_;
  // Example: with the 15000 ms default, the engine is told to give up once 15000 ms have passed
  // since the wait began. busySinceMs_ stays set until finish calls busyEnded, which then reports
  // the end of the wait.
  if (waited >= db->busyTimeoutMs_) return 0;
  db->notifyWaiting(static_cast<int>(waited));
  // Short naps first, so a brief lock costs little; longer ones while the other side works.
  const int nap = attempt < 10 ? 2 : 20;
  sqlite3_sleep(static_cast<int>(std::min<qint64>(nap, db->busyTimeoutMs_ - waited)));
  return 1;
}

// Always throws, using the engine's current message and extended code for the connection.
void FileDb::fail(const QString& sql) const {
  throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql, sqlite3_extended_errcode(db_));
}

// Compiling can itself wait for a lock while it reads the schema, so a failure here ends any wait
// first. Text that holds no statement, such as whitespace alone, compiles to a null statement and
// is refused.
sqlite3_stmt* FileDb::compile(const QString& sql) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &st, nullptr) !=
      SQLITE_OK) {
    busyEnded();
    fail(sql);
  }
  if (!st) throw DbError(QStringLiteral("空语句"), sql);
  return st;
}

sqlite3_stmt* FileDb::cached(const QString& sql) {
  // A statement sent from inside the busy watcher would step into the engine while it is already
  // waiting, so it is refused with a busy code instead.
  if (inBusyWatcher_)
    throw DbError(QStringLiteral("数据库正在等待另一个程序写完，不能同时执行别的语句。"), sql,
                  SQLITE_BUSY);
  mySQL_ = sql;
  auto it = cache_.find(sql);
  // A cached statement is reset and its old bindings are cleared, so nothing from its previous run
  // leaks into this one.
  if (it != cache_.end()) {
    sqlite3_reset(*it);
    sqlite3_clear_bindings(*it);
    return *it;
  }
  sqlite3_stmt* st = compile(sql);
  // At 200 cached statements the whole cache is finalized and emptied before the new statement is
  // added.
  if (cache_.size() >= 200) clearCache();
  cache_.insert(sql, st);
  return st;
}

// The number of values must match the number of ?s exactly, and positions are bound from 1 in list
// order.
void FileDb::bind(sqlite3_stmt* st, const QVariantList& params) {
  const int expected = sqlite3_bind_parameter_count(st);
  if (expected != params.size())
    throw DbError(
        QStringLiteral("参数个数不符：需要 %1 个，给出 %2 个").arg(expected).arg(params.size()),
        mySQL_);
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    const int n = i + 1;
    int rc = SQLITE_OK;
    switch (valueKind(v)) {
      case ValueKind::Null:
        rc = sqlite3_bind_null(st, n);
        break;
      case ValueKind::Integer:
        rc = sqlite3_bind_int64(st, n, v.toLongLong());
        break;
      case ValueKind::Real:
        rc = sqlite3_bind_double(st, n, v.toDouble());
        break;
      case ValueKind::Bytes: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, because the QByteArray is destroyed at
        // the end of this case; the text case below binds the same way for the same reason.
        rc = sqlite3_bind_blob(st, n, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      case ValueKind::Text: {
        const QByteArray t = v.toString().toUtf8();
        rc = sqlite3_bind_text(st, n, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) fail(mySQL_);
  }
}

// SQLITE_DONE is the only success. Resetting after each run releases the statement for its next
// use in the cache.
void FileDb::finish(sqlite3_stmt* st, int rc, const QString& sql) {
  busyEnded();
  if (rc != SQLITE_DONE) {
    // Read the engine's message before the reset, which may replace it.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(st);
    throw DbError(msg, sql, code);
  }
  sqlite3_reset(st);
}

// Rows that the statement returns are stepped through and thrown away.
void FileDb::exec(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* st = cached(sql);
  bind(st, params);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  finish(st, rc, sql);
}

namespace {
// Unicode letters, digits and underscore only; an empty part is not an identifier.
bool isIdentifier(QStringView s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

// Statements that join parenthesised joins get unaliased columns named "Table.Column" by the
// engine, and a column whose name also occurs in another joined table "Column:1". The rest of
// the program (and the grid captions) know such a column by its plain name, as for any other
// statement; a suffix stays when the plain name is already taken by another column.
void plainColumnNames(QStringList& names) {
  // Two passes. First, "Stock.Qty" becomes "Qty", while "a.b.c" stays as it is because "b.c" is
  // not an identifier. Second, a ":digits" suffix is dropped only when the plain name is not
  // already taken, ignoring case: "X:1" and "X:2" with no "X" become "X" and "X:2".
  for (QString& name : names) {
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && isIdentifier(QStringView(name).left(dot)) &&
        isIdentifier(QStringView(name).mid(dot + 1)))
      name = name.mid(dot + 1);
  }
  for (QString& name : names) {
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == name.size() - 1) continue;
    bool digits = true;
    for (const QChar c : QStringView(name).mid(colon + 1)) digits = digits && c.isDigit();
    const QString plain = name.left(colon);
    if (digits && !names.contains(plain, Qt::CaseInsensitive)) name = plain;
  }
}
}  // namespace

namespace {
// Each cell takes the storage type the engine reports for it; the default branch is text, read by
// its byte length, so embedded NULs survive.
QVariantList stepped(sqlite3_stmt* st, int n) {
  QVariantList row;
  row.reserve(n);
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER:
        row << QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
        break;
      case SQLITE_FLOAT:
        row << QVariant(sqlite3_column_double(st, i));
        break;
      case SQLITE_NULL:
        row << QVariant();
        break;
      case SQLITE_BLOB:
        row << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                   sqlite3_column_bytes(st, i)));
        break;
      default:
        row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    }
  }
  return row;
}

// Column names are known as soon as the statement is compiled, before the first step.
QStringList columnsOf(sqlite3_stmt* st) {
  QStringList columns;
  const int n = sqlite3_column_count(st);
  columns.reserve(n);
  for (int i = 0; i < n; ++i) columns << QString::fromUtf8(sqlite3_column_name(st, i));
  plainColumnNames(columns);
  return columns;
}
}  // namespace

ResultSet FileDb::query(const QString& sql, const QVariantList& params) {
  sqlite3_stmt* st = cached(sql);
  bind(st, params);
  ResultSet rs;
  rs.columns = columnsOf(st);
  const int n = static_cast<int>(rs.columns.size());
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) rs.rows.push_back(stepped(st, n));
  finish(st, rc, sql);
  return rs;
}

// Example: with batchRows 10 and 20 rows, two full batches are handed over and the final batch is
// empty, so it is not handed again. With no rows at all, nothing was handed yet, so one empty
// batch carries the column names.
void FileDb::stream(const QString& sql, const QVariantList& params, int batchRows,
                    const std::function<bool(ResultSet& batch)>& take) {
  sqlite3_stmt* st = cached(sql);
  bind(st, params);
  ResultSet batch;
  batch.columns = columnsOf(st);
  const int n = static_cast<int>(batch.columns.size());
  bool handed = false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    batch.rows.push_back(stepped(st, n));
    if (static_cast<int>(batch.rows.size()) >= batchRows) {
      handed = true;
      if (!take(batch)) {
        // Stopping early resets the statement so that it can be reused from the cache.
        sqlite3_reset(st);
        return;
      }
      batch.rows.clear();
    }
  }
  finish(st, rc, sql);
  if (!batch.rows.empty() || !handed) take(batch);
}

namespace {
// The row the statement stands on, read straight from the engine.
class FileRow final : public RowView {
 public:
  FileRow(sqlite3_stmt* st, QStringList columns) : RowView(std::move(columns)), st_(st) {}
  // An integer read goes straight to the engine; other storage types go through fieldInt, so the
  // text "12.7" reads 12 and a float is rounded.
  bool isNull(int column) const override { return sqlite3_column_type(st_, column) == SQLITE_NULL; }
  qint64 integer(int column) const override {
    return sqlite3_column_type(st_, column) == SQLITE_INTEGER ? sqlite3_column_int64(st_, column)
                                                              : fieldInt(value(column));
  }
  // Floats, integers and NULL (which reads 0.0) are converted by the engine; text goes through
  // fieldFloat, so it is trimmed first.
  double real(int column) const override {
    const int type = sqlite3_column_type(st_, column);
    return type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL
               ? sqlite3_column_double(st_, column)
               : fieldFloat(value(column));
  }
  // Non-text cells go through fieldText, so a stored float 12.0 reads "12" here just as it does in
  // a ResultSet.
  QString text(int column) const override {
    if (sqlite3_column_type(st_, column) != SQLITE_TEXT) return fieldText(value(column));
    const QByteArrayView b = utf8(column);
    return QString::fromUtf8(b.data(), b.size());
  }
  // The pointer belongs to the engine and is valid only until the statement steps again.
  QByteArrayView utf8(int column) const override {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return {text, sqlite3_column_bytes(st_, column)};
  }

 private:
  // Anything rarer read as a query reads it.
  QVariant value(int column) const { return stepped(st_, column + 1).at(column); }
  // The statement belongs to the cache and to the eachRow call that is running; the view never
  // resets or finalizes it.
  sqlite3_stmt* st_;
};
}  // namespace

// One FileRow serves every row, because it reads whatever row the statement stands on at each
// call.
void FileDb::eachRow(const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView& row)>& take) {
  sqlite3_stmt* st = cached(sql);
  bind(st, params);
  const FileRow row(st, columnsOf(st));
  int rc;
  try {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) take(row);
  } catch (...) {
    // A callback that throws leaves the statement stopped in mid-read; resetting it ends that read
    // before the exception goes on.
    sqlite3_reset(st);
    throw;
  }
  finish(st, rc, sql);
}

// A statement of its own, outside the cache: its caller holds it for as long as it runs it.
class FileStatement final : public PreparedStatement {
 public:
  // Owns a statement compiled outside the cache, so clearCache never finalizes it.
  FileStatement(FileDb& db, sqlite3_stmt* st, QString sql)
      : PreparedStatement(std::move(sql)), db_(db), st_(st) {}
  ~FileStatement() override { sqlite3_finalize(st_); }
  // Copying would finalize the same statement twice.
  FileStatement(const FileStatement&) = delete;
  FileStatement& operator=(const FileStatement&) = delete;

  // Bindings go straight to the engine at the given position; a failure throws through fail with
  // this statement's text.
  void bind(int position, qint64 value) override {
    bound(sqlite3_bind_int64(st_, position, value));
  }
  void bind(int position, double value) override {
    bound(sqlite3_bind_double(st_, position, value));
  }
  void bind(int position, const QString& value) override {
    const QByteArray text = value.toUtf8();
    bound(sqlite3_bind_text(st_, position, text.constData(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
  }
  void bindNull(int position) override { bound(sqlite3_bind_null(st_, position)); }

  // The reset in finish keeps the bindings, so the next run reuses every value that was not bound
  // again.
  void exec() override {
    start();
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
    }
    db_.finish(st_, rc, sql());
  }

  ResultSet query() override {
    start();
    ResultSet rs;
    rs.columns = columnsOf(st_);
    const int n = static_cast<int>(rs.columns.size());
    int rc;
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) rs.rows.push_back(stepped(st_, n));
    db_.finish(st_, rc, sql());
    return rs;
  }

 private:
  void bound(int rc) {
    if (rc != SQLITE_OK) db_.fail(sql());
  }
  // Applies the same refusal as cached for a run from inside the busy watcher, and records the
  // text for error reports.
  void start() {
    if (db_.inBusyWatcher_)
      throw DbError(QStringLiteral("数据库正在等待另一个程序写完，不能同时执行别的语句。"), sql(),
                    SQLITE_BUSY);
    db_.mySQL_ = sql();
  }

  FileDb& db_;
  sqlite3_stmt* st_;
};

// Bad text throws from compile before any FileStatement exists.
std::unique_ptr<PreparedStatement> FileDb::prepare(const QString& sql) {
  sqlite3_stmt* st = compile(sql);
  return std::make_unique<FileStatement>(*this, st, sql);
}

void FileDb::interrupt() { sqlite3_interrupt(db_); }

// Opened with the default MustExist mode and the current key. A negative cache_size is counted in
// KiB, so -32768 means 32 MB.
std::unique_ptr<Db> FileDb::connectAgain() const {
  std::unique_ptr<FileDb> again = FileDb::open(path_, key_);
  // Such a connection reads whole lists: a page cache of 32 MB (2 MB by default) keeps the
  // pages it decrypted instead of decrypting them again for every storage or month it reads.
  again->exec(QStringLiteral("PRAGMA cache_size = -32768"));
  return again;
}

qint64 FileDb::lastInsertId() { return sqlite3_last_insert_rowid(db_); }
int FileDb::changes() const { return sqlite3_changes(db_); }
// The engine is in autocommit mode outside a transaction, so 0 means a transaction is open.
bool FileDb::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

QStringList FileDb::tableNames() {
  QStringList names;
  // The ESCAPE makes the underscore literal, so only the engine's own sqlite_ tables are left out,
  // not tables such as "sqliteX".
  const ResultSet rs =
      query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                           "'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY name"));
  for (const auto& r : rs.rows) names << r.front().toString();
  return names;
}

QStringList FileDb::indexNames() {
  QStringList names;
  const ResultSet rs = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
  for (const auto& r : rs.rows) names << r.front().toString();
  return names;
}

QStringList FileDb::columnNames(const QString& table) {
  // PRAGMA arguments cannot be bound: quote the name as an identifier instead.
  QString quoted = table;
  // Doubling each quote keeps the name a single identifier: a"b becomes "a""b". An unknown table
  // gives no rows and so an empty list.
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  QStringList names;
  const ResultSet rs = query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
  const int c = rs.column(QStringLiteral("name"));
  for (const auto& r : rs.rows) names << r.at(c).toString();
  return names;
}

QString FileDb::cipherVersion() {
  const ResultSet rs = query(QStringLiteral("PRAGMA cipher_version"));
  return rs.empty() ? QString() : fieldText(rs.rows.front().front());
}

void FileDb::rekey(const QByteArray& newKey) {
  // Cached statements are finalized before the re-key; key_ changes only when the re-key
  // succeeded, so later reopen and connectAgain calls use the key the file now has.
  dropSpareReader(*this);
  clearCache();
  if (sqlite3_rekey(db_, newKey.constData(), static_cast<int>(newKey.size())) != SQLITE_OK)
    fail(QStringLiteral("PRAGMA rekey"));
  key_ = newKey;
}

void FileDb::backupTo(const QString& target, const QByteArray& key) {
  // The destination is keyed before the copy: an unkeyed destination would receive plain text.
  const QString attach = QStringLiteral("ATTACH DATABASE ? AS backup KEY ?");
  // The key is bound as text in the ATTACH statement. The backup is detached on both the failure
  // path and the success path.
  exec(attach, {target, QString::fromUtf8(key)});
  try {
    exec(QStringLiteral("SELECT sqlcipher_export('backup')"));
  } catch (...) {
    exec(QStringLiteral("DETACH DATABASE backup"));
    throw;
  }
  exec(QStringLiteral("DETACH DATABASE backup"));
}

namespace {

// QFile::encodeName gives the file system's own byte form of the name, so non-ASCII paths reach
// std::filesystem as the system expects them.
std::filesystem::path fsPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Renames over an existing file in one step (the file system's rename); empty when it worked.
QString renameOver(const QString& from, const QString& to) {
  // std::filesystem::rename replaces an existing target file rather than failing on it; the
  // error_code form reports failure without throwing.
  std::error_code ec;
  std::filesystem::rename(fsPath(from), fsPath(to), ec);
  return ec ? QString::fromLocal8Bit(ec.message().c_str()) : QString();
}

}  // namespace

// The handle is taken from a fresh connection, and its db_ is cleared so that its destructor
// leaves the handle open. The busy handler must be pointed at this object, because the fresh
// connection it was registered with is about to be destroyed.
void FileDb::reopen() {
  std::unique_ptr<FileDb> fresh = FileDb::open(path_, key_);
  db_ = fresh->db_;
  fresh->db_ = nullptr;
  sqlite3_busy_handler(db_, &FileDb::onBusy, this);
}

// Refused while any Transaction object is alive or the engine is inside a transaction, since
// closing the handle would end it.
void FileDb::replaceFile(const QString& replacement) {
  if (depth_ > 0 || inTransaction())
    throw Error(QStringLiteral("数据库正在保存数据，请稍后再试。"));
  const QString old = path_ + QStringLiteral(".old");
  QFile::remove(old);  // left by a run that stopped half-way; the live file is what counts
  dropSpareReader(*this);
  // sqlite3_close fails while statements are still unfinalized, so the cache is cleared first.
  clearCache();
  if (sqlite3_close(db_) != SQLITE_OK)
    throw Error(
        QStringLiteral("无法关闭当前数据库：%1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
  db_ = nullptr;
  // The steps undo in reverse. If the live file cannot move aside, the same file is reopened. If
  // the replacement cannot move in, the old file goes back first.
  if (const QString why = renameOver(path_, old); !why.isEmpty()) {
    reopen();
    throw Error(QStringLiteral("无法把当前数据库文件改名为“%1”：%2").arg(old, why));
  }
  if (const QString why = renameOver(replacement, path_); !why.isEmpty()) {
    renameOver(old, path_);
    reopen();
    throw Error(QStringLiteral("无法把“%1”放到当前数据库的位置：%2").arg(replacement, why));
  }
  try {
    reopen();
  } catch (const std::exception& e) {
    // The replacement did not open, so it returns to its own name and the old file goes back
    // before the connection is reopened.
    renameOver(path_, replacement);
    renameOver(old, path_);
    reopen();
    throw Error(QStringLiteral("新的数据库文件打不开：%1").arg(QString::fromUtf8(e.what())));
  }
  QFile::remove(old);
}

// IMMEDIATE takes the write lock at BEGIN, so counting rows and then inserting cannot interleave
// with another connection's writes.
void FileDb::beginTransaction() { exec(QStringLiteral("BEGIN IMMEDIATE")); }

void FileDb::rollbackQuietly(const QByteArray& sql) noexcept {
  // sqlite3_exec runs every statement in the text and its result is ignored, so a failed rollback
  // stays silent.
  sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
}

// Example: the outermost Transaction has level 0 and sends BEGIN, an inner one has level 1 and
// creates sp1, and the next one creates sp2. depth_ grows only after that statement has succeeded.
Transaction::Transaction(Db& db) : db_(db), level_(db.depth_) {
  if (level_ == 0)
    db_.beginTransaction();
  else
    db_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
  ++db_.depth_;
}

Transaction::~Transaction() {
  if (done_) return;
  // ROLLBACK TO leaves the savepoint open, so RELEASE follows it to take the savepoint off the
  // stack.
  --db_.depth_;
  // Rolling back must not throw while an exception unwinds the stack.
  const QByteArray sql =
      level_ == 0 ? QByteArray("ROLLBACK")
                  : QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level_).toUtf8();
  db_.rollbackQuietly(sql);
  if (level_ == 0) db_.transactionEnded();
}

void Transaction::commit() {
  if (done_) return;
  if (level_ == 0) {
    // A commit that fails leaves done_ unset: the destructor rolls back what is left.
    db_.exec(QStringLiteral("COMMIT"));
    db_.transactionEnded();
  } else {
    // Releasing a savepoint merges its writes into the enclosing transaction; they are only kept
    // once the outermost level commits.
    db_.exec(QStringLiteral("RELEASE sp%1").arg(level_));
  }
  done_ = true;
  --db_.depth_;
}

}  // namespace rx
