/*
 * Runs the five finder queries. Each starts from nameMatch on the typed text, which gives a WHERE
 * condition with its bound values and a rank expression with its own values. Each function then
 * appends its own filters, the exclusion of ids already on a line, and the ORDER BY. Values are
 * pushed in the order their "?" marks appear in the SQL: condition, then storage or person, then
 * excluded ids, then rank.
 */
#include "documents/FinderQueries.h"

#include "data/NameSearch.h"
#include "data/StockBook.h"
#include "data/TextValues.h"
#include "documents/DocumentKinds.h"

namespace rx::docs {

namespace {

// " AND (ID NOT IN (?,?))" with the ids bound, or nothing when no line has an article yet.
QString exclusion(const QString& column, const QStringList& ids, QVariantList& params) {
  // An empty list adds nothing, because "NOT IN ()" would not be valid SQL.
  if (ids.isEmpty()) return {};
  QStringList marks;
  for (const QString& id : ids) {
    // Each id is bound through requireKey rather than written into the SQL. For example, ids
    // {"5","9"} give " AND (ID NOT IN (?,?))" and add 5 and 9 to params.
    params << requireKey(id, QStringLiteral("物品ID"));
    marks << QStringLiteral("?");
  }
  return QStringLiteral(" AND (%1 NOT IN (%2))").arg(column, marks.join(QLatin1Char(',')));
}

// The finders list the best matches first (data/NameSearch.h: the exact code, then the initials,
// the syllables, the rest), each group in pinyin order as a title click sorts it.
const QString kArticleOrder = QStringLiteral(
    "AType COLLATE pinyin,AName COLLATE pinyin,AStandard COLLATE pinyin,AUnit COLLATE pinyin");

// The id expression is a parameter because the stock and loan queries join tables, and there the
// article id is read from AID rather than UArticle.ID.
NameSearch articleNames(const QString& id) {
  return {QStringLiteral("UArticle"), id, QStringLiteral("AName"), QStringLiteral("UArticle.thePY"),
          QStringLiteral("UArticle.theNum")};
}

// Rank values go last because ORDER BY is the last clause. The rank sorts first, and the given
// pinyin order only breaks ties within a rank group.
QString orderBy(const NameMatch& m, const QString& order, QVariantList& params) {
  params << m.rankParams;
  return QStringLiteral(" order by ") + m.rank + QLatin1Char(',') + order;
}

}  // namespace

ResultSet findArticle6(Db& db, const QString& text, const QStringList& excludedIds) {
  const NameMatch m = nameMatch(articleNames(QStringLiteral("UArticle.ID")), text);
  // The copy starts with the condition's values, since m.condition is the first text holding "?"
  // marks.
  QVariantList params = m.params;
  QString sql = QStringLiteral(
                    "select AType as 物品分类, theNum as 物品编码, "
                    "AName as 物品名称, AStandard as 规格, "
                    "AUnit as 单位, APrice as 单价, "
                    "ID "
                    "from UArticle"
                    " Where ") +
                m.condition;
  sql += exclusion(QStringLiteral("ID"), excludedIds, params);
  sql += orderBy(m, kArticleOrder, params);
  return db.query(sql, params);
}

ResultSet findArticle7(Db& db, const QString& text, qint64 storageId,
                       const QStringList& excludedIds) {
  const NameMatch m = nameMatch(articleNames(QStringLiteral("AID")), text);
  QVariantList params = m.params;
  // The storage id follows the condition values because " AND (SID = ?)" comes right after
  // m.condition.
  params << storageId;
  QString sql = QStringLiteral(
                    "select AType as 物品分类, theNum as 物品编码, "
                    "AName as 物品名称, AStandard as 规格, "
                    "AUnit as 单位, APrice as 单价, "
                    "WCount as 库存数量, "
                    "AID "
                    "from UWare INNER JOIN UArticle ON UWare.AID = UArticle.ID"
                    " Where ") +
                m.condition + QStringLiteral(" AND (SID = ?)");
  // The exclusion tests AID because this query reads the article through the stock-book row.
  sql += exclusion(QStringLiteral("AID"), excludedIds, params);
  sql += orderBy(m, kArticleOrder, params);
  return db.query(sql, params);
}

ResultSet findArticle4(Db& db, const QString& text, const QString& person,
                       const QStringList& excludedIds) {
  const NameMatch m = nameMatch(articleNames(QStringLiteral("UArticle.ID")), text);
  // A live loan line of that borrower that still owes something.
  const QString h = lentOutKind().headerTable;
  // %1 is the outstanding-quantity expression returned as SYCount, %2 the loan header table and %3
  // its line table. The line table's ID becomes the row's ID, naming the loan line rather than the
  // article.
  const QString l = lentOutKind().lineTable;
  QVariantList params = m.params;
  // The person is bound to theLYPro=?, which follows the condition, so it must come right after
  // m.params.
  params << person;
  QString sql = QStringLiteral(
                    "select "
                    "AType as 物品分类, UArticle.theNum as 物品编码, "
                    "AName as 物品名称, AStandard as 规格, "
                    "AUnit as 单位, APrice as 单价, "
                    "theCount as 借出数量,GHCount as 已归还数,"
                    "SStorage.SName as 仓库名称, AID,"
                    "SID,%1 as SYCount,%3.ID as ID "
                    "from %2 INNER JOIN (UArticle INNER JOIN "
                    "(SStorage INNER JOIN %3 ON SStorage.ID = %3.SID) "
                    "ON UArticle.ID = %3.AID) ON %2.theNum = %3.theNum "
                    " Where ")
                    .arg(leftOutSql(), h, l) +
                m.condition + QStringLiteral(" AND theLYPro=? AND ") + stillOutSql() +
                QStringLiteral(" AND ") + l + QStringLiteral(".theDel=0");
  sql += exclusion(QStringLiteral("AID"), excludedIds, params);
  // Loan lines are grouped by storage name before the article name, unlike the other article
  // finders.
  sql += orderBy(m,
                 QStringLiteral("SStorage.SName COLLATE pinyin,AName COLLATE pinyin,"
                                "AStandard COLLATE pinyin,AUnit COLLATE pinyin"),
                 params);
  return db.query(sql, params);
}

ResultSet findPersons(Db& db, const QString& text) {
  // The work number (theNum) is the code column the exact-code match tests.
  const NameMatch m =
      nameMatch({QStringLiteral("SPerson"), QStringLiteral("ID"), QStringLiteral("PName"),
                 QStringLiteral("thePY"), QStringLiteral("theNum")},
                text);
  QVariantList params = m.params;
  QString sql = QStringLiteral(
                    "select theNum as 工号,DName as 部门名称,"
                    "PName as 人员姓名,theJob as 职务 "
                    " from SPerson"
                    " Where ") +
                m.condition;
  sql += orderBy(m, QStringLiteral("DName COLLATE pinyin,PName COLLATE pinyin"), params);
  return db.query(sql, params);
}

ResultSet findSuppliers(Db& db, const QString& text) {
  // The empty code column means suppliers have no exact-code match group.
  const NameMatch m = nameMatch({QStringLiteral("UMerchant"),
                                 QStringLiteral("ID"),
                                 QStringLiteral("MName"),
                                 QStringLiteral("thePY"),
                                 {}},
                                text);
  QVariantList params = m.params;
  QString sql = QStringLiteral(
                    "select ID as FindID,"
                    "MName as 商家名称,MPhone as 电话号码,MProson as 联系人,"
                    "MAddress as 地址,Remark as 备注"
                    " from UMerchant"
                    " Where ") +
                m.condition;
  // The supplier finder kept the order the rows come in; the best matches now come first.
  sql += QStringLiteral(" order by ") + m.rank;
  // Pushed after the condition values, in step with the ORDER BY that follows the WHERE text. No
  // further sort key is given, so rows with the same rank have no defined order.
  params << m.rankParams;
  return db.query(sql, params);
}

}  // namespace rx::docs
