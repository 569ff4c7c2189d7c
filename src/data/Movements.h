// The stock movements of the document kinds: which ledger text a document line writes when it is
// saved, deleted in its register or has its quantity corrected, in which storage, with which sign
// and in which ledger column. Each kind declares its rows in its module and contributes them here;
// entry screens, registers and the quantity correction dialog apply movements through the helpers
// below instead of repeating the rules.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/StockBook.h"

namespace rx {

enum class MovementAction {
  Save,     // the document is saved from its entry screen
  Delete,   // the line is deleted in its register (reverses the saved movement)
  Correct,  // the line's quantity is corrected: the old quantity is reversed, the new one entered
};

// Which storage of the line a movement row touches.
enum class StockPlace {
  Line,         // the line's storage SID (on purchase receipts the header's receiving storage,
                // on return receipts the storage of the issue line being returned)
  Source,       // transfer lines: DBID, the storage the goods leave
  Destination,  // transfer lines: RKID, the storage the goods enter
};

enum class LedgerColumn { In, Out };  // UWList.theIn or UWList.theOut carries the quantity

// Which quantity a row moves: the line's quantity, or in a correction the old or the new one.
enum class MovedQuantity { Line, Old, New };

// How a row changes the stock.
enum class MovementRule {
  Signed,      // adds sign × quantity; the ledger column takes the quantity
  SetToCount,  // the stock becomes the quantity (a counted figure); the ledger books the
               // difference, in when the count is higher, out when lower, nothing when equal
};

// What goods coming in by a row are valued at. Goods going out are valued at the article's
// average; a deletion, and the old quantity of a correction, at the cost the line's own row was
// booked at; a correction's new quantity as the line's save values it.
enum class Valuation {
  Average,             // the article's average cost of the moment (leaves it as it is)
  LinePrice,           // the line's price (LineCost::price), taken into the average
  LinePriceOrAverage,  // the line's price when one is given (not empty, not 0), else the average
  Linked,              // the cost the line it is linked to was booked at (LineCost::linkedRow)
};

struct MovementRow {
  QString header;  // header table of the document kind
  MovementAction action;
  QString text;  // UWList.theType, shown as 操作事件
  StockPlace place;
  int sign;  // +1 into the storage, -1 out of it (SetToCount: unused)
  LedgerColumn column;
  MovedQuantity quantity;
  MovementRule rule = MovementRule::Signed;
  Valuation valuation = Valuation::Average;
  // The column of the period report (收发存汇总表) the row's quantity nets into. Empty: a save
  // row's own text; a deletion or correction nets into the save row of its storage place that it
  // reverses or repeats.
  QString report{};
};

// A ledger text written outside the kinds' movement rows (an import's opening stock), with the
// period report's column it counts in. `order` places the column after the kinds' columns.
struct LedgerSource {
  QString text;
  LedgerColumn column;
  QString report;
  int order = 0;
};
// Called from a static initialiser, like contributeMovements.
bool contributeLedgerSource(LedgerSource source);
const std::vector<LedgerSource>& ledgerSources();

// Called from a static initialiser: keeps one kind's rows (in the order they are applied within
// each action) until the table is first read. `order` is the kind's place in the menus.
bool contributeMovements(int order, std::vector<MovementRow> rows);
// All rows, kind by kind in menu order, in the order they are applied within each (kind, action).
const std::vector<MovementRow>& movementTable();
// The rows one line applies for a kind and an action, in order. Empty for requests, which move
// no stock, and for actions a kind does not offer.
std::vector<MovementRow> movementsFor(const QString& header, MovementAction action);
// Whether saving a document of this kind moves stock (false for a kind without save rows).
bool kindMovesStock(const QString& header);

// The ledger text of direct stock-book corrections from the stock list.
inline const QString kStockCorrection = QStringLiteral("库存调整");

// The storages and article of one document line, as the entry grid or the register holds them.
struct LineStock {
  QString number;       // document number written into the ledger
  QString article;      // AID
  QString storage;      // SID (empty for transfers)
  QString source;       // transfers: DBID
  QString destination;  // transfers: RKID
};

// What values a line's goods: given beside LineStock by the saves, registers and corrections.
struct LineCost {
  std::optional<double> price;  // the line's price, for rows valued at it
  qint64 linkedRow = 0;         // the ledger row of the line it is linked to (a return's loan)
  // A stored line (deletion, correction): its place among the lines of the same article in its
  // document (0 the first), which finds the ledger rows its save wrote; -1 when not known.
  int lineIndex = -1;
};

// The ledger rows a stored line's save wrote, one per save row of its kind, in their order (0
// where a row wrote none, or where they cannot be told): the save rows of the document and
// article, taken in groups, the lineIndex-th group.
std::vector<qint64> savedLedgerRows(Db& db, const QString& header, const QString& number,
                                    qint64 article, int lineIndex);

// Applies the given rows to one line, as applySave applies a kind's save rows: each value is
// checked before the first statement. Call inside the command's Transaction.
void applyRows(StockBook& book, const std::vector<MovementRow>& rows, const LineStock& line,
               double quantity, const LineCost& cost = {});

// Applies the stock movements and ledger rows of one line, each SaveWare followed by its
// mySaveUWList. Quantities are texts as typed or stored ("5", "2.5"); they are checked before
// anything is written (InputError). Call inside the command's Transaction.
void applySave(StockBook& book, const QString& header, const LineStock& line,
               const QString& quantity);
void applySave(StockBook& book, const QString& header, const LineStock& line, double quantity,
               const LineCost& cost = {});
void applyDelete(StockBook& book, const QString& header, const LineStock& line,
                 const QString& storedQuantity);
// The same with the quantities as stored: a stored number goes through as it is, never through a
// text the typed-number rules might refuse.
void applyDelete(StockBook& book, const QString& header, const LineStock& line,
                 double storedQuantity, const LineCost& cost = {});
// Reverses the old quantity and enters the new one: two ledger rows with the same text, even when
// the quantity did not change. Only kinds with correction rows are corrected with stock effect; a
// line of a kind that moves no stock is corrected without any. Other kinds throw StockError.
void applyCorrection(StockBook& book, const QString& header, const LineStock& line,
                     const QString& oldQuantity, const QString& newQuantity);
void applyCorrection(StockBook& book, const QString& header, const LineStock& line, double oldQty,
                     double newQty, const LineCost& cost = {});

// The stock-book correction of the stock list: sets WCount of the row to the new quantity, then,
// when the quantity changed, writes one "库存调整" ledger row for the difference (in when higher,
// out when lower) with an empty document number. Returns the difference written (0: no row).
// Throws StockError when the row does not exist.
double correctStockBook(StockBook& book, const QString& wareId, const QString& newQuantity);

}  // namespace rx
