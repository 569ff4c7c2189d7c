/*
 * Turns document lines into stock changes and ledger rows, driven by a table of movement rows that
 * other code contributes per document kind and action. The public entry points check the kind,
 * take the table's rows for save, delete or correct, and hand them to apply, which checks the
 * keys, moves stock through StockBook and writes ledger rows. A reversal takes the cost and place
 * of the rows its save booked, found by savedLedgerRows, and the article is revalued from the
 * earliest of them. correctStockBook sets one stock record directly and books the difference. Both
 * registries are read into sorted tables once, on their first use.
 */
#include "data/Movements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Schema.h"

namespace rx {

namespace {

// Contributions as (order, rows) pairs in the order they were made; movementTable sorts them once,
// so anything contributed after its first call is never seen.
std::vector<std::pair<int, std::vector<MovementRow>>>& contributed() {
  static std::vector<std::pair<int, std::vector<MovementRow>>> rows;
  return rows;
}

// The storage key a movement row works on: the line's source or destination for a transfer, the
// line's own storage otherwise.
const QString& storageOf(const LineStock& line, StockPlace place) {
  switch (place) {
    case StockPlace::Source:
      return line.source;
    case StockPlace::Destination:
      return line.destination;
    case StockPlace::Line:
      break;
  }
  return line.storage;
}

// The field name that requireKey reports when the storage for that place is missing or bad.
QString placeName(StockPlace place) {
  switch (place) {
    case StockPlace::Source:
      return QStringLiteral("调拨仓库编号");
    case StockPlace::Destination:
      return QStringLiteral("入库仓库编号");
    case StockPlace::Line:
      break;
  }
  return QStringLiteral("仓库编号");
}

// Header names are matched case-insensitively; any other name throws before any stock is touched.
void checkKind(const QString& header) {
  if (schema::documentHeaderTables().contains(header, Qt::CaseInsensitive)) return;
  throw StockError(QStringLiteral("“%1”不是单据表。").arg(header));
}

// wanted - stored as the clerk sees the two quantities: stock built up from fractions (0.1 + 0.2)
// carries binary noise below the 15 digits any screen shows, and setting the shown 0.3 must not
// book a movement of 5.55e-17.
double shownDifference(double wanted, double stored) {
  const double d = wanted - stored;
  const double scale = std::max(std::fabs(wanted), std::fabs(stored));
  if (d == 0 || scale == 0) return d;
  // Rounds the difference to the 15th significant digit of the larger quantity. For 0.3 against
  // 0.1+0.2: d is about -5.55e-17, the unit is 1e-15, d/unit rounds to zero, and 0.0 is returned
  // (not -0.0). For 10 against 7 the unit is 1e-13 and 3 stays 3.
  const double unit = std::pow(10.0, std::floor(std::log10(scale)) - 14);
  const double rounded = std::round(d / unit) * unit;
  return rounded == 0 ? 0.0 : rounded;
}

bool comesIn(const MovementRow& r) { return r.sign > 0; }

// The cost a new row (a save, a correction's new quantity) books goods coming in at.
LedgerCost incoming(Valuation v, const LineCost& line) {
  // LinePrice takes a present price even when it is zero; LinePriceOrAverage takes only a nonzero
  // one; Linked needs a nonzero linked row. Every other case returns the default cost.
  switch (v) {
    case Valuation::LinePrice:
      if (line.price) return {CostBasis::Price, *line.price};
      break;
    case Valuation::LinePriceOrAverage:
      if (line.price && *line.price != 0) return {CostBasis::Price, *line.price};
      break;
    case Valuation::Linked:
      if (line.linkedRow != 0) return {CostBasis::Row, 0, line.linkedRow};
      break;
    case Valuation::Average:
      break;
  }
  return {};
}

// Every value is checked before the first statement, so a bad cell writes nothing at all.
void apply(StockBook& book, const std::vector<MovementRow>& rows, const LineStock& line,
           const LineCost& valued, double lineQty, double oldQty, double newQty) {
  if (rows.empty()) return;
  // Every storage key is checked here, before the loop writes anything.
  const qint64 article = requireKey(line.article, QStringLiteral("物品编号"));
  std::vector<qint64> storages;
  for (const MovementRow& r : rows)
    storages.push_back(requireKey(storageOf(line, r.place), placeName(r.place)));
  // A stored line (deleted or corrected): the rows its save wrote, which its reversal takes the
  // cost and the place of.
  const bool stored = rows.front().action != MovementAction::Save;
  std::vector<MovementRow> saves;
  std::vector<qint64> booked;
  // saves and booked run in parallel: booked[i] is the ledger ID the save row saves[i] wrote for
  // this line, or 0 when it could not be matched.
  if (stored) {
    saves = movementsFor(rows.front().header, MovementAction::Save);
    booked = savedLedgerRows(book.session().db(), rows.front().header, line.number, article,
                             valued.lineIndex);
  }
  // Matches by place only: the first save row at that place gives the cost basis and the ledger
  // row of the reversal.
  const auto saveRowAt = [&](StockPlace p) -> std::pair<const MovementRow*, qint64> {
    for (std::size_t i = 0; i < saves.size(); ++i)
      if (saves[i].place == p) return {&saves[i], booked[i]};
    return {nullptr, 0};
  };
  qint64 from = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MovementRow& r = rows[i];
    const double q = r.quantity == MovedQuantity::Old   ? oldQty
                     : r.quantity == MovedQuantity::New ? newQty
                                                        : lineQty;
    LedgerCost cost;
    bool in = comesIn(r);
    double difference = r.sign * q;
    // A count rule books what takes stock from its current figure to the line's quantity, so its
    // direction comes from the sign of that difference and not from the row's sign.
    if (r.rule == MovementRule::SetToCount) {
      difference = shownDifference(q, book.stock(storages[i], article));
      in = difference > 0;
    }
    const auto [save, row] = stored ? saveRowAt(r.place) : std::pair<const MovementRow*, qint64>{};
    // A reversal of an old quantity is valued at the very row the save booked. A new quantity, or
    // a row with nothing matched, is valued like a fresh save, using the save row's valuation when
    // there is one.
    if (row != 0 && r.quantity != MovedQuantity::New)
      cost = {CostBasis::Row, 0, row};
    else if (in)
      cost = incoming(save ? save->valuation : r.valuation, valued);
    // The booked row also marks the place of the new row; from keeps the smallest booked ID over
    // all rows, the point revaluation starts from.
    if (row != 0) {
      cost.place = row;
      from = from == 0 ? row : std::min(from, row);
    }
    book.SaveWare(article, difference, storages[i]);
    // A count that already matches writes no ledger row, though SaveWare is still called with
    // zero.
    if (r.rule == MovementRule::SetToCount) {
      if (difference != 0)
        book.mySaveUWList(r.text, line.number, storages[i], article,
                          difference > 0 ? difference : 0.0, difference < 0 ? -difference : 0.0,
                          cost);
      continue;
    }
    // The ledger gets the unsigned quantity in its In or Out column, while stock above moved by
    // sign times quantity.
    book.mySaveUWList(r.text, line.number, storages[i], article,
                      r.column == LedgerColumn::In ? q : 0.0,
                      r.column == LedgerColumn::Out ? q : 0.0, cost);
  }
  // As if the line had never been saved (or saved with its new quantity): everything after the
  // place it was first booked at is valued again.
  if (from != 0) book.revalue(article, from);
}

}  // namespace

