#include "data/ServerDb.h"

#include <libpq-fe.h>

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

#include "data/Schema.h"

#ifndef _WIN32
#include <poll.h>
#include <sys/socket.h>
#endif

namespace rx {

namespace {

// The first word of a statement, upper case.
QString firstWord(const QString& sql) {
  int i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  int j = i;
  while (j < sql.size() && sql[j].isLetter()) ++j;
  return sql.mid(i, j - i).toUpper();
}

// Statements the server will not prepare: they go as they are, without parameters.
bool isUtility(const QString& sql) {
  static const QSet<QString> words = {
      QStringLiteral("BEGIN"),     QStringLiteral("COMMIT"),     QStringLiteral("ROLLBACK"),
      QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),    QStringLiteral("CREATE"),
      QStringLiteral("ALTER"),     QStringLiteral("DROP"),       QStringLiteral("SET"),
      QStringLiteral("LOCK"),      QStringLiteral("DEALLOCATE"), QStringLiteral("TRUNCATE"),
      QStringLiteral("COPY")};
  return words.contains(firstWord(sql));
}

struct Translated {
  QByteArray text;
  int parameters = 0;
  QHash<QString, QString> spelling;  // lower-case identifier → as the statement writes it
};

// ? → $1, $2 … outside quoted text, quoted names and comments; and the statement's own spelling
// of every unquoted identifier, to give result columns back the names the file gives them.
Translated translate(const QString& sql) {
  Translated t;
  QString out;
  out.reserve(sql.size() + 16);
  const int n = sql.size();
  for (int i = 0; i < n;) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += sql.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      int j = sql.indexOf(QLatin1Char('\n'), i);
      if (j < 0) j = n;
      out += sql.mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('?')) {
      out += QLatin1Char('$') + QString::number(++t.parameters);
      ++i;
    } else if (c.isLetter() || c == QLatin1Char('_')) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
      const QString word = sql.mid(i, j - i);
      const QString lower = word.toLower();
      if (lower != word && !t.spelling.contains(lower)) t.spelling.insert(lower, word);
      out += word;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  t.text = out.toUtf8();
  return t;
}

bool isIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(s).hasMatch();
}

QByteArray doubleText(double d) {
  if (std::isnan(d)) return QByteArrayLiteral("NaN");
  if (std::isinf(d)) return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
  return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);  // exact, and short
}

QByteArray parameterText(const QVariant& v, bool* isNull) {
  const ValueKind kind = valueKind(v);
  *isNull = kind == ValueKind::Null;
  switch (kind) {
    case ValueKind::Null:
      return {};
    case ValueKind::Integer:  // a bool as 1 or 0
      return QByteArray::number(v.toLongLong());
    case ValueKind::Real:
      return doubleText(v.toDouble());
    case ValueKind::Bytes:
      return v.toByteArray();
    case ValueKind::Text:
      break;
  }
  return v.toString().toUtf8();
}

// One value of a result, typed as the file would give it: whole numbers as integers, other
// numbers as doubles, everything else as text.
QVariant fieldValue(const PGresult* r, int row, int col) {
  if (PQgetisnull(r, row, col)) return {};
  const char* text = PQgetvalue(r, row, col);
  const int length = PQgetlength(r, row, col);
  switch (PQftype(r, col)) {
    case 20:  // int8
    case 21:  // int2
    case 23:  // int4
    case 26:  // oid
      return QVariant(static_cast<qlonglong>(QByteArray(text, length).toLongLong()));
    case 700:   // float4
    case 701:   // float8
    case 1700:  // numeric
      return QVariant(QByteArray(text, length).toDouble());
    case 16:  // bool
      return QVariant(static_cast<qlonglong>(text[0] == 't' ? 1 : 0));
    default:
      return QVariant(QString::fromUtf8(text, length));
  }
}

