// The stock operations of the data module TfrmDM: document numbering, the stock book UWare and the
// movement ledger UWList. Every document save, line deletion, quantity correction and import moves
// stock only through these four operations.
//
// They run inside the caller's transaction: a command opens one Transaction, draws its number,
// applies every movement and ledger row, and commits once, so a failure leaves nothing half
// written. NewNum refuses to run outside a transaction: the transaction's BEGIN IMMEDIATE takes the
// write lock before the day's rows are counted, so two programs saving documents of one kind on
// the same day never draw the same number.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "data/Db.h"
#include "data/Error.h"
#include "data/Session.h"
#include "data/TextValues.h"

namespace rx {

// Quantities summed in the books (stock, the returned count of a loan line) are rounded to nine
// decimals, far below anything a clerk types: without it, 0.6 and 0.3 returned of 0.9 lent would
// sum to 0.8999999999999999, and 0.1 + 0.2 - 0.3 in stock to 5.55e-17.
inline constexpr int kSumDecimals = 9;
// The statement's form: "round(<expression>,9)" (a server has the same round, see ServerDb).
inline QString roundedSum(const QString& expression) {
  return QStringLiteral("round(%1,%2)").arg(expression).arg(kSumDecimals);
}
double roundedSum(double v);

// The loan lines whose goods are still out, in part or whole: what is left, rounded as sums are,
// is above zero. Finders, lists and guards all ask this way, so a line is returned for all of them
// or for none. `table` qualifies the columns when given ("<line table>.").
inline QString stillOutSql(const QString& table = {}) {
  return roundedSum(table + QStringLiteral("theCount-") + table + QStringLiteral("GHCount")) +
         QStringLiteral(">0");
}
// What is still out of a loan line, as a statement's column: rounded as sums are.
inline QString leftOutSql(const QString& table = {}) {
  return roundedSum(table + QStringLiteral("theCount-") + table + QStringLiteral("GHCount"));
}

// A stock operation used in a way that would write wrong data (numbering outside a transaction,
// numbering an unknown table, correcting a stock-book row that no longer exists).
class StockError : public Error {
 public:
  using Error::Error;
};

// How a ledger row is valued (UWList.CostBasis).
enum class CostBasis {
  Average = 0,  // at the article's average cost of its moment
  Price = 1,    // at a price of its own (a purchase, an import with a price)
  Row = 2,      // at the cost another ledger row was booked at (a reversal, a return)
};

// The cost a ledger row is booked at. A row taking goods in at a cost other than the average
// takes that cost into the average: (stock × average + quantity × cost) ÷ (stock + quantity),
// stock counted over all storages. Goods going out at the average leave it as it is.
struct LedgerCost {
  CostBasis basis = CostBasis::Average;
  double price = 0;  // Price: the unit cost
  qint64 row = 0;    // Row: the ledger row whose cost it takes
  // The ledger row whose place in the article's history this row takes (a reversal or a
  // correction stands where its line was first booked); 0: its own. A row standing elsewhere
  // than its own place leaves the average to revalue().
  qint64 place = 0;
};

// One step of the moving average over a movement of goods at a unit cost: stock is the article's
// stock over all storages before the movement. Goods coming into no stock (or a stock below
// zero) bring their own cost; the average stays when nothing is left.
void averageStep(double& stock, double& average, double in, double out, double cost);

class StockBook {
 public:
  explicit StockBook(Session& session);

  // The tables that are numbered: the eight document headers and UArticle (article codes).
  static const QStringList& numberedTables();

  // Next number of a header table (or "UArticle") for the login day: yymmdd followed by the
  // count of that table's rows entered on the login day plus one, at least four digits
  // (2403150001). Soft-deleted rows count, so a number is never handed out twice. Must run inside
  // a Transaction; throws StockError otherwise or for a table that is not numbered.
  QString NewNum(const QString& table);

  // Adds a signed quantity change ("5", "-2.5") to the stock of an article in a storage, creating
  // the stock-book row on first use; the sum is kept to nine decimals, so fractions add up to what
  // the clerk typed (0.1 + 0.2 - 0.3 is 0). Does nothing when any text is empty; throws InputError
  // for a text that is not a number (or not a key) before any statement runs.
  void SaveWare(const QString& article, const QString& change, const QString& storage);
  void SaveWare(qint64 article, double change, qint64 storage);

  // The first stock-book row of an article made in this transaction: its key was never handed out
  // before, so it has no row yet, and the row is inserted without looking for one.
  void openStock(qint64 article, double quantity, qint64 storage);
  // The average cost of a new article whose only stock is an opening stock brought in at a price
  // (as takeIntoAverage would make it): the price, or 0 without stock or price.
  static double openingAverage(double quantity, double price);

  // The stock of an article in a storage as text ("12", "2.5"); "0" when there is no row.
  QString myRetKCCount(const QString& storage, const QString& article);
  double stock(qint64 storage, qint64 article);

  // Appends one ledger row stamped with the login day, the user and the stock after the
  // movement (read back from the stock book, so apply the change with SaveWare first), booked at
  // the cost given (LedgerCost), and keeps the article's average cost. Returns the row's ID.
  // Refused (StockError) when the login day lies in a closed month.
  void mySaveUWList(const QString& movement, const QString& number, const QString& storage,
                    const QString& article, const QString& quantityIn, const QString& quantityOut);
  qint64 mySaveUWList(const QString& movement, const QString& number, qint64 storage,
                      qint64 article, double quantityIn, double quantityOut,
                      const LedgerCost& cost = {});

  // Takes goods that came in without a ledger row (an imported opening stock, already added with
  // SaveWare) into the article's average at their unit cost.
  void takeIntoAverage(qint64 article, double quantity, double price);
  // The article's moving average unit cost now.
  double averageCost(qint64 article);
  // Values the article's ledger again from the place of ledger row `from` on, in the order of
  // each row's place (LedgerCost::place), exactly as the rows were first valued: rows at the
  // average take the average of their place, reversals the cost of the row they reverse; then
  // sets the article's average. A line deleted or corrected after later movements is thus as if
  // it had never been saved, or saved with its new quantity. Refused (StockError) where a row to
  // change lies in a closed month.
  void revalue(qint64 article, qint64 from);

  Session& session() const { return *session_; }

 private:
  // Once per stock book: the login day must not lie in a closed month.
  void requireOpenDay();

  Session* session_;
  bool dayChecked_ = false;
  std::shared_ptr<PreparedStatement> insertWare_;  // openStock's, prepared at its first use
};

}  // namespace rx
