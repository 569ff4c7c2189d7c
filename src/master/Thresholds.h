// Stock-warning thresholds of an article type or of one article, as the threshold dialog saves
// them. A type's thresholds are passed on to every article of the type in the same transaction.
#pragma once

#include "data/Check.h"
#include "master/Maintenance.h"

namespace rx::master {

// The three callers of the threshold dialog, by the mode text they pass.
inline const QString kModeAType = QStringLiteral("AType");        // key: the type name
inline const QString kModeUArticle = QStringLiteral("UArticle");  // key: the article ID
inline const QString kModeUWare = QStringLiteral("UWare");        // key: the article ID

// The list screen refreshed after a save in the mode.
QString thresholdCaller(const QString& mode);

struct ThresholdInput {
  bool warn = false;  // 物品库存预警 ticked
  QString min;        // 最低库存
  QString mid;        // 安全库存
  QString max;        // 最高库存
};

// The field names used as focus targets in a refusal.
inline const QString kMin = QStringLiteral("最低库存");
inline const QString kMid = QStringLiteral("安全库存");
inline const QString kMax = QStringLiteral("最高库存");

// Checks the three boxes, then writes the switch ("是" / "否") and the thresholds in one
// transaction. The boxes are needed as numbers whether or not the switch is on, so an empty box or
// text that is not a number is refused before anything is written.
Check saveThresholds(Db& db, const QString& mode, const QString& key, const ThresholdInput& input);

}  // namespace rx::master
