// Reads the one worksheet an import takes from a spreadsheet file: the sheet named Sheet1 of an
// .xls or .xlsx workbook, or the whole of a .csv file. The first row with text holds the column
// titles, every further row with text is one record. Every cell is the text a user sees in the
// sheet: a code typed as text (0001) keeps its zeros, a whole number has no decimals (12,
// not 12.0), other numbers have up to 15 significant digits (0.3), dates read yyyy-mm-dd.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/Error.h"

namespace rx::exchange {

// A file that cannot be read as a sheet: missing, not a workbook, damaged, protected, or without
// the sheet named Sheet1. The message says which, in words a clerk understands.
class SheetError : public Error {
 public:
  using Error::Error;
};

struct Sheet {
  QStringList header;             // the first row, blanks around each title removed
  std::vector<QStringList> rows;  // the records, each as long as the header
  std::vector<int> rowNumbers;    // the row number the user sees in the sheet (header is 1)

  int size() const { return static_cast<int>(rows.size()); }
  // The column of a title, -1 when the header has none.
  int column(const QString& title) const { return header.indexOf(title); }
};

// The sheet the imports read.
inline const QString kSheetName = QStringLiteral("Sheet1");

// Reads a file. The format is told by the file's first bytes (a workbook renamed .xls is still
// read as what it is); a file that is no workbook is read as comma-separated text only when its
// name ends in .csv. Rows without any text are left out. Throws SheetError.
Sheet readSheet(const QString& path);

// The parts, for tests and for callers that know the format.
Sheet readXls(const QString& path);
Sheet readXlsx(const QString& path);
Sheet readCsv(const QString& path);

// Decodes the bytes of a comma-separated file: UTF-8 (with or without byte-order mark), UTF-16
// with its mark, otherwise GBK. Bytes that are neither throw SheetError naming the first line
// that holds them.
QString decodeCsvText(const QByteArray& bytes);

// How a number cell reads: whole numbers without decimals, others in the shortest form of up to
// 15 significant digits.
QString numberCellText(double v);

// Builds the sheet from raw rows (the first with text being the header): trims every cell, pads or
// cuts rows to the header's length (text beyond the last title is dropped), and leaves out rows
// without text. rowNumbers are those of the raw rows (1 = the first).
Sheet sheetFromRows(std::vector<QStringList> raw, std::vector<int> numbers = {});

// The most cells a sheet may hold, empty cells within the header's width counted: far more than any
// list a clerk imports, and little enough memory for any desktop. A larger sheet is refused.
inline constexpr qsizetype kMaxSheetCells = 2'000'000;

// A cell of a raw row that holds text, and its column (0 = A). A row stores only these, so a file
// that names a far column holds no memory for the empty ones before it.
struct RawCell {
  int column;
  QString text;
};
using RawRow = std::vector<RawCell>;

// sheetFromRows for rows of text cells (in column order). Throws SheetError when the sheet would
// hold more than kMaxSheetCells cells.
Sheet sheetFromCells(std::vector<RawRow> raw, std::vector<int> numbers = {});
// The refusal of a sheet with more than kMaxSheetCells cells.
SheetError tooManyCells();

}  // namespace rx::exchange
