// A statement prepared once on the raw connection. The demo-data generator writes millions of
// rows through it, and the benchmarks use it as the baseline their operations are measured against.
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include "data/Db.h"

namespace rx::bench {

class RawStatement {
 public:
  RawStatement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), static_cast<int>(s.size()), &st_, nullptr) !=
        SQLITE_OK)
      throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sql);
  }
  RawStatement(sqlite3* db, const char* sql) : RawStatement(db, QString::fromUtf8(sql)) {}
  ~RawStatement() { sqlite3_finalize(st_); }
  RawStatement(const RawStatement&) = delete;
  RawStatement& operator=(const RawStatement&) = delete;

  sqlite3_stmt* operator*() { return st_; }

  // Steps once; true when a row came back. The statement stays on that row until reset().
  bool step() {
    const int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
      sqlite3_reset(st_);
      throw DbError(msg, sql_);
    }
    return rc == SQLITE_ROW;
  }
  void reset() { sqlite3_reset(st_); }

  // Steps through every row reading each column as its type, as a caller showing the rows would,
  // then resets; the number of rows.
  qint64 readAll() {
    qint64 rows = 0;
    while (step()) {
      for (int c = 0; c < sqlite3_column_count(st_); ++c) {
        if (sqlite3_column_type(st_, c) == SQLITE_TEXT)
          (void)sqlite3_column_text(st_, c);
        else
          (void)sqlite3_column_double(st_, c);
      }
      ++rows;
    }
    reset();
    return rows;
  }

  // Binds the values in order, steps once and resets; returns the new row's id after an insert.
  template <class... Args>
  qint64 run(const Args&... args) {
    int i = 0;
    (bind(++i, args), ...);
    step();
    reset();
    return sqlite3_last_insert_rowid(db_);
  }

 private:
  void bind(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
  void bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
  void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
  void bind(int i, const QByteArray& v) {
    sqlite3_bind_text(st_, i, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, const QString& v) { bind(i, v.toUtf8()); }

  sqlite3* db_;
  QString sql_;
  sqlite3_stmt* st_ = nullptr;
};

}  // namespace rx::bench
