// The article, person and supplier queries as descriptors of the query family, and what the
// article query does with what it lists: the condition of its last query (reused by the label sheet
// and the thumbnail page) and the deletion of listed articles.
#pragma once

#include <QList>
#include <utility>
#include <vector>

#include "data/ArticleCondition.h"
#include "data/Check.h"
#include "data/Session.h"
#include "query/Query.h"

namespace rx::views {

// With warnings on (the settings' theYJ is "是") the article list and export carry the thresholds.
const query::QueryDescriptor& articleQuery(bool warnings);
const query::QueryDescriptor& personQuery();
const query::QueryDescriptor& merchantQuery();

// The narrowing part of a query as it was when the query ran (see data/ArticleCondition.h).
using Condition = ArticleCondition;
Condition conditionOf(const query::QueryDescriptor& d, const query::CriteriaValues& values);
// The articles a list shows, by their ids, however many.
Condition listedArticles(const QList<qint64>& ids);

// The statements of the thumbnail page of a condition, each with its values: the ids travel in
// chunks of bound values that the engine finds by key, one statement per chunk, in id order.
std::vector<std::pair<QString, QVariantList>> pictureListStatements(const Condition& c);
// The articles (ID, AName) of the thumbnail page, in id order.
ResultSet pictureListRows(Db& db, const Condition& c);

// Deletes the articles with their stock-book rows in one transaction, after the guard of the
// article maintenance (no stock left) for each of them. A refusal names the article, and then
// nothing is deleted.
Check deleteArticles(Session& s, const QList<qint64>& ids);

// "物品编码 物品名称" of an article, the caption of the dialogs about it (empty when unknown).
QString codeName(Db& db, qint64 id);

}  // namespace rx::views
