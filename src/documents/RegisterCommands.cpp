#include "documents/RegisterCommands.h"

#include <map>

#include "data/MonthClose.h"
#include "data/Movements.h"
#include "data/StockBook.h"
#include "data/TextValues.h"

namespace rx::registers {

namespace {

const QString kQuantityBox = QStringLiteral("Edit1");

// A line as stored, read inside the command's transaction.
struct StoredLine {
  bool found = false;
  QString number;
  qint64 article = 0;
  QString articleName;
  double count = 0;
  double returned = 0;     // the quantity given back already (the kind's returnedColumn)
  qint64 givenBackTo = 0;  // the line it gave goods back to (0 when not known or none)
  LineStock stock;
  LineCost cost;
};

// The line columns naming the storages a line of the kind moved stock in, in the order of its
// movements: none on a kind that moves no stock.
QStringList storageColumns(const docs::DocumentKind& k) {
  QStringList columns;
  for (const docs::Movement& m : k.saveMovements)
    if (!columns.contains(m.storageColumn)) columns << m.storageColumn;
  return columns;
}

QString& storageField(LineStock& stock, const QString& column) {
  return column == QLatin1String("DBID")   ? stock.source
         : column == QLatin1String("RKID") ? stock.destination
                                           : stock.storage;
}

StoredLine readLine(Db& db, const docs::DocumentKind& k, const QString& lineId) {
  const QStringList columns = storageColumns(k);
  const bool movesStock = !columns.isEmpty();
  const QString& returned = k.reg.returnedColumn;
  const QString& givenBackTo = k.reg.givenBackToColumn;
  const QString storages = movesStock ? QStringLiteral("L.") + columns.join(QStringLiteral(", L."))
                                      : QStringLiteral("0 as SID");
  const QString& price = k.grid.linePriceColumn;
  const QString sql = QStringLiteral("select L.theNum, L.AID, L.theCount, ") + storages +
                      (returned.isEmpty() ? QString() : QStringLiteral(", L.") + returned) +
                      (givenBackTo.isEmpty() ? QString() : QStringLiteral(", L.") + givenBackTo) +
                      (price.isEmpty() ? QString() : QStringLiteral(", L.") + price) +
                      QStringLiteral(", A.theNum as ANum, A.AName from ") + k.lineTable +
                      QStringLiteral(
                          " L LEFT JOIN UArticle A ON A.ID = L.AID"
                          " Where L.ID=? AND L.theDel=0");
  const qint64 id = requireKey(lineId, QStringLiteral("明细编号"));
  // The stock the line moved first, all of it at once, then the line: the order a document save
  // takes its locks in (its stock, then the loan lines it returns goods to). Taken one by one
  // while the command goes, a save of the same goods could hold what the command waits for and
  // wait for what the command holds. A line's article and storages never change, so they can be
  // read before the lock.
  if (movesStock) {
    const ResultSet moved =
        db.query(QStringLiteral("select L.AID, ") + storages + QStringLiteral(" from ") +
                     k.lineTable + QStringLiteral(" L Where L.ID=?"),
                 {id});
    std::vector<std::pair<qint64, qint64>> stock;
    for (int c = 1; !moved.empty() && c < moved.columns.size(); ++c)
      stock.emplace_back(fieldInt(moved.value(0, c)), fieldInt(moved.value(0, 0)));
    db.lockStock(std::move(stock));
  }
  // What is read here is what the command reverses: nobody else may change the line meanwhile.
  db.lockRow(k.lineTable, id);
  const ResultSet rs = db.query(sql, {id});
  StoredLine l;
  if (rs.empty()) return l;
  l.found = true;
  l.number = rs.text(0, QStringLiteral("theNum"));
  l.article = rs.integer(0, QStringLiteral("AID"));
  l.articleName =
      rs.text(0, QStringLiteral("ANum")) + QLatin1Char(' ') + rs.text(0, QStringLiteral("AName"));
  l.count = rs.real(0, QStringLiteral("theCount"));
  // Rounded as the sum is kept: a line written before that may hold 0.8999999999999999 of 0.9,
  // or 4e-17 left after its returns were deleted.
  if (!returned.isEmpty()) l.returned = roundedSum(rs.real(0, returned));
  if (!givenBackTo.isEmpty()) l.givenBackTo = rs.integer(0, givenBackTo);
  l.stock.number = l.number;
  l.stock.article = QString::number(l.article);
  for (const QString& c : movesStock ? columns : QStringList{QStringLiteral("SID")})
    storageField(l.stock, c) = rs.text(0, c);
  if (!price.isEmpty()) l.cost.price = rs.real(0, price);
  if (movesStock) l.cost.lineIndex = docs::storedLineIndex(db, k, l.number, l.article, id);
  return l;
}

const QString& storageOf(const LineStock& l, StockPlace p) {
  return p == StockPlace::Source        ? l.source
         : p == StockPlace::Destination ? l.destination
                                        : l.storage;
}

QString storageName(Db& db, qint64 storage) {
  const QVariant v = db.scalar(QStringLiteral("select SName from SStorage Where ID=?"), {storage});
  return v.isValid() ? fieldText(v) : QString::number(storage);
}

// Where negative stock is not allowed, the movements must not take any storage below zero. The
// net change per storage is compared with the stock there now, as the clerk sees the figures.
Check checkStockStaysPositive(Session& s, StockBook& book, const std::vector<MovementRow>& rows,
                              const StoredLine& l, double oldQty, double newQty,
                              const QString& verb, const QString& focus) {
  if (s.settings.theFKC) return {};
  std::map<qint64, double> net;
  for (const MovementRow& r : rows) {
    const double q = r.quantity == MovedQuantity::Old   ? oldQty
                     : r.quantity == MovedQuantity::New ? newQty
                                                        : l.count;
    net[requireKey(storageOf(l.stock, r.place), QStringLiteral("仓库编号"))] += r.sign * q;
  }
  for (const auto& [storage, change] : net) {
    if (change >= 0) continue;
    const double stock = book.stock(storage, l.article);
    const double after = stock + change;
    // Stock is kept to nine decimals: a difference below that is rounding, not a shortage.
    if (after < -1e-9)
      return {l.articleName + QStringLiteral(" 在 ") + storageName(s.db(), storage) +
                  QStringLiteral(" 的库存现为 ") + numberText(stock) + QStringLiteral("，") + verb +
                  QStringLiteral("后库存将小于零，不能") + verb + QStringLiteral("！"),
              focus};
  }
  return {};
}

// A document dated in a closed month, or a login day in one, changes nothing any more.
Check refuseClosedDocument(Session& s, const docs::DocumentKind& k, const QString& number,
                           const QString& verb, const QString& focus) {
  const QString date = fieldText(s.db().scalar(
      QStringLiteral("select myDate from ") + k.headerTable + QStringLiteral(" Where theNum=?"),
      {number}));
  return closing::refuseClosed(s.db(), {date, s.myLoginDate}, verb, focus);
}

}  // namespace

QString emptyQuantityMessage() { return QStringLiteral("数量 不能为空！请重新录入！"); }

RegisterCommands::RegisterCommands(Session& session, const docs::DocumentKind& kind)
    : session_(&session), kind_(&kind) {}

bool RegisterCommands::hasLiveLines(const QString& number) {
  return !session_->db()
              .query(QStringLiteral("select ID from ") + kind_->lineTable +
                         QStringLiteral(" Where theNum=? AND (theDel=0)"),
                     {number})
              .empty();
}

Check RegisterCommands::deleteDocument(const QString& number) {
  Db& db = session_->db();
  Transaction t(db);
  if (Check c = refuseClosedDocument(*session_, *kind_, number, QStringLiteral("删除"), {});
      c.failed())
    return c;
  if (hasLiveLines(number)) return {kind_->reg.deleteGuardMessage, {}};
  db.exec(QStringLiteral("update ") + kind_->headerTable +
              QStringLiteral(" Set theDel=1 Where theNum=?"),
          {number});
  t.commit();
  return {};
}

Check RegisterCommands::deleteLine(const QString& lineId) {
  Db& db = session_->db();
  Transaction t(db);
  const StoredLine l = readLine(db, *kind_, lineId);
  if (!l.found) return {QStringLiteral("该明细已被删除，请重新查询！"), {}};
  if (Check c = refuseClosedDocument(*session_, *kind_, l.number, QStringLiteral("删除"), {});
      c.failed())
    return c;
  if (l.returned > 0)
    return {l.articleName + QStringLiteral(" 已归还 ") + numberText(l.returned) +
                QStringLiteral("，有归还记录的借用明细不能删除！"),
            {}};
  StockBook book(*session_);
  const auto rows = movementsFor(kind_->headerTable, MovementAction::Delete);
  if (Check c = checkStockStaysPositive(*session_, book, rows, l, 0, 0, QStringLiteral("删除"), {});
      c.failed())
    return c;
  applyDelete(book, kind_->headerTable, l.stock, l.count, l.cost);
  // The goods of a deleted return line are out again on the line they were given back to.
  if (l.givenBackTo != 0)
    db.exec(kind_->reg.undoGiveBackSql.arg(docs::lentOutKind().lineTable),
            {l.count, l.count, l.givenBackTo});
  db.exec(QStringLiteral("update ") + kind_->lineTable + QStringLiteral(" Set theDel=1 Where ID=?"),
          {requireKey(lineId, QStringLiteral("明细编号"))});
  t.commit();
  return {};
}

Check RegisterCommands::correctQuantity(const QString& lineId, const QString& newQuantity) {
  const QString typed = newQuantity.trimmed();
  if (typed.isEmpty()) return {emptyQuantityMessage(), kQuantityBox};
  const double newQty = requireDecimal(typed, QStringLiteral("数量"));
  Db& db = session_->db();
  Transaction t(db);
  const StoredLine l = readLine(db, *kind_, lineId);
  if (!l.found) return {QStringLiteral("该明细已被删除，请重新查询！"), kQuantityBox};
  if (Check c =
          refuseClosedDocument(*session_, *kind_, l.number, QStringLiteral("修改"), kQuantityBox);
      c.failed())
    return c;
  if (l.returned > 0 && newQty < l.returned)
    return {l.articleName + QStringLiteral(" 已归还 ") + numberText(l.returned) +
                QStringLiteral("，数量不能少于已归还的数量！"),
            kQuantityBox};
  StockBook book(*session_);
  const auto rows = movementsFor(kind_->headerTable, MovementAction::Correct);
  if (Check c = checkStockStaysPositive(*session_, book, rows, l, l.count, newQty,
                                        QStringLiteral("修改"), kQuantityBox);
      c.failed())
    return c;
  applyCorrection(book, kind_->headerTable, l.stock, l.count, newQty, l.cost);
  db.exec(
      QStringLiteral("update ") + kind_->lineTable + QStringLiteral(" Set theCount=? Where ID=?"),
      {newQty, requireKey(lineId, QStringLiteral("明细编号"))});
  t.commit();
  return {};
}

Check correctStockRow(Session& session, const QString& wareId, const QString& newQuantity) {
  const QString typed = newQuantity.trimmed();
  if (typed.isEmpty()) return {emptyQuantityMessage(), kQuantityBox};
  Transaction t(session.db());
  if (Check c = closing::refuseClosed(session.db(), {session.myLoginDate}, QStringLiteral("修改"),
                                      kQuantityBox);
      c.failed())
    return c;
  StockBook book(session);
  correctStockBook(book, wareId, typed);
  t.commit();
  return {};
}

}  // namespace rx::registers