QString serverMessage(const PGresult* r, const pg_conn* conn) {
  const char* m = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  QString text = QString::fromUtf8(m ? m : PQerrorMessage(conn)).trimmed();
  if (r) {
    if (const char* d = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
      text += QStringLiteral("\n") + QString::fromUtf8(d).trimmed();
  }
  return text;
}

struct ResultGuard {
  PGresult* r;
  ~ResultGuard() { PQclear(r); }
};

// Why the server refused the connection, with what the administrator can do about it. The two
// refusals a new installation meets first get their own help: a server that wants a password
// none was given for, and a login over the local socket that the server accepts only from the
// system account of the same name (peer authentication; the server may say so in English or in
// Chinese).
QString refusedConnection(const QString& why, bool needsPassword, const QString& user) {
  if (needsPassword)
    return QStringLiteral(
               "无法连接数据库服务器：服务器要求数据库用户“%1”的密码，但没有给出密码。\n"
               "密码可以用两种方法给出：写在设置文件 rongxi.ini 的 [database] 中（password=密码），"
               "这个文件须只有其主人能读写（chmod 600）；或者写在这个系统用户的数据库密码文件 "
               "~/.pgpass 中（一行：服务器:端口:数据库:用户:密码，同样 chmod 600）。")
        .arg(user);
  if (why.contains(QLatin1String("Peer authentication failed"), Qt::CaseInsensitive) ||
      why.contains(QStringLiteral("对等认证失败")))
    return QStringLiteral(
               "无法连接数据库服务器：服务器在本机的套接字上只接受与数据库用户“%1”同名的系统用户"
               "（peer 认证），当前的系统用户被拒绝了。\n"
               "请在设置文件 rongxi.ini 的 [database] 中写 host=127.0.0.1，经网络连接并用密码登录；"
               "或者请管理员在服务器的 pg_ident.conf 中把这个系统用户映射到数据库用户“%1”。")
        .arg(user);
  return QStringLiteral(
             "无法连接数据库服务器：%1\n请检查设置文件中 [database] 的服务器、端口、"
             "数据库名和用户，以及服务器是否已经启动。")
      .arg(why);
}

}  // namespace

std::unique_ptr<ServerDb> ServerDb::connect(const ServerSettings& s) {
  std::vector<QByteArray> keys;
  std::vector<QByteArray> values;
  const auto add = [&](const char* key, const QByteArray& value) {
    if (value.isEmpty()) return;
    keys.emplace_back(key);
    values.push_back(value);
  };
  add("service", s.service.toUtf8());
  add("host", s.host.toUtf8());
  add("port", s.port.toUtf8());
  add("dbname", s.name.toUtf8());
  add("user", s.user.toUtf8());
  add("password", s.password);
  add("client_encoding", "UTF8");
  add("fallback_application_name", "rongxi");
  add("connect_timeout", "10");
  // A server host that is switched off or cut from the network is noticed within about 25 s of
  // silence on a TCP connection, and unacknowledged data gives up after 20 s (a Unix socket
  // needs neither).
  add("keepalives", "1");
  add("keepalives_idle", "10");
  add("keepalives_interval", "5");
  add("keepalives_count", "3");
  add("tcp_user_timeout", "20000");
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(values[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (!conn) throw DbOpenError(QStringLiteral("无法连接数据库服务器：内存不足。"));
  if (PQstatus(conn) != CONNECTION_OK) {
    const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const bool needsPassword = PQconnectionNeedsPassword(conn) != 0;
    const QString user = QString::fromUtf8(PQuser(conn));
    PQfinish(conn);
    throw DbOpenError(refusedConnection(why, needsPassword, user));
  }
  const QString where = QStringLiteral("服务器上的数据库“%1”（%2:%3）")
                            .arg(QString::fromUtf8(PQdb(conn)), QString::fromUtf8(PQhost(conn)),
                                 QString::fromUtf8(PQport(conn)));
  std::unique_ptr<ServerDb> db(new ServerDb(conn, where, s));
  try {
    db->setUpSession();
  } catch (const DbError& e) {
    throw DbOpenError(QStringLiteral("无法使用%1：%2").arg(where, e.message()));
  }
  return db;
}

ServerDb::ServerDb(pg_conn* conn, QString location, const ServerSettings& settings)
    : conn_(conn),
      location_(std::move(location)),
      settings_(settings),
      responseTimeoutMs_(std::max(0, settings.responseTimeoutSeconds) * 1000),
      idleInTransactionMs_(std::max(0, settings.idleInTransactionMs)) {
  // Another clerk's save holds its locks for a fraction of a second; a wait of seconds means
  // something is stuck, and the clerk hears so rather than waiting on.
  busyTimeoutMs_ = 8000;
  // The server's notices ("already exists, skipping") are no news for a clerk.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

ServerDb::~ServerDb() { PQfinish(conn_); }

void ServerDb::setUpSession() {
  setBusyTimeout(busyTimeoutMs_);
  // The server ends a statement that runs longer than the program waits for an answer, so a
  // responsive server answers before the program gives up on it; and it ends a session idle
  // inside a transaction, so that a program stopped mid-save does not hold its locks (the
  // numbering of a document kind, the stock of its articles) for everybody else.
  exec(QStringLiteral("SET client_min_messages = warning; SET statement_timeout = %1; "
                      "SET idle_in_transaction_session_timeout = %2")
           .arg(responseTimeoutMs_)
           .arg(idleInTransactionMs_));
}

void ServerDb::setBusyTimeout(int milliseconds) {
  Db::setBusyTimeout(milliseconds);
  // A lock wait longer than this ends the statement with SQLSTATE 55P03 (busy).
  exec(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, milliseconds)));
}

QString ServerDb::location() const { return location_; }

QStringList ServerDb::helperStatements() {
  return {
      // Text columns whose = and LIKE ignore case, as the file's NOCASE text.
      QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
      // "ORDER BY … COLLATE pinyin": Chinese text in pinyin order, as on the file (Pinyin.h).
      QStringLiteral("CREATE COLLATION IF NOT EXISTS pinyin (provider = icu, locale = "
                     "'zh-u-co-pinyin')"),
      // The file rounds floating-point numbers to n decimals; the server only rounds numerics.
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
          "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
          "'SELECT round($1::numeric, $2)::double precision'"),
      // The file's julianday(text) of a yyyy-mm-dd date (noon-based Julian day minus a half),
      // NULL for text that is no such date. Differences give whole days.
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION julianday(text) RETURNS double precision "
          "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ "
          "SELECT CASE WHEN $1 ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN "
          "(WITH p(y, m, d) AS (SELECT substr($1,1,4)::int, substr($1,6,2)::int, "
          "substr($1,9,2)::int), q(a) AS (SELECT (14 - m) / 12 FROM p) "
          "SELECT (d + (153 * (m + 12 * a - 3) + 2) / 5 + 365 * (y + 4800 - a) "
          "+ (y + 4800 - a) / 4 - (y + 4800 - a) / 100 + (y + 4800 - a) / 400 - 32045)::float8 "
          "- 0.5 FROM p, q) END $f$"),
  };
}

