#include "exchange/SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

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

Sheet sheetFromRows(std::vector<QStringList> raw, std::vector<int> numbers) {
  Sheet sheet;
  const auto hasText = [](const QStringList& row) {
    for (const QString& cell : row)
      if (!cell.trimmed().isEmpty()) return true;
    return false;
  };
  // The header is the first row with text: rows left empty above a table are not its titles.
  size_t first = 0;
  while (first < raw.size() && !hasText(raw[first])) ++first;
  if (first == raw.size()) return sheet;
  for (const QString& title : raw[first]) sheet.header << title.trimmed();
  // Titles after the last one given are empty cells of a wider row, not columns.
  while (!sheet.header.isEmpty() && sheet.header.back().isEmpty()) sheet.header.removeLast();
  const qsizetype width = sheet.header.size();
  for (size_t i = first + 1; i < raw.size(); ++i) {
    QStringList row = std::move(raw[i]);
    row.resize(width);
    bool any = false;
    for (QString& cell : row) {
      cell = cell.trimmed();
      any = any || !cell.isEmpty();
    }
    if (!any) continue;
    sheet.rows.push_back(std::move(row));
    sheet.rowNumbers.push_back(i < numbers.size() ? numbers[i] : static_cast<int>(i) + 1);
  }
  return sheet;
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
  QStringDecoder gbk("GB18030");
  if (!gbk.isValid()) gbk = QStringDecoder("GBK");
  return gbk(bytes);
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
  return sheetFromRows(parseCsv(decodeCsvText(f.readAll())));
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
