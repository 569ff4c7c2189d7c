#include "data/StockBook.h"

#include <cmath>

#include <QDate>
#include <QHash>

#include "data/MonthClose.h"
#include "data/Schema.h"

namespace rx {

namespace {
const QString kArticle = QStringLiteral("物品编号");
const QString kStorage = QStringLiteral("仓库编号");
}  // namespace

double roundedSum(double v) {
  const double scale = std::pow(10.0, kSumDecimals);
  const double r = std::round(v * scale) / scale;
  return r == 0 ? 0.0 : r;  // no negative zero
}

void averageStep(double& stock, double& average, double in, double out, double cost) {
  const double after = roundedSum(stock + in - out);
  if (cost != average && after > 0) {
    if (stock > 0)
      average = (stock * average + (in - out) * cost) / after;
    else if (in > 0)
      average = cost;
  }
  stock = after;
}

StockBook::StockBook(Session& session) : session_(&session) {}

const QStringList& StockBook::numberedTables() {
  static const QStringList t =
      schema::documentHeaderTables() + QStringList{QStringLiteral("UArticle")};
  return t;
}

namespace {

// The counting statement of each numbered table, built once: the table name is part of the text.
struct Numbered {
  QString table;
  QString countSql;
};

const std::vector<Numbered>& numbered() {
  static const std::vector<Numbered> n = [] {
    std::vector<Numbered> v;
    for (const QString& t : StockBook::numberedTables())
      v.push_back(
          {t, QStringLiteral("select count(*) from ") + t + QStringLiteral(" Where theDate=?")});
    return v;
  }();
  return n;
}

// "yymmdd" of a login day written yyyy-mm-dd; empty when it is no such date.
QString datePart(const QString& day) {
  if (day.size() != 10 || day[4] != QLatin1Char('-') || day[7] != QLatin1Char('-')) return {};
  bool y = false, m = false, d = false;
  const QDate date(day.left(4).toInt(&y), day.mid(5, 2).toInt(&m), day.mid(8, 2).toInt(&d));
  if (!y || !m || !d || !date.isValid()) return {};
  return day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2);
}

}  // namespace

QString StockBook::NewNum(const QString& table) {
  // The table name is part of the statement, so only the known numbered tables may stand there.
  const Numbered* target = nullptr;
  for (const Numbered& n : numbered())
    if (n.table.compare(table, Qt::CaseInsensitive) == 0) target = &n;
  if (!target) throw StockError(QStringLiteral("不能为“%1”编号：它不是单据表。").arg(table));
  Db& db = session_->db();
  if (!db.inTransaction())
    throw StockError(
        QStringLiteral("单据编号必须在保存单据的事务中生成（%1）。").arg(target->table));
  const QString prefix = datePart(session_->myLoginDate);
  if (prefix.isEmpty())
    throw StockError(
        QStringLiteral("登录日期“%1”无效，不能生成单据编号。").arg(session_->myLoginDate));
  // Several programs on one server: one at a time counts this table's documents of the day and
  // inserts its own, until its transaction ends.
  db.lockName(target->table);
  const qint64 n = db.scalar(target->countSql, {session_->myLoginDate}).toLongLong();
  return prefix + QString::number(n + 1).rightJustified(4, QLatin1Char('0'));
}

void StockBook::SaveWare(const QString& article, const QString& change, const QString& storage) {
  if (article.isEmpty() || change.isEmpty() || storage.isEmpty()) return;
  const qint64 a = requireKey(article, kArticle);
  const double c = requireDecimal(change, QStringLiteral("数量"));
  const qint64 s = requireKey(storage, kStorage);
  SaveWare(a, c, s);
}

void StockBook::SaveWare(qint64 article, double change, qint64 storage) {
  Db& db = session_->db();
  db.lockStock({{storage, article}});
  // The sum is rounded to nine decimals, far below anything a clerk types: without it, receiving
  // 0.1 and 0.2 and issuing 0.3 would leave 5.55e-17 in stock, shown as such and refusing the
  // article's deletion. No row yet (or one deleted meanwhile by another program): a new one.
  db.exec(QStringLiteral("update UWare Set WCount=") + roundedSum(QStringLiteral("WCount+?")) +
              QStringLiteral(" Where AID=? AND SID=?"),
          {change, article, storage});
  if (db.changes() == 0)
    db.exec(QStringLiteral("insert into UWare(AID,WCount,SID) Values(?,?,?)"),
            {article, change, storage});
}