// Neither message shows the statement or libpq's English: the clerk can do nothing with them.
void ServerDb::failConnection(const QString&) const {
  throw DbError(QStringLiteral("与数据库服务器的连接断开了，这次的操作没有完成。\n"
                               "请检查网络和数据库服务器是否正常，然后再试一次。"),
                QString(), QByteArray("08006"));
}

void ServerDb::failSilentServer(const QString&) const {
  throw DbError(QStringLiteral("服务器无响应：数据库服务器 %1 秒内没有回答，这次的操作已撤销，"
                               "没有保存任何内容。\n请检查网络和数据库服务器，稍后再试一次。")
                    .arg(responseTimeoutMs_ / 1000.0),
                QString(), QByteArray("57014"));
}

void ServerDb::abandonConnection() noexcept {
  abandoned_ = true;
#ifndef _WIN32
  if (PQsocket(conn_) >= 0) ::shutdown(PQsocket(conn_), SHUT_RDWR);
#endif
}

bool ServerDb::broken() const { return abandoned_ || PQstatus(conn_) != CONNECTION_OK; }

void ServerDb::reconnectIfBroken() {
  if (!broken()) return;
  if (depth_ > 0) failConnection(mySQL_);
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) failConnection(mySQL_);
  abandoned_ = false;
  cache_.clear();
  setUpSession();
}

