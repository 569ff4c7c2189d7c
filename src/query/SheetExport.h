// The spreadsheet export of every list screen: the rows of the screen's model, in the order the
// clerk sees them (a title-click sort included), written to a new .xlsx workbook that the desktop
// then opens. Two forms: the plain list (序号 and the column titles, then the rows) and the titled
// report (merged title, column widths, borders, landscape pages with a footer). The writer keeps
// only one row in memory, so large lists export in constant memory.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "data/Error.h"
#include "data/ResultModel.h"
#include "query/Query.h"

namespace rx::sheet {

// The file could not be written (folder missing or not writable, disk full).
class ExportError : public Error {
 public:
  using Error::Error;
};

// The message of an export that cannot be written.
inline const QString kCannotWrite = QStringLiteral("无法创建Xls文件，请确认是否安装EXCEL");
// The centre footer of the titled form (&N pages, &P this page).
QString footerText();

// The rows after the column titles of the titled form: "合计" in column 1 and the values of the
// listed fields in their columns.
struct TotalsRow {
  QHash<QString, QVariant> values;  // by field
};

struct SheetContent {
  const ResultModel* model = nullptr;
  query::ExportSpec spec;
  QString organisation;  // the titled form's row 1 starts with it
  std::optional<TotalsRow> totals;
};

// Told how far the export got (rows written, rows in all); false stops it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct ExportResult {
  bool cancelled = false;  // stopped by the progress callback; the file was removed
  qint64 rows = 0;
};

// Writes the workbook. Throws ExportError with kCannotWrite (and the reason as details) when it
// cannot be written; nothing is left behind then.
ExportResult writeSheet(const QString& path, const SheetContent& content,
                        const Progress& progress = {});

// A sheet laid out cell by cell by its screen (sections, information rows): texts are written as
// text, numbers as numbers. A framed sheet has thin borders and the small font over the columns
// 0 .. frameColumns-1 of every written row.
struct CellSheet {
  QString caption;  // the workbook's caption and sheet name
  std::vector<QVariantList> rows;
  std::vector<double> widths;  // of the first columns, in characters
  bool framed = false;
  int frameColumns = 0;
};
// Writes the workbook; throws ExportError as writeSheet does.
void writeCells(const QString& path, const CellSheet& sheet);

// The name proposed for an export: its caption and the moment (采购表_20240315_143005.xlsx). The
// clerk chooses the folder (ui::chooseExportFile).
QString exportFileName(const QString& caption, const QDateTime& when);

}  // namespace rx::sheet