void StockBook::openStock(qint64 article, double quantity, qint64 storage) {
  Db& db = session_->db();
  db.lockStock({{storage, article}});
  if (!insertWare_)
    insertWare_ = db.prepare(QStringLiteral("insert into UWare(AID,WCount,SID) Values(?,?,?)"));
  insertWare_->bindAll(article, quantity, storage).exec();
}

double StockBook::openingAverage(double quantity, double price) {
  double stock = 0, average = 0;
  averageStep(stock, average, quantity, 0, price);
  return average;
}

QString StockBook::myRetKCCount(const QString& storage, const QString& article) {
  return numberText(stock(requireKey(storage, kStorage), requireKey(article, kArticle)));
}

double StockBook::stock(qint64 storage, qint64 article) {
  // Read for a change (inside a command's transaction): nobody else may change it until the
  // command ends, so what it checks is what it writes on.
  if (session_->db().inTransaction()) session_->db().lockStock({{storage, article}});
  const ResultSet rs = session_->db().query(
      QStringLiteral("select WCount from UWare Where sid=? and aid=?"), {storage, article});
  return rs.size() == 1 ? rs.real(0, QStringLiteral("WCount")) : 0.0;
}

void StockBook::mySaveUWList(const QString& movement, const QString& number, const QString& storage,
                             const QString& article, const QString& quantityIn,
                             const QString& quantityOut) {
  const qint64 s = requireKey(storage, kStorage);
  const qint64 a = requireKey(article, kArticle);
  const double in = requireDecimal(quantityIn, QStringLiteral("入库数量"));
  const double out = requireDecimal(quantityOut, QStringLiteral("出库数量"));
  mySaveUWList(movement, number, s, a, in, out, LedgerCost{});
}

qint64 StockBook::mySaveUWList(const QString& movement, const QString& number, qint64 storage,
                               qint64 article, double quantityIn, double quantityOut,
                               const LedgerCost& cost) {
  requireOpenDay();
  Db& db = session_->db();
  const double after = stock(storage, article);
  const QVariant stored =
      db.scalar(QStringLiteral("select AvgCost from UArticle Where ID=?"), {article});
  double average = stored.isValid() ? fieldFloat(stored) : 0.0;
  double price = average;
  if (cost.basis == CostBasis::Price) {
    price = cost.price;
  } else if (cost.basis == CostBasis::Row) {
    const QVariant booked =
        db.scalar(QStringLiteral("select CostPrice from UWList Where ID=?"), {cost.row});
    if (booked.isValid() && !booked.isNull()) price = booked.toDouble();
  }
  const double before = average;
  // Only goods taken in at a cost of their own move the average: then the stock over all
  // storages before this movement counts (SaveWare has applied it).
  if (price != average && stored.isValid()) {
    const double all = fieldFloat(
        db.scalar(QStringLiteral("select sum(WCount) from UWare Where AID=?"), {article}));
    double total = roundedSum(all - quantityIn + quantityOut);
    averageStep(total, average, quantityIn, quantityOut, price);
  }
  db.exec(QStringLiteral("INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, "
                         "UName, KCCount, CostPrice, CostAmount, CostEst, CostBasis, CostRow, "
                         "CostPos, CostAvg) VALUES(?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)"),
          {movement, number, storage, article, quantityIn, quantityOut, session_->myLoginDate,
           session_->myUserName, after, price, (quantityIn + quantityOut) * price,
           static_cast<int>(cost.basis), cost.row, cost.place, average});
  const qint64 id = db.lastInsertId();
  if (average != before)
    db.exec(QStringLiteral("update UArticle Set AvgCost=? Where ID=?"), {average, article});
  return id;
}

void StockBook::takeIntoAverage(qint64 article, double quantity, double price) {
  requireOpenDay();
  Db& db = session_->db();
  const ResultSet now = db.query(
      QStringLiteral("select AvgCost, (select sum(WCount) from UWare Where AID=?) as Total "
                     "from UArticle Where ID=?"),
      {article, article});
  if (now.empty()) return;
  double average = now.real(0, QStringLiteral("AvgCost"));
  double stock = roundedSum(now.real(0, QStringLiteral("Total")) - quantity);
  averageStep(stock, average, quantity, 0, price);
  db.exec(QStringLiteral("update UArticle Set AvgCost=? Where ID=?"), {average, article});
}

double StockBook::averageCost(qint64 article) {
  return session_->db()
      .scalar(QStringLiteral("select AvgCost from UArticle Where ID=?"), {article})
      .toDouble();
}

