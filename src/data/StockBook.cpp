#include "data/StockBook.h"

#include <QDate>

#include "data/Schema.h"

namespace rx {

namespace {
const QString kArticle = QStringLiteral("物品编号");
const QString kStorage = QStringLiteral("仓库编号");
}  // namespace

StockError::StockError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

StockBook::StockBook(Session& session) : session_(&session) {}

const QStringList& StockBook::numberedTables() {
  static const QStringList t =
      schema::documentHeaderTables() + QStringList{QStringLiteral("UArticle")};
  return t;
}

QString StockBook::NewNum(const QString& table) {
  // The table name is part of the statement, so only the known numbered tables may stand there.
  QString name;
  for (const QString& t : numberedTables())
    if (t.compare(table, Qt::CaseInsensitive) == 0) name = t;
  if (name.isEmpty()) throw StockError(QStringLiteral("不能为“%1”编号：它不是单据表。").arg(table));
  Db& db = session_->db();
  if (!db.inTransaction())
    throw StockError(QStringLiteral("单据编号必须在保存单据的事务中生成（%1）。").arg(name));
  const QDate day = QDate::fromString(session_->myLoginDate, QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid())
    throw StockError(
        QStringLiteral("登录日期“%1”无效，不能生成单据编号。").arg(session_->myLoginDate));
  const qint64 n =
      db.scalar(QStringLiteral("select count(*) from ") + name + QStringLiteral(" Where theDate=?"),
                {session_->myLoginDate})
          .toLongLong();
  return day.toString(QStringLiteral("yyMMdd")) +
         QString::number(n + 1).rightJustified(4, QLatin1Char('0'));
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
  const ResultSet rs =
      db.query(QStringLiteral("select ID from UWare where AID=? AND SID=?"), {article, storage});
  if (rs.size() == 1)
    db.exec(QStringLiteral("update UWare Set WCount=WCount+? Where AID=? AND SID=?"),
            {change, article, storage});
  else
    db.exec(QStringLiteral("insert into UWare(AID,WCount,SID) Values(?,?,?)"),
            {article, change, storage});
}

QString StockBook::myRetKCCount(const QString& storage, const QString& article) {
  return numberText(stock(requireKey(storage, kStorage), requireKey(article, kArticle)));
}

double StockBook::stock(qint64 storage, qint64 article) {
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