std::vector<LedgerSource>& contributedSources() {
  static std::vector<LedgerSource> sources;
  return sources;
}

// Returns true so that a call can initialise a static and so register before the table is first
// read.
bool contributeLedgerSource(LedgerSource source) {
  contributedSources().push_back(std::move(source));
  return true;
}

const std::vector<LedgerSource>& ledgerSources() {
  // A stable sort keeps the contribution order among sources of equal order.
  static const std::vector<LedgerSource> s = [] {
    auto all = contributedSources();
    std::stable_sort(all.begin(), all.end(), [](const LedgerSource& a, const LedgerSource& b) {
      return a.order < b.order;
    });
    return all;
  }();
  return s;
}

bool contributeMovements(int order, std::vector<MovementRow> rows) {
  contributed().emplace_back(order, std::move(rows));
  return true;
}

const std::vector<MovementRow>& movementTable() {
  static const std::vector<MovementRow> t = [] {
    auto kinds = contributed();
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MovementRow> all;
    for (const auto& k : kinds) all.insert(all.end(), k.second.begin(), k.second.end());
    return all;
  }();
  return t;
}

// A linear scan of the whole table on each call; rows come back in table order, which
// savedLedgerRows relies on to pair them with ledger rows.
std::vector<MovementRow> movementsFor(const QString& header, MovementAction action) {
  std::vector<MovementRow> rows;
  for (const MovementRow& r : movementTable())
    if (r.action == action && r.header.compare(header, Qt::CaseInsensitive) == 0) rows.push_back(r);
  return rows;
}

std::vector<qint64> savedLedgerRows(Db& db, const QString& header, const QString& number,
                                    qint64 article, int lineIndex) {
  const auto saves = movementsFor(header, MovementAction::Save);
  std::vector<qint64> out(saves.size(), 0);
  // No matching is possible without a line index, save rows or a document number, so every ID
  // stays 0.
  if (lineIndex < 0 || saves.empty() || number.isEmpty()) return out;
  QStringList texts;
  for (const MovementRow& r : saves)
    if (!texts.contains(r.text)) texts << r.text;
  QVariantList args{number, article};
  QStringList marks;
  for (const QString& t : texts) {
    args << t;
    marks << QStringLiteral("?");
  }
  const ResultSet rs = db.query(
      QStringLiteral("select ID, theType from UWList Where theNum=? AND AID=? AND theType IN (") +
          marks.join(QLatin1Char(',')) + QStringLiteral(") order by ID"),
      args);
  const std::size_t group = saves.size();
  // Assumes each line of the document booked one row per save row, in table order and with rising
  // IDs. For two save rows and lineIndex 1, result rows 2 and 3 are this line's. If the count does
  // not divide evenly, or the range falls past the end, or a type is out of order, all IDs are 0.
  if (static_cast<std::size_t>(rs.size()) % group != 0) return out;
  const std::size_t first = static_cast<std::size_t>(lineIndex) * group;
  if (first + group > static_cast<std::size_t>(rs.size())) return out;
  for (std::size_t j = 0; j < group; ++j) {
    const int r = static_cast<int>(first + j);
    if (rs.text(r, QStringLiteral("theType")) != saves[j].text)
      return std::vector<qint64>(group, 0);
    out[j] = rs.integer(r, QStringLiteral("ID"));
  }
  return out;
}

