// The current workbook format (.xlsx): a zip archive of XML parts, opened with libzip and read with
// QXmlStreamReader. Only what the imports need is read: the sheet named Sheet1, its shared
// strings, and the number formats that make a number cell a date.
#include <zip.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "exchange/SheetReader.h"

namespace rx::exchange {

namespace {

// No part of a workbook a clerk imports comes near this; a larger one is a damaged or hostile
// file that would otherwise be unpacked into memory.
constexpr zip_uint64_t kMaxPartBytes = 256u * 1024 * 1024;

class ZipFile {
 public:
  explicit ZipFile(const QString& path) : name_(QFileInfo(path).fileName()) {
    int error = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip_) {
      zip_error_t e;
      zip_error_init_with_code(&e, error);
      const QString details = QString::fromUtf8(zip_error_strerror(&e));
      zip_error_fini(&e);
      throw damaged(details);
    }
  }
  ~ZipFile() { zip_discard(zip_); }
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  bool has(const QString& part) const {
    return zip_name_locate(zip_, part.toUtf8().constData(), 0) >= 0;
  }

  QByteArray read(const QString& part) const {
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      throw damaged(QStringLiteral("缺少部件 %1").arg(part));
    if (st.size > kMaxPartBytes) throw damaged(QStringLiteral("部件 %1 太大").arg(part));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(zip_, name.constData(), 0),
                                                           zip_fclose);
    if (!file) throw damaged(QString::fromUtf8(zip_strerror(zip_)));
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    zip_int64_t done = 0;
    while (done < static_cast<zip_int64_t>(st.size)) {
      const zip_int64_t n = zip_fread(file.get(), data.data() + done, st.size - done);
      if (n <= 0) throw damaged(QString::fromUtf8(zip_file_strerror(file.get())));
      done += n;
    }
    refuseDeclarations(data, part);
    return data;
  }

  // A workbook part is plain XML: a document type can declare entities, and one entity referred to
  // many times expands a small file into a text of any size. None of the programs that write
  // workbooks writes one, so a part that declares anything is refused before it is read.
  void refuseDeclarations(const QByteArray& data, const QString& part) const {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::DTD)
        throw SheetError(
            QStringLiteral("文件“%1”中有文档类型或实体声明（%2），Excel 保存的工作簿中没有这种"
                           "内容，该文件不能导入。")
                .arg(name_, part));
      if (token == QXmlStreamReader::StartElement) return;  // no declaration after the root
    }
  }

  SheetError damaged(const QString& details) const {
    return SheetError(QStringLiteral("文件“%1”不是有效的 Excel 工作簿，或者已经损坏。").arg(name_),
                      details);
  }
  const QString& name() const { return name_; }

 private:
  zip_t* zip_ = nullptr;
  QString name_;
};

// An attribute by local name, whatever its namespace prefix (r:id, or the strict format's).
QString attribute(const QXmlStreamReader& xml, QStringView localName) {
  // A const copy shares the reader's list; iterating a non-const one would copy every attribute.
  const QXmlStreamAttributes attributes = xml.attributes();
  for (const QXmlStreamAttribute& a : attributes)
    if (a.name() == localName) return a.value().toString();
  return QString();
}

void checkXml(const QXmlStreamReader& xml, const ZipFile& zip, const QString& part) {
  if (xml.hasError()) throw zip.damaged(QStringLiteral("%1: %2").arg(part, xml.errorString()));
}

// The part a relationship target names, relative to the folder of the part that holds it.
QString resolvePart(const QString& folder, const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
  for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
    if (p == QStringLiteral("..")) {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (p != QStringLiteral(".")) {
      parts << p;
    }
  }
  return parts.join(u'/');
}

// The text of a shared or inline string: every run's text, without the phonetic guides.
QString stringItem(QXmlStreamReader& xml) {
  QString text;
  const QString end = xml.name().toString();
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"rPh")
        ++phonetic;
      else if (xml.name() == u"t" && !phonetic)
        text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == u"rPh")
        --phonetic;
      else if (xml.name() == end)
        break;
    }
  }
  return text;
}