PGresult* ServerDb::awaitResult(const QString& sql, bool mayWaitForLock) {
  const qint64 start = monotonicMs();
  // A lock wait ends at the lock timeout, and a statement at the server's statement timeout
  // (the response time): a server still silent a little after either is not answering at all
  // (its host stopped, the network cut), and no wait would end on its own.
  constexpr qint64 kMargin = 2000;
  const qint64 giveUpAfter = responseTimeoutMs_ > 0 ? responseTimeoutMs_ + kMargin : -1;
  const qint64 noAnswerAfter = busyTimeoutMs_ + kMargin / 4;
#ifndef _WIN32
  while (PQisBusy(conn_)) {
    pollfd p{PQsocket(conn_), POLLIN, 0};
    ::poll(&p, 1, 50);
    if (PQconsumeInput(conn_) == 0) break;
    // A write, or anything inside a command's transaction, that takes long waits for another
    // program's lock; a long list query is only long, until it outlasts any lock wait.
    const qint64 waited = monotonicMs() - start;
    if (giveUpAfter >= 0 && waited >= giveUpAfter) {
      abandonConnection();
      busyEnded();
      failSilentServer(sql);
    }
    const bool noAnswer = waited >= noAnswerAfter;
    if ((mayWaitForLock && waited >= 100) || noAnswer) {
      if (busySinceMs_ < 0) busySinceMs_ = start;
      notifyWaiting(static_cast<int>(waited), noAnswer);
    }
  }
#endif
  const auto ok = [](const PGresult* r) {
    const ExecStatusType st = PQresultStatus(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_COPY_IN;
  };
  // Of several results (a text of several statements) keep the first failure, else the last.
  PGresult* result = nullptr;
  while (PGresult* r = PQgetResult(conn_)) {
    if (result && !ok(result)) {
      PQclear(r);
      continue;
    }
    PQclear(result);
    result = r;
    if (PQresultStatus(r) == PGRES_COPY_IN) break;
  }
  busyEnded();
  if (!result) failConnection(sql);
  if (!ok(result)) {
    const QString message = serverMessage(result, conn_);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const QByteArray sqlState(state ? state : "");
    PQclear(result);
    if (PQstatus(conn_) != CONNECTION_OK) failConnection(sql);
    if (sqlState == "57014") failSilentServer(sql);  // the server's own statement timeout
    throw DbError(message, sql, sqlState);
  }
  if (PQresultStatus(result) == PGRES_COMMAND_OK)
    changes_ = QByteArray(PQcmdTuples(result)).toInt();
  return result;
}

ServerDb::Prepared& ServerDb::prepared(const QString& sql, int given) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) return *it;
  const Translated t = translate(sql);
  if (given >= 0 && t.parameters != given)
    throw DbError(
        QStringLiteral("参数个数不符：需要 %1 个，给出 %2 个").arg(t.parameters).arg(given), sql);
  // A statement prepared inside a transaction that then fails is still prepared, but one that
  // fails to prepare aborts the transaction: the error reaches the caller either way.
  if (cache_.size() >= 500 && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
    cache_.clear();
  }
  Prepared p;
  p.name = "rx" + QByteArray::number(++nextStatement_);
  p.parameters = t.parameters;
  if (!PQsendPrepare(conn_, p.name.constData(), t.text.constData(), t.parameters, nullptr))
    failConnection(sql);
  PQclear(awaitResult(sql, false));
  // Column names as the statement writes them; a name the statement does not spell (an alias
  // in quotes, a computed column) stays as the server gives it.
  if (!PQsendDescribePrepared(conn_, p.name.constData())) failConnection(sql);
  PGresult* d = awaitResult(sql, false);
  ResultGuard g{d};
  for (int i = 0; i < PQnfields(d); ++i) {
    QString name = QString::fromUtf8(PQfname(d, i));
    if (const auto s = t.spelling.constFind(name); s != t.spelling.constEnd()) name = *s;
    p.columns << name;
  }
  p.columnsKnown = true;
  return *cache_.insert(sql, p);
}

PGresult* ServerDb::runUtility(const QString& sql, bool mayWaitForLock) {
  if (!PQsendQuery(conn_, sql.toUtf8().constData())) failConnection(sql);
  return awaitResult(sql, mayWaitForLock);
}

ServerDb::Values ServerDb::valuesOf(const QVariantList& params) {
  Values values(static_cast<size_t>(params.size()));
  for (int i = 0; i < params.size(); ++i) {
    bool isNull = false;
    QByteArray text = parameterText(params[i], &isNull);
    if (!isNull) values[static_cast<size_t>(i)] = std::move(text);
  }
  return values;
}

PGresult* ServerDb::run(const QString& sql, const Values& params, bool write) {
  if (inBusyWatcher_)
    throw DbError(QStringLiteral("数据库正在等待另一个程序写完，不能同时执行别的语句。"), sql,
                  QByteArray("55P03"));
  mySQL_ = sql;
  reconnectIfBroken();
  // A connection the server dropped while the program stood idle (the server restarted) shows
  // only when it is next used. A read between commands, or the BEGIN of one, has done nothing
  // yet: it runs once more on a new connection. Anything else has the clerk try again.
  const bool mayRunAgain = depth_ == 0 && (!write || firstWord(sql) == QLatin1String("BEGIN"));
  try {
    return runOnce(sql, params, write);
  } catch (const DbError& e) {
    if (!mayRunAgain || !e.isConnectionLost()) throw;
  }
  reconnectIfBroken();
  return runOnce(sql, params, write);
}

