// A database with a generated history of movements of every kind, each ledger row booked with a
// cost, for the period balance report's tests (logic and screen). The movements go through the
// kinds' movement rows, so the ledger texts and the balance chain are the real ones; the costs are
// written beside them (receipts at their price, everything else at the article's running
// average), as the cost keeping books them.
#pragma once

#include <QDate>
#include <QHash>
#include <random>

#include "data/Db.h"
#include "data/Movements.h"
#include "data/StockBook.h"
#include "documents/DocFixtures.h"
#include "support/KindNames.h"
#include "support/TestDb.h"

namespace rx::test {

class PeriodBed {
 public:
  PeriodBed() {
    useSettings(t.session());
    t.session().myUserName = "管理员";
    for (const char* s : {"甲仓库", "乙仓库", "丙仓库"}) storages.push_back(addStorage(db(), s));
    const char* types[] = {"办公用品", "清洁用品"};
    for (int i = 0; i < 6; ++i)
      articles.push_back(addArticle(db(), QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0')),
                                    QStringLiteral("物品%1").arg(i + 1),
                                    QStringLiteral("WP%1").arg(i + 1), 10, types[i % 2]));
  }
  Db& db() { return t.db(); }
  Session& session() { return t.session(); }

  double stock(qint64 article, qint64 storage) {
    return db()
        .scalar("select coalesce(sum(WCount),0) from UWare where AID=? and SID=?",
                {article, storage})
        .toDouble();
  }

  // Applies a kind's movement rows for one line on a day; receipts take `price` as their cost.
  void book(const docs::Kind& kind, MovementAction action, qint64 article, qint64 storage,
            double quantity, const QDate& day, double price = 0, qint64 destination = 0,
            double newQuantity = 0) {
    booking(day, price, [&](StockBook& b) {
      LineStock line{"N" + day.toString("yyMMdd"), QString::number(article),
                     QString::number(storage), QString::number(storage),
                     QString::number(destination)};
      switch (action) {
        case MovementAction::Save:
          applySave(b, QString::fromLatin1(kind.headerTable), line, quantity);
          break;
        case MovementAction::Delete:
          applyDelete(b, QString::fromLatin1(kind.headerTable), line, quantity);
          break;
        case MovementAction::Correct:
          applyCorrection(b, QString::fromLatin1(kind.headerTable), line, quantity, newQuantity);
          break;
      }
    });
  }
  // An import's opening stock, and a correction of the stock book from the stock list.
  void import(qint64 article, qint64 storage, double quantity, const QDate& day, double price) {
    booking(day, price, [&](StockBook& b) {
      b.SaveWare(article, quantity, storage);
      b.mySaveUWList(ledgerSources().at(0).text, QString(), storage, article, quantity, 0);
    });
  }
  void correct(qint64 article, qint64 storage, double newQuantity, const QDate& day) {
    booking(day, 0, [&](StockBook& b) {
      const QString ware =
          db().scalar("select ID from UWare where AID=? and SID=?", {article, storage}).toString();
      correctStockBook(b, ware, QString::number(newQuantity));
    });
  }

  // About `days` days of random movements of every kind from `first`, never below zero stock.
  void generate(const QDate& first, int days, quint32 seed) {
    // One transaction for the whole history: each booking's own is nested in it.
    Transaction all(db());
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<quint32>(n)); };
    for (qint64 a : articles)
      for (qint64 s : storages) import(a, s, 20 + pick(30), first, 8 + pick(5));
    for (int d = 1; d < days; ++d) {
      const QDate day = first.addDays(d);
      for (int op = 0; op < 4; ++op) {
        const qint64 a = articles[static_cast<std::size_t>(pick(6))];
        const qint64 s = storages[static_cast<std::size_t>(pick(3))];
        const qint64 other =
            storages[static_cast<std::size_t>((pick(2) + 1 + (s - storages[0])) % 3)];
        const double q = 1 + pick(8) + (pick(4) == 0 ? 0.5 : 0);
        const double have = stock(a, s);
        using docs::Kind;
        switch (pick(12)) {
          case 0:
            book(Kind::Purchase, MovementAction::Save, a, s, q, day, 5 + pick(11));
            break;
          case 1:
            if (have >= q) book(Kind::Requisition, MovementAction::Save, a, s, q, day);
            break;
          case 2:
            if (have >= q) book(Kind::Loan, MovementAction::Save, a, s, q, day);
            break;
          case 3:
            book(Kind::Return, MovementAction::Save, a, s, q, day);
            break;
          case 4:
            if (have >= q) book(Kind::WriteOff, MovementAction::Save, a, s, q, day);
            break;
          case 5:
            book(Kind::Surplus, MovementAction::Save, a, s, q, day, 6 + pick(5));
            break;
          case 6:
            if (have >= q) book(Kind::Transfer, MovementAction::Save, a, s, q, day, 0, other);
            break;
          case 7:
            if (have >= q) book(Kind::Purchase, MovementAction::Delete, a, s, q, day);
            break;
          case 8:
            if (have >= q + 1)
              book(Kind::Requisition, MovementAction::Correct, a, s, 1, day, 0, 0, q + 1);
            break;
          case 9:
            import(a, s, q, day, 9 + pick(3));
            break;
          case 10:
            correct(a, s, have + (pick(2) ? 1 : -std::min(have, 1.0)), day);
            break;
          case 11:
            if (stock(a, other) >= q)
              book(Kind::Transfer, MovementAction::Delete, a, s, q, day, 0, other);
            break;
        }
      }
    }
    all.commit();
  }

  TestDb t;
  std::vector<qint64> storages, articles;
  QHash<qint64, double> average;

 private:
  template <typename F>
  void booking(const QDate& day, double price, F apply) {
    session().myLoginDate = day.toString("yyyy-MM-dd");
    Transaction tx(db());
    const qint64 last = db().scalar("select coalesce(max(ID),0) from UWList").toLongLong();
    StockBook b(session());
    apply(b);
    const ResultSet rows =
        db().query("select ID, AID, theIn, theOut from UWList where ID>? order by ID", {last});
    for (int r = 0; r < rows.size(); ++r) {
      const qint64 a = rows.integer(r, "AID");
      const bool in = rows.real(r, "theIn") != 0;
      double cost = average.value(a, 10);
      if (in && price > 0) {
        cost = price;
        average[a] = (average.value(a, price) + price) / 2;
      }
      db().exec("update UWList set CostPrice=?, CostAmount=(theIn+theOut)*?, CostEst=0 where ID=?",
                {cost, cost, rows.integer(r, "ID")});
    }
    tx.commit();
  }
};

}  // namespace rx::test
