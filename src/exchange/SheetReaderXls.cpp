// The older workbook format (.xls), read with FreeXL.
#include <freexl.h>

#include <QFile>
#include <QFileInfo>

#include "exchange/SheetReader.h"

namespace rx::exchange {

namespace {

// Owns one FreeXL handle and closes it in its destructor; copying is deleted so the handle is
// closed only once.
class XlsFile {
 public:
  explicit XlsFile(const QString& path) : name_(QFileInfo(path).fileName()) {
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
    // The destructor does not run when the constructor throws, so any handle left by a failed open
    // is closed here before fail() throws.
    if (rc != FREEXL_OK) {
      if (handle_) freexl_close(handle_);
      handle_ = nullptr;
      fail(rc);
    }
  }
  ~XlsFile() {
    if (handle_) freexl_close(handle_);
  }
  XlsFile(const XlsFile&) = delete;
  XlsFile& operator=(const XlsFile&) = delete;

  const void* handle() const { return handle_; }

  // Every failure of the library after opening means a damaged file.
  void check(int rc) const {
    if (rc != FREEXL_OK) fail(rc);
  }
  // Only file-not-found gets the "cannot open" message; every other code reads as a damaged
  // workbook, with the code kept in the details.
  [[noreturn]] void fail(int rc) const {
    if (rc == FREEXL_FILE_NOT_FOUND)
      throw SheetError(QStringLiteral("无法打开文件“%1”。").arg(name_));
    throw SheetError(QStringLiteral("文件“%1”不是有效的 Excel 工作簿，或者已经损坏。").arg(name_),
                     QStringLiteral("读取错误码 %1").arg(rc));
  }
  const QString& name() const { return name_; }

 private:
  const void* handle_ = nullptr;
  QString name_;
};

// Integers print as decimal and doubles go through numberCellText; text, date and time cells take
// the library's own text, and any other cell type reads as an empty cell.
QString cellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return numberCellText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
      return QString();
  }
}

}  // namespace

Sheet readXls(const QString& path) {
  XlsFile file(path);
  unsigned int info = 0;
  file.check(freexl_get_info(file.handle(), FREEXL_BIFF_PASSWORD, &info));
  // A password-protected workbook is refused with its own message before any sheet is looked at.
  if (info == FREEXL_BIFF_OBFUSCATED)
    throw SheetError(QStringLiteral("文件“%1”设有密码，请先取消密码再导入。").arg(file.name()));
  unsigned int sheets = 0;
  file.check(freexl_get_info(file.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets));
  int found = -1;
  // Names are compared without case, and the loop stops at the first match.
  for (unsigned int i = 0; i < sheets && found < 0; ++i) {
    const char* name = nullptr;
    file.check(freexl_get_worksheet_name(file.handle(), static_cast<unsigned short>(i), &name));
    if (name && QString::fromUtf8(name).compare(kSheetName, Qt::CaseInsensitive) == 0)
      found = static_cast<int>(i);
  }
  if (found < 0)
    throw SheetError(QStringLiteral("文件“%1”中没有名为 Sheet1 的工作表。").arg(file.name()));
  file.check(freexl_select_active_worksheet(file.handle(), static_cast<unsigned short>(found)));
  unsigned int rows = 0;
  unsigned short columns = 0;
  file.check(freexl_worksheet_dimensions(file.handle(), &rows, &columns));
  // Every row up to the reported dimensions is kept, empty ones included, so a row's position
  // gives its sheet number (index 0 is row 1).
  std::vector<QStringList> raw;
  raw.reserve(rows);
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList row;
    row.reserve(columns);
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      file.check(freexl_get_cell_value(file.handle(), r, c, &cell));
      row << cellText(cell);
    }
    raw.push_back(std::move(row));
  }
  // With no numbers given, sheetFromRows numbers each row as its position plus one, and it drops
  // the empty rows.
  return sheetFromRows(std::move(raw));
}

}  // namespace rx::exchange
