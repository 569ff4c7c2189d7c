/*
 * Sizes table columns from the horizontal header: visible columns are widened to their header
 * hints, and the widths of the visible columns are added to the row header, scroll bar and frame.
 */
#include "ui/TableFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace rx::ui {

void widenColumnsToTitles(QTableView* table) {
  QHeaderView* header = table->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) {
    if (table->isColumnHidden(c)) continue;
    const int needed = header->sectionSizeHint(c);
    if (table->columnWidth(c) < needed) table->setColumnWidth(c, needed);
  }
}

int widthForAllColumns(const QTableView* table) {
  const QHeaderView* header = table->horizontalHeader();
  int width = 0;
  for (int c = 0; c < header->count(); ++c)
    if (!table->isColumnHidden(c)) width += table->columnWidth(c);
  if (!table->verticalHeader()->isHidden()) width += table->verticalHeader()->sizeHint().width();
  // The vertical scroll bar's width is counted whether or not it shows, so the window already has
  // room when one appears.
  width += table->verticalScrollBar()->sizeHint().width();
  return width + 2 * table->frameWidth();
}

}  // namespace rx::ui