const ServerDb::Prepared& ServerDb::sendPrepared(const QString& sql, const Values& params) {
  const Prepared& p = prepared(sql, static_cast<int>(params.size()));
  std::vector<const char*> values(params.size());
  for (size_t i = 0; i < params.size(); ++i)
    values[i] = params[i] ? params[i]->constData() : nullptr;
  if (!PQsendQueryPrepared(conn_, p.name.constData(), static_cast<int>(params.size()),
                           values.data(), nullptr, nullptr, 0))
    failConnection(sql);
  return p;
}

PGresult* ServerDb::runOnce(const QString& sql, const Values& params, bool write) {
  const bool mayWaitForLock = write || depth_ > 0;
  if (params.empty() && isUtility(sql)) return runUtility(sql, mayWaitForLock);
  sendPrepared(sql, params);
  return awaitResult(sql, mayWaitForLock);
}

void ServerDb::exec(const QString& sql, const QVariantList& params) {
  PQclear(run(sql, valuesOf(params), true));
}

ResultSet ServerDb::query(const QString& sql, const QVariantList& params) {
  return resultOf(sql, run(sql, valuesOf(params), false));
}

ResultSet ServerDb::resultOf(const QString& sql, pg_result* r) const {
  ResultGuard g{r};
  ResultSet rs;
  const int n = PQnfields(r);
  const auto it = cache_.constFind(sql);
  if (it != cache_.constEnd() && it->columns.size() == n) {
    rs.columns = it->columns;
  } else {
    for (int i = 0; i < n; ++i) rs.columns << QString::fromUtf8(PQfname(r, i));
  }
  const int rows = PQntuples(r);
  rs.rows.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    QVariantList values;
    values.reserve(n);
    for (int c = 0; c < n; ++c) values << fieldValue(r, row, c);
    rs.rows.push_back(std::move(values));
  }
  return rs;
}

void ServerDb::stream(const QString& sql, const QVariantList& params, int batchRows,
                      const std::function<bool(ResultSet& batch)>& take) {
  // Inside a transaction the rows are read as every other statement's, with its waits watched.
  if (depth_ > 0 || inBusyWatcher_) {
    Db::stream(sql, params, batchRows, take);
    return;
  }
  mySQL_ = sql;
  reconnectIfBroken();
  const Prepared& p = sendPrepared(sql, valuesOf(params));
  PQsetSingleRowMode(conn_);
  {
    const std::lock_guard<std::mutex> hold(cancelMutex_);
    cancel_ = PQgetCancel(conn_);
  }
  const auto cancelNow = [this] {
    const std::lock_guard<std::mutex> hold(cancelMutex_);
    char why[256];
    if (cancel_) PQcancel(cancel_, why, sizeof why);
  };
  ResultSet batch;
  batch.columns = p.columns;
  bool handed = false, stopped = false;
  QString error;
  QByteArray state;
  // Every result of the statement is read to the end, whatever happens, so that the connection
  // is ready for the next one.
  std::exception_ptr thrown;
  while (PGresult* r = PQgetResult(conn_)) {
    ResultGuard g{r};
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE) {
      if (stopped) continue;
      QVariantList row;
      row.reserve(PQnfields(r));
      for (int c = 0; c < PQnfields(r); ++c) row << fieldValue(r, 0, c);
      batch.rows.push_back(std::move(row));
      if (static_cast<int>(batch.rows.size()) < batchRows) continue;
      handed = true;
      try {
        stopped = !take(batch);
      } catch (...) {
        thrown = std::current_exception();
        stopped = true;
      }
      if (stopped) cancelNow();
      batch.rows.clear();
    } else if (status != PGRES_TUPLES_OK && error.isEmpty()) {
      error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
      state = QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    }
  }
  {
    const std::lock_guard<std::mutex> hold(cancelMutex_);
    PQfreeCancel(cancel_);
    cancel_ = nullptr;
  }
  if (thrown) std::rethrow_exception(thrown);
  if (stopped) return;
  if (!error.isEmpty()) throw DbError(error, sql, state);
  if (!batch.rows.empty() || !handed) take(batch);
}

