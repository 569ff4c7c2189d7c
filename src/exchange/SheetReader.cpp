#include "exchange/SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace rx::exchange {

QString numberCellText(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
  QString text = QString::number(v, 'g', 15);
  if (!text.contains(u'e')) return text;
  // A price or quantity is typed as digits, and read back as digits: 0.00001, not 1e-05.
  const int digits = 15 - static_cast<int>(std::floor(std::log10(std::fabs(v)))) - 1;
  text = QString::number(v, 'f', std::max(0, digits));
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text;
}

SheetError tooManyCells() {
  return SheetError(QStringLiteral("工作表 Sheet1 太大（超过 %1 万个单元格），无法导入。"
                                   "请把它分成几个文件分别导入。")
                        .arg(kMaxSheetCells / 10000));
}

Sheet sheetFromCells(std::vector<RawRow> raw, std::vector<int> numbers) {
  Sheet sheet;
  const auto hasText = [](const RawRow& row, int width) {
    for (const RawCell& cell : row)
      if (cell.column < width && !cell.text.trimmed().isEmpty()) return true;
    return false;
  };
  // The header is the first row with text: rows left empty above a table are not its titles.
  size_t first = 0;
  while (first < raw.size() && !hasText(raw[first], std::numeric_limits<int>::max())) ++first;
  if (first == raw.size()) return sheet;
  // Titles after the last one given are empty cells of a wider row, not columns.
  int width = 0;
  for (const RawCell& cell : raw[first])
    if (!cell.text.trimmed().isEmpty()) width = std::max(width, cell.column + 1);
  qsizetype records = 0;
  for (size_t i = first + 1; i < raw.size(); ++i) records += hasText(raw[i], width) ? 1 : 0;
  if ((records + 1) * width > kMaxSheetCells) throw tooManyCells();
  const auto dense = [width](const RawRow& row) {
    QStringList cells(width);
    for (const RawCell& cell : row)
      if (cell.column < width) cells[cell.column] = cell.text.trimmed();
    return cells;
  };
  sheet.header = dense(raw[first]);
  for (size_t i = first + 1; i < raw.size(); ++i) {
    if (!hasText(raw[i], width)) continue;
    sheet.rows.push_back(dense(raw[i]));
    sheet.rowNumbers.push_back(i < numbers.size() ? numbers[i] : static_cast<int>(i) + 1);
  }
  return sheet;
}

Sheet sheetFromRows(std::vector<QStringList> raw, std::vector<int> numbers) {
  std::vector<RawRow> cells(raw.size());
  for (size_t i = 0; i < raw.size(); ++i)
    for (qsizetype c = 0; c < raw[i].size(); ++c)
      if (!raw[i][c].isEmpty()) cells[i].push_back({static_cast<int>(c), std::move(raw[i][c])});
  return sheetFromCells(std::move(cells), std::move(numbers));
}

QString decodeCsvText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(QStringDecoder::Utf16);  // the mark tells the byte order
    return utf16(bytes);
  }
  // Text that is not valid UTF-8 is the Chinese code page a spreadsheet saves CSV in.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  // Built where it is used: a decoder that was moved no longer reports its errors.
  const char* const gbkName = QStringDecoder("GB18030").isValid() ? "GB18030" : "GBK";
  QStringDecoder gbk(gbkName, QStringDecoder::Flag::Stateless);
  text = gbk(bytes);
  if (!gbk.hasError()) return text;
  // Neither: read on, the clerk would import names full of replacement marks. The first line
  // that fails is where to look.
  const QList<QByteArray> lines = bytes.split('\n');
  qsizetype line = 0;
  while (line < lines.size()) {
    QStringDecoder one(gbkName, QStringDecoder::Flag::Stateless);
    // With its line break: a sequence cut off at the end of the input is not yet an error.
    const QString decoded = one(lines.at(line++) + '\n');  // decodes only when taken as text
    if (one.hasError()) break;
  }
  throw SheetError(QStringLiteral("第 %1 行有既不是 UTF-8 也不是 GBK 编码的字符，无法读取。"
                                  "请在表格软件中把它另存为“CSV UTF-8”文件后再导入。")
                       .arg(line));
}

namespace {

// Comma-separated values: quoted cells may hold commas, line breaks and doubled quotes.
std::vector<QStringList> parseCsv(const QString& text) {
  std::vector<QStringList> rows;
  QStringList row;
  QString cell;
  bool quoted = false;
  bool any = false;  // something of the current row was read
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < n && text.at(i + 1) == u'"') {
          cell += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += c;
      }
      continue;
    }
    if (c == u'"') {
      quoted = true;
      any = true;
    } else if (c == u',') {
      row << cell;
      cell.clear();
      any = true;
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      row << cell;
      rows.push_back(row);
      row.clear();
      cell.clear();
      any = false;
    } else {
      cell += c;
      any = true;
    }
  }
  if (any || !cell.isEmpty()) {
    row << cell;
    rows.push_back(row);
  }
  return rows;
}

QByteArray head(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw SheetError(QStringLiteral("无法打开文件“%1”。").arg(QFileInfo(path).fileName()),
                     f.errorString());
  return f.read(8);
}

}  // namespace

Sheet readCsv(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw SheetError(QStringLiteral("无法打开文件“%1”。").arg(QFileInfo(path).fileName()),
                     f.errorString());
  QString text;
  try {
    text = decodeCsvText(f.readAll());
  } catch (const SheetError& e) {
    throw SheetError(QStringLiteral("文件“%1”").arg(QFileInfo(path).fileName()) + e.message());
  }
  return sheetFromRows(parseCsv(text));
}

Sheet readSheet(const QString& path) {
  if (!QFileInfo(path).isFile())
    throw SheetError(QStringLiteral("文件“%1”不存在。").arg(QFileInfo(path).fileName()));
  const QByteArray magic = head(path);
  if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return readXls(path);
  if (magic.startsWith("PK\x03\x04")) return readXlsx(path);
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("csv")) return readCsv(path);
  throw SheetError(QStringLiteral("文件“%1”不是 Excel 工作簿（.xls 或 .xlsx）。")
                       .arg(QFileInfo(path).fileName()));
}

}  // namespace rx::exchange