QStringList sharedStrings(const ZipFile& zip, const QString& part) {
  QStringList strings;
  if (part.isEmpty() || !zip.has(part)) return strings;
  QXmlStreamReader xml(zip.read(part));
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"si") strings << stringItem(xml);
  }
  checkXml(xml, zip, part);
  return strings;
}

enum class DateKind { None, Date, Time, DateTime };

DateKind formatKind(int id, const QString& code) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
      (id >= 50 && id <= 58))
    return id == 22 ? DateKind::DateTime : DateKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
    return DateKind::Time;
  if (code.isEmpty()) return DateKind::None;
  // What is quoted, escaped or in brackets (colours, conditions, locales) is not a date part.
  QString bare;
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (c == u'"')
      quoted = !quoted;
    else if (quoted)
      continue;
    else if (c == u'\\' || c == u'_' || c == u'*')
      ++i;
    else if (c == u'[')
      ++bracket;
    else if (c == u']')
      bracket = qMax(0, bracket - 1);
    else if (!bracket)
      bare += c.toLower();
  }
  const bool date = bare.contains(u'y') || bare.contains(u'd');
  const bool time = bare.contains(u'h') || bare.contains(u's');
  if (date && time) return DateKind::DateTime;
  if (date) return DateKind::Date;
  if (time) return DateKind::Time;
  if (bare.contains(u'm') && !bare.contains(u"general")) return DateKind::Date;
  return DateKind::None;
}

// The date kind of every cell style index.
std::vector<DateKind> cellStyles(const ZipFile& zip, const QString& part) {
  std::vector<DateKind> styles;
  if (part.isEmpty() || !zip.has(part)) return styles;
  QHash<int, QString> codes;
  QXmlStreamReader xml(zip.read(part));
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"numFmt")
        codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
      else if (xml.name() == u"cellXfs")
        inCellXfs = true;
      else if (inCellXfs && xml.name() == u"xf") {
        const int id = attribute(xml, u"numFmtId").toInt();
        styles.push_back(formatKind(id, codes.value(id)));
      }
    } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
      inCellXfs = false;
    }
  }
  checkXml(xml, zip, part);
  return styles;
}

QString dateCellText(double serial, DateKind kind, bool base1904) {
  const QDate base = base1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const double days = std::floor(serial);
  const qint64 seconds = std::llround((serial - days) * 86400.0);
  QDate date = base.addDays(static_cast<qint64>(days));
  QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
  if (seconds >= 86400) date = date.addDays(1);
  switch (kind) {
    case DateKind::Date:
      return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time:
      return time.toString(QStringLiteral("hh:mm:ss"));
    default:
      return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
             time.toString(QStringLiteral("hh:mm:ss"));
  }
}

// "BC12" -> column 54 (0-based), row 12; a reference without a row gives row 0.
std::pair<int, int> cellPosition(QStringView ref) {
  int column = 0;
  qsizetype i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i)
    column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
  return {column - 1, ref.mid(i).toInt()};
}

struct Workbook {
  QString sheetPart;
  QString stringsPart;
  QString stylesPart;
  bool base1904 = false;
};

