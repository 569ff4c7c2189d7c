// The statements of the five finders. Their column aliases are the finders' column titles and the
// field names a pick reads. The typed text is searched as data/NameSearch.h says (every value
// bound), and the rows come best match first: the exact code, then the initials, the syllables,
// the rest.
#pragma once

#include <QString>
#include <QStringList>

#include "data/Db.h"

namespace rx::docs {

// TfrmFindArticle6: articles of the article table, for the purchase receipt and the request.
// excludedIds: article ids already on a line (decimal texts), left out of the result.
ResultSet findArticle6(Db& db, const QString& text, const QStringList& excludedIds);
// TfrmFindArticle7: articles with a stock-book row in the storage, with their stock, for the
// issue, surplus and transfer screens.
ResultSet findArticle7(Db& db, const QString& text, qint64 storageId,
                       const QStringList& excludedIds);
// TfrmFindArticle4: the live loan lines of loans whose borrower is exactly that person and that are
// not fully returned yet, for the return receipt.
ResultSet findArticle4(Db& db, const QString& text, const QString& person,
                       const QStringList& excludedIds);
// TfrmFindProson: persons by name, pinyin code or work number.
ResultSet findPersons(Db& db, const QString& text);
// TfrmFind: suppliers by pinyin code or name.
ResultSet findSuppliers(Db& db, const QString& text);

}  // namespace rx::docs
