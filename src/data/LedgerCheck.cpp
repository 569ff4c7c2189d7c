/*
 * Checks, inside one read transaction, that each article-storage pair's ledger balances chain
 * together and end at the stock book's count. Stock rows are first summed per pair. Ledger rows,
 * ordered by pair and then ID, are walked one pair's run at a time, recording each break and the
 * run's last balance. Those last balances are then matched against the summed stock, and stock
 * pairs with no ledger rows are checked last.
 */
#include "data/LedgerCheck.h"

#include <QHash>
#include <cmath>
#include <map>

namespace rx {

namespace {

// Figures are doubles, so equality allows a difference below one millionth.
bool same(double a, double b) { return std::fabs(a - b) < 1e-6; }

// Rounds to nine decimals before formatting, so float noise such as 2.9999999999 prints as 3.
QString figure(double v) { return numberText(std::round(v * 1e9) / 1e9); }

// The summed WCount and the number of UWare rows for one pair; more than one row is itself an
// error.
struct Book {
  double count = 0;
  int rows = 0;
};

}  // namespace

int LedgerReport::errors() const {
  int n = 0;
  for (const auto& f : findings) n += f.kind == LedgerFinding::Kind::Error;
  return n;
}

int LedgerReport::known() const { return static_cast<int>(findings.size()) - errors(); }

LedgerReport checkLedger(Db& db) {
  LedgerReport report;
  const auto add = [&](LedgerFinding::Kind kind, qint64 article, qint64 storage, qint64 row,
                       const QString& text) {
    report.findings.push_back({kind, article, storage, row, text});
  };
  // Joins the caller's open transaction if there is one, and only begins and ends its own
  // otherwise.
  const bool own = !db.inTransaction();
  if (own) db.exec(QStringLiteral("BEGIN"));
  try {
    std::map<std::pair<qint64, qint64>, Book> books;
    const ResultSet stock = db.query(QStringLiteral("select AID, SID, WCount from UWare"));
    for (int r = 0; r < stock.size(); ++r) {
      Book& b =
          books[{stock.integer(r, QStringLiteral("AID")), stock.integer(r, QStringLiteral("SID"))}];
      b.count += stock.real(r, QStringLiteral("WCount"));
      ++b.rows;
    }
    const ResultSet ledger = db.query(QStringLiteral(
        "select ID, AID, SID, theType, theIn, theOut, KCCount from UWList order by AID, SID, ID"));
    report.rows = ledger.size();
    std::map<std::pair<qint64, qint64>, double> lastBalance;
    // r is advanced only by the inner loop, which stops at the first row of the next pair.
    for (int r = 0; r < ledger.size();) {
      const qint64 article = ledger.integer(r, QStringLiteral("AID"));
      const qint64 storage = ledger.integer(r, QStringLiteral("SID"));
      double balance = 0;
      for (bool first = true;
           r < ledger.size() && ledger.integer(r, QStringLiteral("AID")) == article &&
           ledger.integer(r, QStringLiteral("SID")) == storage;
           ++r, first = false) {
        const qint64 id = ledger.integer(r, QStringLiteral("ID"));
        const double moved =
            ledger.real(r, QStringLiteral("theIn")) - ledger.real(r, QStringLiteral("theOut"));
        const double after = ledger.real(r, QStringLiteral("KCCount"));
        const QString type = ledger.text(r, QStringLiteral("theType"));
        // The first row has no previous balance: for example, in 10, out 0 and KCCount 15 mean an
        // opening stock of 5, which is reported as Known.
        if (first) {
          const double opening = after - moved;
          if (!same(opening, 0))
            add(LedgerFinding::Kind::Known, article, storage, id,
                QStringLiteral("期初库存 %1 不在出入库记录中（如导入的期初库存）")
                    .arg(figure(opening)));
        } else if (!same(balance + moved, after)) {
          const QString text =
              QStringLiteral("“%1”后结存为 %2，按上一条结存 %3 应为 %4")
                  .arg(type, figure(after), figure(balance), figure(balance + moved));
          // A break is Known after a stock correction, or when the row's balance equals its own
          // movement (out 3 leaving -3), which means the chain restarted from zero; any other
          // break is an Error.
          if (type == QStringLiteral("库存调整"))
            add(LedgerFinding::Kind::Known, article, storage, id,
                text + QStringLiteral("（库存调整直接设定库存）"));
          else if (same(after, moved))
            add(LedgerFinding::Kind::Known, article, storage, id,
                text + QStringLiteral("（库存记录曾被删除，从零重新开始）"));
          else
            add(LedgerFinding::Kind::Error, article, storage, id, text);
        }
        balance = after;
      }
      lastBalance[{article, storage}] = balance;
      ++report.pairs;
    }
    for (const auto& [pair, balance] : lastBalance) {
      const auto it = books.find(pair);
      // A ledger with no stock row is the deleted-stock case: it is reported as Known, with
      // ledgerRow 0.
      if (it == books.end()) {
        add(LedgerFinding::Kind::Known, pair.first, pair.second, 0,
            QStringLiteral("库存记录已删除（最后结存 %1）").arg(figure(balance)));
      } else if (!same(it->second.count, balance) || it->second.rows != 1) {
        add(LedgerFinding::Kind::Error, pair.first, pair.second, 0,
            QStringLiteral("库存数量 %1（%2 条库存记录）与出入库记录的最后结存 %3 不符")
                .arg(figure(it->second.count))
                .arg(it->second.rows)
                .arg(figure(balance)));
      }
    }
    // For stock pairs with no ledger rows, several rows are an Error, a nonzero count is an
    // opening stock, and a zero count is not reported.
    for (const auto& [pair, book] : books) {
      if (lastBalance.count(pair)) continue;
      ++report.pairs;
      if (book.rows != 1)
        add(LedgerFinding::Kind::Error, pair.first, pair.second, 0,
            QStringLiteral("同一物品同一仓库有 %1 条库存记录").arg(book.rows));
      else if (!same(book.count, 0))
        add(LedgerFinding::Kind::Known, pair.first, pair.second, 0,
            QStringLiteral("库存数量 %1 没有出入库记录（如导入的期初库存）")
                .arg(figure(book.count)));
    }
  } catch (...) {
    // Ends its own transaction before rethrowing; a caller's transaction is left for the caller.
    if (own) db.exec(QStringLiteral("ROLLBACK"));
    throw;
  }
  if (own) db.exec(QStringLiteral("COMMIT"));
  return report;
}

}  // namespace rx