// The values kept as the text the server is sent, converted once when bound.
class ServerStatement final : public PreparedStatement {
 public:
  ServerStatement(ServerDb& db, QString sql, int parameters)
      : PreparedStatement(std::move(sql)), db_(db), values_(static_cast<size_t>(parameters)) {}
  void bind(int position, qint64 value) override { at(position) = QByteArray::number(value); }
  void bind(int position, double value) override { at(position) = doubleText(value); }
  void bind(int position, const QString& value) override { at(position) = value.toUtf8(); }
  void bindNull(int position) override { at(position).reset(); }
  void exec() override { PQclear(db_.run(sql(), values_, true)); }
  ResultSet query() override { return db_.resultOf(sql(), db_.run(sql(), values_, false)); }

 private:
  std::optional<QByteArray>& at(int position) {
    if (position < 1 || position > static_cast<int>(values_.size()))
      throw DbError(QStringLiteral("参数位置 %1 超出范围：语句有 %2 个参数")
                        .arg(position)
                        .arg(values_.size()),
                    sql());
    return values_[static_cast<size_t>(position - 1)];
  }
  ServerDb& db_;
  ServerDb::Values values_;
};

std::unique_ptr<PreparedStatement> ServerDb::prepare(const QString& sql) {
  if (inBusyWatcher_)
    throw DbError(QStringLiteral("数据库正在等待另一个程序写完，不能同时执行别的语句。"), sql,
                  QByteArray("55P03"));
  mySQL_ = sql;
  reconnectIfBroken();
  // Prepared on the server now, so a text it refuses fails here, as on the file.
  const int parameters = prepared(sql, -1).parameters;
  return std::make_unique<ServerStatement>(*this, sql, parameters);
}

void ServerDb::interrupt() {
  const std::lock_guard<std::mutex> hold(cancelMutex_);
  char why[256];
  if (cancel_) PQcancel(cancel_, why, sizeof why);
}

std::unique_ptr<Db> ServerDb::connectAgain() const { return connect(settings_); }

qint64 ServerDb::lastInsertId() { return scalar(QStringLiteral("SELECT lastval()")).toLongLong(); }

bool ServerDb::inTransaction() const {
  const PGTransactionStatusType st = PQtransactionStatus(conn_);
  return !abandoned_ && st != PQTRANS_IDLE && st != PQTRANS_UNKNOWN;
}

namespace {
QString declaredTable(const QString& name) {
  const schema::Table* t = schema::findTable(name);
  return t ? t->name : name;
}
}  // namespace

QStringList ServerDb::tableNames() {
  QStringList names;
  const ResultSet rs = query(QStringLiteral(
      "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
      "AND table_type = 'BASE TABLE' ORDER BY table_name"));
  for (const auto& r : rs.rows) names << declaredTable(r.front().toString());
  return names;
}

QStringList ServerDb::columnNames(const QString& table) {
  QStringList names;
  const ResultSet rs = query(
      QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                     "current_schema() AND table_name = lower(?) ORDER BY ordinal_position"),
      {table});
  const schema::Table* t = schema::findTable(table);
  for (const auto& r : rs.rows) {
    const QString name = r.front().toString();
    const schema::Column* c = t ? t->find(name) : nullptr;
    names << (c ? c->name : name);
  }
  return names;
}

QStringList ServerDb::indexNames() {
  QStringList names;
  const ResultSet rs = query(QStringLiteral(
      "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname"));
  for (const auto& r : rs.rows) names << r.front().toString();
  return names;
}

void ServerDb::lockName(const QString& name) {
  const QString key = name.toLower();
  if (heldNames_.contains(key)) return;
  exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)))"), {key});
  heldNames_.insert(key);
}

