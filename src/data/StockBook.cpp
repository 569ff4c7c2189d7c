#include "data/StockBook.h"

#include <cmath>

#include <QDate>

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
  mySaveUWList(movement, number, s, a, in, out);
}

void StockBook::mySaveUWList(const QString& movement, const QString& number, qint64 storage,
                             qint64 article, double quantityIn, double quantityOut) {
  const double after = stock(storage, article);
  session_->db().exec(
      QStringLiteral("INSERT INTO UWList(theType, theNum, SID, AID, theIn, theOut, theDate, UName, "
                     "KCCount) VALUES(?,?,?,?,?,?,?,?,?)"),
      {movement, number, storage, article, quantityIn, quantityOut, session_->myLoginDate,
       session_->myUserName, after});
}

}  // namespace rx
