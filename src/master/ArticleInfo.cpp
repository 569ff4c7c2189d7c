/*
 * Reads and writes one UArticle row for the article dialogs. loadArticle returns the fields under
 * the dialogs' names. saveArticleInfo checks them and updates the row, its pinyin code and its
 * name-search keys in one transaction. saveArticlePinyin overwrites only thePY. proposeArticleCode
 * and articleDialogCaller give the caller a suggested code and the screen to refresh.
 */
#include "master/ArticleInfo.h"

#include "data/NameSearch.h"
#include "data/Pinyin.h"
#include "data/StockBook.h"

namespace rx::master {

QString proposeArticleCode(Session& session) {
  // tx is never committed, so whatever NewNum writes while drawing the number does not stay.
  Transaction tx(session.db());
  return StockBook(session).NewNum(QStringLiteral("UArticle"));
}

QString articleDialogCaller(const QString& origin) {
  // For example, "2" gives TfrmArticle_Q, while "" or "1" gives TfrmWare_Q.
  return origin == QStringLiteral("2") ? QStringLiteral("TfrmArticle_Q")
                                       : QStringLiteral("TfrmWare_Q");
}

std::optional<Record> loadArticle(Db& db, qint64 id) {
  const ResultSet rs =
      db.query(QStringLiteral("select theNum as 物品编码,AType as 物品分类,AName as 物品名称,"
                              "AStandard as 规格,AUnit as 单位,APrice as 单价,Remark as 备注,"
                              "thePY,theDate,ID from UArticle where id =?"),
               {id});
  // A deleted id (zero rows) and a duplicated id both give nothing.
  if (rs.size() != 1) return std::nullopt;
  return MaintenanceLogic::record(rs, 0);
}

Check saveArticleInfo(Db& db, qint64 id, const Record& input) {
  static const std::vector<FieldCheck> checks{
      {kCode, QStringLiteral("物品编码 不能为空！")},
      {kType, QStringLiteral("物品分类 不能为空！")},
      {kName, QStringLiteral("物品名称 不能为空！")},
      {kStandard, QStringLiteral("规格 不能为空！")},
      {kUnit, QStringLiteral("单位 不能为空！")},
      {kPrice, QStringLiteral("单价 不能为空！")},
      // Pasting can put text into the price box past its key filter.
      {kPrice, QStringLiteral("单价 必须是数字！"), FieldCheck::Kind::Number}};
  // Only the first failure is returned, so an empty 单价 reports 不能为空 rather than 必须是数字.
  if (Check failed = firstFailure(checks, input); failed.failed()) return failed;
  Transaction tx(db);
  db.exec(QStringLiteral("UPDATE UArticle SET theNum = ?, AType = ?, AName = ?,  AStandard = ?, "
                         " AUnit = ?,  APrice = ?,  Remark = ?,  thePY = ? WHERE (ID = ?)"),
          {input.value(kCode), input.value(kType), input.value(kName), input.value(kStandard),
           input.value(kUnit), numberValue(*parseNumber(input.value(kPrice))), input.value(kRemark),
           pinyinCode(input.value(kName), 2, 255), id});
  // The keys are rewritten in the same transaction as the row, so name search follows the new
  // name.
  writeNameKeys(db, QStringLiteral("UArticle"), id, input.value(kName));
  tx.commit();
  return {};
}

Check saveArticlePinyin(Db& db, qint64 id, const QString& code) {
  // The Check names kPinyin so the caller can focus that box.
  if (code.isEmpty()) return Check{QStringLiteral("拼音码 不能为空！"), kPinyin};
  Transaction tx(db);
  db.exec(QStringLiteral("UPDATE UArticle SET thePY = ? WHERE (ID = ?)"), {code, id});
  tx.commit();
  return {};
}

}  // namespace rx::master
