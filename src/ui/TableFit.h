// Tables whose every column shows: a column at least as wide as its title, and a window wide
// enough for all columns side by side, so that no column scrolls out of sight while the clerk
// moves along a row.
#pragma once

class QTableView;

namespace rx::ui {

// Widens every shown column that is narrower than its title needs.
void widenColumnsToTitles(QTableView* table);
// The width the table needs to show all its columns without a horizontal scroll bar: the row
// titles, the columns, the vertical scroll bar and the frame.
int widthForAllColumns(const QTableView* table);

}  // namespace rx::ui
