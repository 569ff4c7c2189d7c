// A statement prepared once on a raw libpq connection: the baseline the server benchmarks
// measure the program's own statements against (the server's RawStatement.h).
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <array>

#include "data/Db.h"

namespace rx::bench {

// One connection of its own to a server database; the rest from the PG* variables.
class RawServerConnection {
 public:
  explicit RawServerConnection(const QString& database) {
    const QByteArray name = database.toUtf8();
    const char* keys[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {name.constData(), "UTF8", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw DbError(QString::fromUtf8(PQerrorMessage(conn_)), QStringLiteral("connect"));
  }
  ~RawServerConnection() { PQfinish(conn_); }
  RawServerConnection(const RawServerConnection&) = delete;
  RawServerConnection& operator=(const RawServerConnection&) = delete;

  PGconn* get() const { return conn_; }
  // A statement without parameters (BEGIN, COMMIT).
  void exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(conn_)), QString::fromUtf8(sql));
  }

 private:
  PGconn* conn_ = nullptr;
};

class RawServerStatement {
 public:
  // sql uses the server's $1, $2 … markers.
  RawServerStatement(RawServerConnection& c, const char* sql)
      : conn_(c.get()), sql_(QString::fromUtf8(sql)) {
    static int next = 0;
    name_ = "raw" + QByteArray::number(++next);
    PGresult* r = PQprepare(conn_, name_.constData(), sql, 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(conn_)), sql_);
  }
  RawServerStatement(const RawServerStatement&) = delete;
  RawServerStatement& operator=(const RawServerStatement&) = delete;

  // Binds the values in order as text, runs the statement and returns the first column of the
  // first row as a number (0 when there is none).
  template <class... Args>
  double run(const Args&... args) {
    std::array<QByteArray, sizeof...(Args)> texts{text(args)...};
    std::array<const char*, sizeof...(Args) + 1> values{};
    for (std::size_t i = 0; i < texts.size(); ++i) values[i] = texts[i].constData();
    PGresult* r = PQexecPrepared(conn_, name_.constData(), static_cast<int>(texts.size()),
                                 values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      const QString message = QString::fromUtf8(PQerrorMessage(conn_));
      PQclear(r);
      throw DbError(message, sql_);
    }
    changed_ = QByteArray(PQcmdTuples(r)).toInt();
    const double first =
        st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toDouble() : 0;
    PQclear(r);
    return first;
  }
  // Rows the last run inserted, updated or deleted.
  int changed() const { return changed_; }

 private:
  static QByteArray text(qint64 v) { return QByteArray::number(v); }
  static QByteArray text(int v) { return QByteArray::number(v); }
  static QByteArray text(double v) { return QByteArray::number(v, 'g', 17); }
  static QByteArray text(const QByteArray& v) { return v; }
  static QByteArray text(const QString& v) { return v.toUtf8(); }

  PGconn* conn_;
  QString sql_;
  QByteArray name_;
  int changed_ = 0;
};

}  // namespace rx::bench
