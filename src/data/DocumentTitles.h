// The printed title of each document kind as a new database stores it in SDJ. One table: the new
// database, the upgrade of an older one and the document kinds all read it.
#pragma once

#include <QString>
#include <vector>

namespace rx {

struct DocumentTitle {
  QString headerTable;  // SDJ.theT
  QString title;        // SDJ.theName
};

// The eight kinds in menu order.
const std::vector<DocumentTitle>& documentTitles();
// The title of a header table; empty for a table that is no document.
QString defaultDocumentTitle(const QString& headerTable);

}  // namespace rx
