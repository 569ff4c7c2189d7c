// The narrowing part of an article query, " AND (…)" fragments with their values, kept as it was
// when the query ran: the label sheet and the thumbnail page list the same articles even after the
// boxes changed. Screens hand it on to the screens they open (the thumbnail page of a query).
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace rx {

struct ArticleCondition {
  QString text;
  QVariantList params;
  // When not empty: only these articles (the rows a list shows), besides the text.
  QList<qint64> ids;
};

}  // namespace rx