void StockBook::requireOpenDay() {
  if (dayChecked_) return;
  const QString closed = closing::closedMonthOf(session_->db(), session_->myLoginDate);
  if (!closed.isEmpty()) throw StockError(closing::closedMessage(closed, QStringLiteral("保存")));
  dayChecked_ = true;
}

void StockBook::revalue(qint64 article, qint64 from) {
  Db& db = session_->db();
  // Every row of the article in the order of its place: a reversal or correction right after the
  // row it stands for.
  const ResultSet rows = db.query(
      QStringLiteral("select ID, theIn, theOut, theDate, CostBasis, CostPrice, CostAmount, "
                     "CostRow, CostPos, CostAvg, CostEst from UWList Where AID=? order by "
                     "CASE WHEN CostPos>0 THEN CostPos ELSE ID END, ID"),
      {article});
  const double total =
      db.scalar(QStringLiteral("select sum(WCount) from UWare Where AID=?"), {article}).toDouble();
  // The stock no ledger row brought in (an opening stock of an older database): there before
  // the first row.
  double stock = total;
  for (int r = 0; r < rows.size(); ++r)
    stock -= rows.real(r, QStringLiteral("theIn")) - rows.real(r, QStringLiteral("theOut"));
  stock = roundedSum(stock);
  const auto place = [&](int r) {
    const qint64 p = rows.integer(r, QStringLiteral("CostPos"));
    return p > 0 ? p : rows.integer(r, QStringLiteral("ID"));
  };
  int start = 0;
  while (start < rows.size() && place(start) < from) {
    stock = roundedSum(stock + rows.real(start, QStringLiteral("theIn")) -
                       rows.real(start, QStringLiteral("theOut")));
    ++start;
  }
  double average = 0;
  if (start > 0) {
    average = rows.real(start - 1, QStringLiteral("CostAvg"));
  } else if (rows.size() > 0) {
    // Before the first row: the cost of a first row at the average, else the average the first
    // row's own left behind, taken back out.
    const double in = rows.real(0, QStringLiteral("theIn"));
    const double out = rows.real(0, QStringLiteral("theOut"));
    const double price = rows.real(0, QStringLiteral("CostPrice"));
    const double after = rows.real(0, QStringLiteral("CostAvg"));
    if (rows.integer(0, QStringLiteral("CostBasis")) == static_cast<int>(CostBasis::Average) ||
        rows.integer(0, QStringLiteral("CostEst")) != 0)
      average = price;
    else if (stock > 0)
      average = (after * (stock + in - out) - (in - out) * price) / stock;
  }
  const QString closed = closing::lastClosedMonth(db);
  QHash<qint64, double> costOf;
  for (int r = 0; r < start; ++r)
    costOf.insert(rows.integer(r, QStringLiteral("ID")), rows.real(r, QStringLiteral("CostPrice")));
  for (int r = start; r < rows.size(); ++r) {
    const qint64 id = rows.integer(r, QStringLiteral("ID"));
    const double in = rows.real(r, QStringLiteral("theIn"));
    const double out = rows.real(r, QStringLiteral("theOut"));
    const auto basis = static_cast<CostBasis>(rows.integer(r, QStringLiteral("CostBasis")));
    double price = rows.real(r, QStringLiteral("CostPrice"));
    if (basis == CostBasis::Average)
      price = average;
    else if (basis == CostBasis::Row)
      price = costOf.value(rows.integer(r, QStringLiteral("CostRow")), price);
    averageStep(stock, average, in, out, price);
    costOf.insert(id, price);
    const double amount = (in + out) * price;
    if (price == rows.real(r, QStringLiteral("CostPrice")) &&
        amount == rows.real(r, QStringLiteral("CostAmount")) &&
        average == rows.real(r, QStringLiteral("CostAvg")))
      continue;
    const QString day = rows.text(r, QStringLiteral("theDate"));
    if (!closed.isEmpty() && closing::monthOf(day) <= closed && !closing::monthOf(day).isEmpty())
      throw StockError(closing::closedMessage(closing::monthOf(day), QStringLiteral("修改")));
    db.exec(QStringLiteral("update UWList Set CostPrice=?, CostAmount=?, CostAvg=? Where ID=?"),
            {price, amount, average, id});
  }
  db.exec(QStringLiteral("update UArticle Set AvgCost=? Where ID=?"), {average, article});
}

}  // namespace rx
