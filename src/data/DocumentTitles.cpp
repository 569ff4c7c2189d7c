/*
 * Titles contributed one at a time, usually from static initialisers, are gathered in a
 * function-local list. The first read copies that list once and stable-sorts it by order, so kinds
 * with equal orders keep the order they were contributed in, and titles contributed after that
 * first read are not in the sorted list.
 */
#include "data/DocumentTitles.h"

#include <algorithm>

namespace rx {

namespace {

std::vector<DocumentTitle>& contributed() {
  static std::vector<DocumentTitle> titles;
  return titles;
}

}  // namespace

bool contributeDocumentTitle(DocumentTitle title) {
  contributed().push_back(std::move(title));
  return true;
}

const std::vector<DocumentTitle>& documentTitles() {
  static const std::vector<DocumentTitle> titles = [] {
    std::vector<DocumentTitle> t = contributed();
    std::stable_sort(t.begin(), t.end(), [](const DocumentTitle& a, const DocumentTitle& b) {
      return a.order < b.order;
    });
    return t;
  }();
  return titles;
}

QString defaultDocumentTitle(const QString& headerTable) {
  // The header table is compared case-insensitively, and the first match in menu order wins.
  for (const DocumentTitle& t : documentTitles())
    if (t.headerTable.compare(headerTable, Qt::CaseInsensitive) == 0) return t.title;
  return {};
}

}  // namespace rx