void ServerDb::lockStock(std::vector<std::pair<qint64, qint64>> storageArticle) {
  std::sort(storageArticle.begin(), storageArticle.end());
  storageArticle.erase(std::unique(storageArticle.begin(), storageArticle.end()),
                       storageArticle.end());
  QStringList storages, articles;
  for (const auto& [s, a] : storageArticle) {
    if (heldStock_.contains({s, a})) continue;
    storages << QString::number(s);
    articles << QString::number(a);
  }
  if (storages.isEmpty()) return;
  // The articles first, each once and in their order (keys below every storage's: storage -1),
  // sharing the lock the month closing takes whole. A second call of a transaction only ever
  // adds articles nobody else knows yet (one its own save created).
  QStringList newArticles;
  for (const auto& [s, a] : storageArticle)
    if (!heldArticles_.contains(a)) {
      heldArticles_.insert(a);
      newArticles << QString::number(a);
    }
  if (!newArticles.isEmpty()) {
    newArticles.removeDuplicates();
    std::sort(newArticles.begin(), newArticles.end(),
              [](const QString& x, const QString& y) { return x.toLongLong() < y.toLongLong(); });
    exec(QStringLiteral("SELECT count(pg_advisory_xact_lock_shared(hashtext('uware'), 0)) + "
                        "count(pg_advisory_xact_lock((CAST(-1 AS bigint) << 32) | a)) "
                        "FROM unnest(CAST(? AS integer[])) AS t(a)"),
         {QLatin1Char('{') + newArticles.join(QLatin1Char(',')) + QLatin1Char('}')});
  }
  // One round trip for all of them, in the sorted order the arrays give. Advisory locks have two
  // key spaces: one number (here storage << 32 | article, and the numbering's table hashes,
  // which stay below 2^31) and two numbers (here the master rows, shared: see lockMaster).
  exec(QStringLiteral("SELECT count(pg_advisory_xact_lock_shared(hashtext('sstorage'), s)) + "
                      "count(pg_advisory_xact_lock_shared(hashtext('uarticle'), a)) + "
                      "count(pg_advisory_xact_lock((CAST(s AS bigint) << 32) | a)) "
                      "FROM unnest(CAST(? AS integer[]), CAST(? AS integer[])) AS t(s, a)"),
       {QLatin1Char('{') + storages.join(QLatin1Char(',')) + QLatin1Char('}'),
        QLatin1Char('{') + articles.join(QLatin1Char(',')) + QLatin1Char('}')});
  for (const auto& pair : storageArticle) heldStock_.insert({pair.first, pair.second});
}

void ServerDb::lockAllStock() {
  exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('uware'), 0)"));
}

void ServerDb::lockRow(const QString& table, qint64 id) {
  if (!isIdentifier(table)) throw DbError(QStringLiteral("表名无效：") + table, QString());
  exec(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ID=? FOR UPDATE"), {id});
}

void ServerDb::lockMaster(const QString& table, qint64 id) {
  exec(
      QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)), CAST(? AS integer))"),
      {table.toLower(), id});
}

void ServerDb::beginTransaction() { exec(QStringLiteral("BEGIN")); }

void ServerDb::rollbackQuietly(const QByteArray& sql) noexcept {
  if (broken()) return;
  PQclear(PQexec(conn_, sql.constData()));
}

void ServerDb::transactionEnded() {
  heldNames_.clear();
  heldStock_.clear();
  heldArticles_.clear();
}

namespace {
// A value in the COPY text format: \N for NULL, backslash escapes for the separators.
void appendCopyValue(QByteArray& out, const QVariant& v) {
  bool isNull = false;
  const QByteArray text = parameterText(v, &isNull);
  if (isNull) {
    out += "\\N";
    return;
  }
  for (const char c : text) {
    switch (c) {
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
}  // namespace

void ServerDb::copyRows(const QString& table, const QStringList& columns,
                        const std::vector<QVariantList>& rows) {
  if (!isIdentifier(table)) throw DbError(QStringLiteral("表名无效：") + table, QString());
  for (const QString& c : columns)
    if (!isIdentifier(c)) throw DbError(QStringLiteral("列名无效：") + c, QString());
  const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(','));
  mySQL_ = sql;
  PQclear(runUtility(sql, true));
  QByteArray chunk;
  const auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (PQputCopyData(conn_, chunk.constData(), static_cast<int>(chunk.size())) != 1)
      failConnection(sql);
    chunk.clear();
  };
  for (const QVariantList& row : rows) {
    for (int i = 0; i < row.size(); ++i) {
      if (i) chunk += '\t';
      appendCopyValue(chunk, row[i]);
    }
    chunk += '\n';
    if (chunk.size() > (1 << 20)) flush();
  }
  flush();
  if (PQputCopyEnd(conn_, nullptr) != 1) failConnection(sql);
  PQclear(awaitResult(sql, true));
}

}  // namespace rx
