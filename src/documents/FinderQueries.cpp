#include "documents/FinderQueries.h"

#include "data/LikePattern.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/DocumentKinds.h"

namespace rx::docs {

namespace {

// " AND (ID NOT IN (?,?))" with the ids bound, or nothing when no line has an article yet.
QString exclusion(const QString& column, const QStringList& ids, QVariantList& params) {
  if (ids.isEmpty()) return {};
  QStringList marks;
  for (const QString& id : ids) {
    params << requireKey(id, QStringLiteral("物品ID"));
    marks << QStringLiteral("?");
  }
  return QStringLiteral(" AND (%1 NOT IN (%2))").arg(column, marks.join(QLatin1Char(',')));
}

// The finders list Chinese text in pinyin order, as a title click sorts it.
const QString kArticleOrder = QStringLiteral(
    " order by AType COLLATE pinyin,AName COLLATE pinyin,AStandard COLLATE pinyin,"
    "AUnit COLLATE pinyin");

QString like(const char* column) {
  return QString::fromLatin1(column) + QStringLiteral(" Like ?") + QLatin1String(kLikeEscape);
}

}  // namespace

ResultSet findArticle6(Db& db, const QString& text, const QStringList& excludedIds) {
  const QVariant t = likeContainsParameter(text);
  QVariantList params{t, t, t};
  const QString sql = QStringLiteral(
                          "select AType as 物品分类, theNum as 物品编码, "
                          "AName as 物品名称, AStandard as 规格, "
                          "AUnit as 单位, APrice as 单价, "
                          "ID "
                          "from UArticle"
                          " Where ((%1) OR (%2) OR (%3))")
                          .arg(like("AName"), like("thePY"), like("theNum")) +
                      exclusion(QStringLiteral("ID"), excludedIds, params) + kArticleOrder;
  return db.query(sql, params);
}

ResultSet findArticle7(Db& db, const QString& text, qint64 storageId,
                       const QStringList& excludedIds) {
  const QVariant t = likeContainsParameter(text);
  QVariantList params{t, t, t, storageId};
  const QString sql = QStringLiteral(
                          "select AType as 物品分类, theNum as 物品编码, "
                          "AName as 物品名称, AStandard as 规格, "
                          "AUnit as 单位, APrice as 单价, "
                          "WCount as 库存数量, "
                          "AID "
                          "from UWare INNER JOIN UArticle ON UWare.AID = UArticle.ID"
                          " Where ((%1) OR (%2) OR (%3))"
                          " AND (SID = ?)")
                          .arg(like("AName"), like("thePY"), like("theNum")) +
                      exclusion(QStringLiteral("AID"), excludedIds, params) + kArticleOrder;
  return db.query(sql, params);
}

ResultSet findArticle4(Db& db, const QString& text, const QString& person,
                       const QStringList& excludedIds) {
  const QVariant t = likeContainsParameter(text);
  // Each alternative asks for a live loan line of that borrower that still owes something.
  const QString h = lentOutKind().headerTable;
  const QString l = lentOutKind().lineTable;
  const QString owed = QStringLiteral(" AND theLYPro=? AND ") + stillOutSql() +
                       QStringLiteral(" AND ") + l + QStringLiteral(".theDel=0");
  QVariantList params{t, person, t, person, t, person};
  const QString sql =
      QStringLiteral(
          "select "
          "AType as 物品分类, UArticle.theNum as 物品编码, "
          "AName as 物品名称, AStandard as 规格, "
          "AUnit as 单位, APrice as 单价, "
          "theCount as 借出数量,GHCount as 已归还数,"
          "SStorage.SName as 仓库名称, AID,"
          "SID,%5 as SYCount,%7.ID as ID "
          "from %6 INNER JOIN (UArticle INNER JOIN "
          "(SStorage INNER JOIN %7 ON SStorage.ID = %7.SID) "
          "ON UArticle.ID = %7.AID) ON %6.theNum = %7.theNum "
          " Where ((%1%4) OR (%2%4) OR (%3%4))")
          .arg(like("AName"), like("UArticle.thePY"), like("UArticle.theNum"), owed, leftOutSql(),
               h, l) +
      exclusion(QStringLiteral("AID"), excludedIds, params) +
      QStringLiteral(
          " order by SStorage.SName COLLATE pinyin,AName COLLATE pinyin,AStandard COLLATE pinyin,"
          "AUnit COLLATE pinyin");
  return db.query(sql, params);
}

ResultSet findPersons(Db& db, const QString& text) {
  const QVariant s = likeContainsParameter(text);
  const QString sql = QStringLiteral(
                          "select theNum as 工号,DName as 部门名称,"
                          "PName as 人员姓名,theJob as 职务 "
                          " from SPerson"
                          " Where %1 OR %2 OR %3 "
                          " order by DName COLLATE pinyin,PName COLLATE pinyin")
                          .arg(like("PName"), like("thePY"), like("theNum"));
  return db.query(sql, {s, s, s});
}

ResultSet findSuppliers(Db& db, const QString& text) {
  const QVariant s = likeContainsParameter(text);
  const QString sql = QStringLiteral(
                          "select ID as FindID,"
                          "MName as 商家名称,MPhone as 电话号码,MProson as 联系人,"
                          "MAddress as 地址,Remark as 备注"
                          " from UMerchant"
                          " Where %1 OR %2")
                          .arg(like("thePY"), like("MName"));
  return db.query(sql, {s, s});
}

}  // namespace rx::docs