bool kindMovesStock(const QString& header) {
  return !movementsFor(header, MovementAction::Save).empty();
}

void applyRows(StockBook& book, const std::vector<MovementRow>& rows, const LineStock& line,
               double quantity, const LineCost& cost) {
  apply(book, rows, line, cost, quantity, 0, 0);
}

void applySave(StockBook& book, const QString& header, const LineStock& line,
               const QString& quantity) {
  checkKind(header);
  const auto rows = movementsFor(header, MovementAction::Save);
  // Returns before parsing, so a bad quantity on a kind that moves no stock is not an error.
  if (rows.empty()) return;
  const double q = requireDecimal(quantity, QStringLiteral("数量"));
  apply(book, rows, line, {}, q, 0, 0);
}

void applySave(StockBook& book, const QString& header, const LineStock& line, double quantity,
               const LineCost& cost) {
  checkKind(header);
  apply(book, movementsFor(header, MovementAction::Save), line, cost, quantity, 0, 0);
}

void applyDelete(StockBook& book, const QString& header, const LineStock& line,
                 const QString& storedQuantity) {
  checkKind(header);
  if (movementsFor(header, MovementAction::Delete).empty()) return;
  applyDelete(book, header, line, requireDecimal(storedQuantity, QStringLiteral("数量")));
}

void applyDelete(StockBook& book, const QString& header, const LineStock& line,
                 double storedQuantity, const LineCost& cost) {
  checkKind(header);
  apply(book, movementsFor(header, MovementAction::Delete), line, cost, storedQuantity, 0, 0);
}

void applyCorrection(StockBook& book, const QString& header, const LineStock& line,
                     const QString& oldQuantity, const QString& newQuantity) {
  checkKind(header);
  applyCorrection(book, header, line, requireDecimal(oldQuantity, QStringLiteral("原数量")),
                  requireDecimal(newQuantity, QStringLiteral("数量")));
}

void applyCorrection(StockBook& book, const QString& header, const LineStock& line, double oldQty,
                     double newQty, const LineCost& cost) {
  checkKind(header);
  const auto rows = movementsFor(header, MovementAction::Correct);
  // No correction rows: silently nothing for a kind that moves no stock, but a refusal for one
  // that does.
  if (rows.empty()) {
    if (!kindMovesStock(header)) return;
    throw StockError(QStringLiteral("“%1”的单据明细不能修改数量。").arg(header));
  }
  // lineQty is 0 here; correction rows pick the old or new quantity.
  apply(book, rows, line, cost, 0, oldQty, newQty);
}

double correctStockBook(StockBook& book, const QString& wareId, const QString& newQuantity) {
  const qint64 id = requireKey(wareId, QStringLiteral("库存编号"));
  const double wanted = requireDecimal(newQuantity, QStringLiteral("数量"));
  Db& db = book.session().db();
  const QString read = QStringLiteral("select AID, SID, WCount from UWare Where ID=?");
  ResultSet rs = db.query(read, {id});
  if (!rs.empty()) {
    // Read again under the lock every save of this stock takes: the figure the ledger row
    // compares with is then the one the update replaces.
    db.lockStock({{rs.integer(0, QStringLiteral("SID")), rs.integer(0, QStringLiteral("AID"))}});
    rs = db.query(read, {id});
  }
  // Also reached when the record disappeared between the first read and the locked one.
  if (rs.empty())
    throw StockError(QStringLiteral("该库存记录已不存在（编号 %1），请刷新库存列表。").arg(id));
  const qint64 article = rs.integer(0, QStringLiteral("AID"));
  const qint64 storage = rs.integer(0, QStringLiteral("SID"));
  const double stored = rs.real(0, QStringLiteral("WCount"));
  // Stock is set to the exact figure entered, while the ledger books only the shown difference, so
  // noise below 15 digits never becomes a movement.
  db.exec(QStringLiteral("update UWare Set WCount=? Where ID=?"), {wanted, id});
  const double difference = shownDifference(wanted, stored);
  if (difference > 0)
    book.mySaveUWList(kStockCorrection, QString(), storage, article, difference, 0);
  else if (difference < 0)
    book.mySaveUWList(kStockCorrection, QString(), storage, article, 0, -difference);
  return difference;
}

}  // namespace rx
