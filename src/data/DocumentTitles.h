// The printed title of each document kind as a new database stores it in SDJ. Each kind states
// its title in its module and contributes it here; the new database, the upgrade of an older one
// and the document kinds all read this list.
#pragma once

#include <QString>
#include <vector>

namespace rx {

struct DocumentTitle {
  QString headerTable;  // SDJ.theT
  QString title;        // SDJ.theName
  int order = 0;        // the kind's place in the menus
};

// Called from a static initialiser: keeps the title until the list is first read.
bool contributeDocumentTitle(DocumentTitle title);
// The contributed titles in menu order.
const std::vector<DocumentTitle>& documentTitles();
// The title of a header table; empty for a table that is no document.
QString defaultDocumentTitle(const QString& headerTable);

}  // namespace rx