Workbook findSheet(const ZipFile& zip) {
  const QString bookPart = QStringLiteral("xl/workbook.xml");
  const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
  if (!zip.has(bookPart) || !zip.has(relsPart))
    throw SheetError(
        QStringLiteral("文件“%1”不是 Excel 工作簿（.xls 或 .xlsx）。").arg(zip.name()));
  Workbook book;
  QString sheetRel;
  QXmlStreamReader xml(zip.read(bookPart));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"workbookPr") {
      const QString v = attribute(xml, u"date1904");
      book.base1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
    } else if (xml.name() == u"sheet" && sheetRel.isEmpty() &&
               attribute(xml, u"name").compare(kSheetName, Qt::CaseInsensitive) == 0) {
      sheetRel = attribute(xml, u"id");
    }
  }
  checkXml(xml, zip, bookPart);
  if (sheetRel.isEmpty())
    throw SheetError(QStringLiteral("文件“%1”中没有名为 Sheet1 的工作表。").arg(zip.name()));
  QXmlStreamReader rels(zip.read(relsPart));
  while (!rels.atEnd()) {
    rels.readNext();
    if (!rels.isStartElement() || rels.name() != u"Relationship") continue;
    const QString part = resolvePart(QStringLiteral("xl"), attribute(rels, u"Target"));
    const QString type = attribute(rels, u"Type");
    if (attribute(rels, u"Id") == sheetRel)
      book.sheetPart = part;
    else if (type.endsWith(u"/sharedStrings"))
      book.stringsPart = part;
    else if (type.endsWith(u"/styles"))
      book.stylesPart = part;
  }
  checkXml(rels, zip, relsPart);
  if (book.sheetPart.isEmpty() || !zip.has(book.sheetPart))
    throw zip.damaged(QStringLiteral("找不到工作表 %1 的部件").arg(sheetRel));
  return book;
}

}  // namespace

Sheet readXlsx(const QString& path) {
  const ZipFile zip(path);
  const Workbook book = findSheet(zip);
  const QStringList strings = sharedStrings(zip, book.stringsPart);
  const std::vector<DateKind> styles = cellStyles(zip, book.stylesPart);

  // Only rows and cells with text are kept: a row that names column XFD for an empty cell costs
  // nothing, and the cells kept are counted against the bound of a sheet.
  std::vector<RawRow> raw;
  std::vector<int> numbers;
  qsizetype cells = 0;
  QXmlStreamReader xml(zip.read(book.sheetPart));
  int rowNumber = 0;
  bool rowKept = false;
  int nextColumn = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"row") {
      const int r = attribute(xml, u"r").toInt();
      rowNumber = r > 0 ? r : rowNumber + 1;
      rowKept = false;
      nextColumn = 0;
      continue;
    }
    if (xml.name() != u"c" || rowNumber == 0) continue;
    const int refColumn = cellPosition(attribute(xml, u"r")).first;
    const int column = refColumn >= 0 ? refColumn : nextColumn;
    nextColumn = column + 1;
    const QString type = attribute(xml, u"t");
    const int style = attribute(xml, u"s").toInt();
    QString value;
    QString inlineText;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        if (xml.name() == u"v")
          value = xml.readElementText();
        else if (xml.name() == u"is")
          inlineText = stringItem(xml);
      } else if (xml.isEndElement() && xml.name() == u"c") {
        break;
      }
    }
    QString text;
    if (type == u"s") {
      bool ok = false;
      const int index = value.toInt(&ok);
      if (!ok || index < 0 || index >= strings.size())
        throw zip.damaged(QStringLiteral("共享字符串编号 %1 无效").arg(value));
      text = strings.at(index);
    } else if (type == u"inlineStr") {
      text = inlineText;
    } else if (type == u"str" || type == u"e") {
      text = value;
    } else if (type == u"b") {
      text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (!value.isEmpty()) {
      bool ok = false;
      const double v = value.toDouble(&ok);
      const DateKind kind =
          style >= 0 && style < static_cast<int>(styles.size()) ? styles[style] : DateKind::None;
      text = !ok                      ? value
             : kind != DateKind::None ? dateCellText(v, kind, book.base1904)
                                      : numberCellText(v);
    }
    if (column >= 16384) throw zip.damaged(QStringLiteral("列号 %1 超出范围").arg(column));
    if (text.trimmed().isEmpty()) continue;
    if (++cells > kMaxSheetCells) throw tooManyCells();
    if (!rowKept) {
      raw.emplace_back();
      numbers.push_back(rowNumber);
      rowKept = true;
    }
    raw.back().push_back({column, std::move(text)});
  }
  checkXml(xml, zip, book.sheetPart);
  return sheetFromCells(std::move(raw), std::move(numbers));
}

}  // namespace rx::exchange
