/*
 * Chooses which screen to refresh for each threshold-dialog mode, and saves thresholds. The three
 * boxes are checked through the FieldCheck list, then written as one switch and three numbers,
 * either to a type and every article of it or to one article, in one transaction.
 */
#include "master/Thresholds.h"

namespace rx::master {

// Any mode other than the two named here, kModeUWare included, maps to TfrmWare_Q.
QString thresholdCaller(const QString& mode) {
  if (mode == kModeAType) return QStringLiteral("TfrmAType");
  if (mode == kModeUArticle) return QStringLiteral("TfrmArticle_M");
  return QStringLiteral("TfrmWare_Q");
}

Check saveThresholds(Db& db, const QString& mode, const QString& key, const ThresholdInput& input) {
  const Record values{{kMin, input.min}, {kMid, input.mid}, {kMax, input.max}};
  // Every emptiness check comes before every number check, so with 最低库存 empty and 安全库存 reading
  // abc, the empty minimum is reported.
  const std::vector<FieldCheck> checks{
      {kMin, kMin + QStringLiteral(" 不能为空！")},
      {kMid, kMid + QStringLiteral(" 不能为空！")},
      {kMax, kMax + QStringLiteral(" 不能为空！")},
      {kMin, kMin + QStringLiteral(" 必须是数字！"), FieldCheck::Kind::Number},
      {kMid, kMid + QStringLiteral(" 必须是数字！"), FieldCheck::Kind::Number},
      {kMax, kMax + QStringLiteral(" 必须是数字！"), FieldCheck::Kind::Number}};
  if (Check failed = firstFailure(checks, values); failed.failed()) return failed;

  QVariantList params{input.warn ? QStringLiteral("是") : QStringLiteral("否")};
  // The dereference relies on the Number checks above having passed for each box.
  for (const QString& v : {input.min, input.mid, input.max}) params << numberValue(*parseNumber(v));
  const QString set = QStringLiteral("SET theYJ = ?, YJMin = ?, YJMid = ? ,YJMax = ? ");

  Transaction tx(db);
  if (mode == kModeAType) {
    // Every article of the type takes the type's switch and thresholds, overwriting values set
    // on single articles.
    db.exec(QStringLiteral("UPDATE UAType ") + set + QStringLiteral("WHERE (theName = ?)"),
            params + QVariantList{key});
    db.exec(QStringLiteral("UPDATE UArticle ") + set + QStringLiteral("WHERE (AType = ?)"),
            params + QVariantList{key});
  } else {
    db.exec(QStringLiteral("UPDATE UArticle ") + set + QStringLiteral("WHERE (ID = ?)"),
            params + QVariantList{key.toLongLong()});
  }
  tx.commit();
  return {};
}

}  // namespace rx::master
