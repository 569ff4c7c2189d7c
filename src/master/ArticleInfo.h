// One article's data as the article information dialog and the pinyin dialog edit it, opened from
// the stock list or the article query screen.
#pragma once

#include <optional>

#include "master/Maintenance.h"

namespace rx::master {

// The field names of the dialogs (the aliases of their statement).
inline const QString kCode = QStringLiteral("物品编码");
inline const QString kType = QStringLiteral("物品分类");
inline const QString kName = QStringLiteral("物品名称");
inline const QString kStandard = QStringLiteral("规格");
inline const QString kUnit = QStringLiteral("单位");
inline const QString kPrice = QStringLiteral("单价");
inline const QString kRemark = QStringLiteral("备注");
inline const QString kPinyin = QStringLiteral("拼音码");

// The code proposed for a new article: the login day as yymmdd and the serial of the day
// (2403150001). The number is drawn inside a write transaction that is then rolled back: the
// proposal is only a suggestion the user may change, and nothing is written by proposing.
QString proposeArticleCode(Session& session);

// The origin a caller passes: "2" for the article query screen, anything else for the stock list.
// Returns the class of the list screen refreshed after a save.
QString articleDialogCaller(const QString& origin);

// The article's fields (the names above, and thePY), or nothing unless exactly one row has the id.
std::optional<Record> loadArticle(Db& db, qint64 id);

// Checks the fields in order and writes them with a new pinyin code of the name.
Check saveArticleInfo(Db& db, qint64 id, const Record& input);

// Stores a pinyin code typed by the user, as typed (a later save of the article recomputes it).
Check saveArticlePinyin(Db& db, qint64 id, const QString& code);

}  // namespace rx::master
