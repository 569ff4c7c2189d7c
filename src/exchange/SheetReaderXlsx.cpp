// The current workbook format (.xlsx): a zip archive of XML parts, opened with libzip. Only what
// the imports need is read: the sheet named Sheet1 and its shared strings (with a scanner of their
// own, they are nearly all of a workbook), and with QXmlStreamReader the small parts that find
// them and the number formats that make a number cell a date.
#include <zip.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <cstring>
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

// The sheet and its shared strings are most of a workbook: they are read by this scanner over the
// part's UTF-8 bytes, which hands out views of names, attributes and texts and makes a QString
// only of a text that is kept. It reads what those parts are made of (elements, attributes,
// character data, the predefined and numeric character references, CDATA, comments and
// processing instructions) and fails on anything else or on tags that do not match; a part that
// declares anything was refused before (ZipFile::read).
class XmlScan {
 public:
  enum Token { Start, End, Text, Done };

  explicit XmlScan(const QByteArray& data)
      : data_(data), p_(data.constData()), end_(p_ + data.size()) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }

  // The next token; Done at the end of the part or at the first fault (error() then says which).
  Token next() {
    if (closePending_) {
      closePending_ = false;
      return End;
    }
    if (!error_.isEmpty()) return Done;
    if (p_ >= end_) {
      if (!open_.empty()) fail("文档在元素 %1 结束之前结束", open_.back());
      return Done;
    }
    if (*p_ != '<') {
      const char* from = p_;
      p_ = static_cast<const char*>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
      if (!p_) p_ = end_;
      text_ = QByteArrayView(from, p_ - from);
      cdata_ = false;
      return Text;
    }
    if (startsWith("<!--")) {
      if (!skipPast("-->")) return fail("注释没有结束");
      return next();
    }
    if (startsWith("<![CDATA[")) {
      const char* from = p_ + 9;
      if (!skipPast("]]>")) return fail("CDATA 没有结束");
      text_ = QByteArrayView(from, p_ - 3 - from);
      cdata_ = true;
      return Text;
    }
    if (startsWith("<?")) {
      if (!skipPast("?>")) return fail("处理指令没有结束");
      return next();
    }
    if (startsWith("<!")) return fail("意外的声明");
    if (startsWith("</")) {
      p_ += 2;
      const QByteArrayView name = readName();
      skipSpace();
      if (name.isEmpty() || p_ >= end_ || *p_ != '>') return fail("结束标记无效");
      ++p_;
      if (open_.empty() || open_.back() != name) return fail("结束标记 %1 与开始标记不符", name);
      open_.pop_back();
      name_ = localName(name);
      return End;
    }
    ++p_;
    const QByteArrayView name = readName();
    if (name.isEmpty()) return fail("元素名称无效");
    name_ = localName(name);
    attributes_.clear();
    for (;;) {
      const bool spaced = skipSpace();
      if (p_ >= end_) return fail("标记没有结束");
      if (*p_ == '>') {
        ++p_;
        open_.push_back(name);
        return Start;
      }
      if (*p_ == '/') {
        if (p_ + 1 >= end_ || p_[1] != '>') return fail("标记无效");
        p_ += 2;
        closePending_ = true;
        return Start;
      }
      const QByteArrayView attribute = readName();
      if (attribute.isEmpty() || !spaced) return fail("属性无效");
      skipSpace();
      if (p_ >= end_ || *p_ != '=') return fail("属性无效");
      ++p_;
      skipSpace();
      if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) return fail("属性值无效");
      const char quote = *p_++;
      const char* from = p_;
      p_ = static_cast<const char*>(std::memchr(p_, quote, static_cast<size_t>(end_ - p_)));
      if (!p_) return fail("属性值没有结束");
      attributes_.push_back({localName(attribute), QByteArrayView(from, p_ - from)});
      ++p_;
    }
  }

  // The local name of the element just started or ended (without its namespace prefix).
  QByteArrayView name() const { return name_; }
  // An attribute of the element just started, by local name; its text as written (empty when it
  // has none).
  QByteArrayView attribute(QByteArrayView localName) const {
    for (const auto& [n, v] : attributes_)
      if (n == localName) return v;
    return {};
  }
  // The character data just read, with its references resolved, appended to `plain` (UTF-8).
  void appendText(QByteArray& plain) {
    if (cdata_ || !text_.contains('&')) {
      plain += text_;
      return;
    }
    plain.reserve(plain.size() + text_.size());
    for (qsizetype i = 0; i < text_.size(); ++i) {
      if (text_[i] != '&') {
        plain += text_[i];
        continue;
      }
      const qsizetype semi = text_.indexOf(';', i);
      if (semi < 0) {
        fail("字符引用没有结束");
        return;
      }
      const QByteArrayView ref = text_.sliced(i + 1, semi - i - 1);
      if (ref == "lt") {
        plain += '<';
      } else if (ref == "gt") {
        plain += '>';
      } else if (ref == "amp") {
        plain += '&';
      } else if (ref == "quot") {
        plain += '"';
      } else if (ref == "apos") {
        plain += '\'';
      } else if (ref.startsWith('#')) {
        bool ok = false;
        const uint code = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X')
                              ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                              : ref.sliced(1).toByteArray().toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
          fail("字符引用无效");
          return;
        }
        const char32_t c = code;
        plain += QString::fromUcs4(&c, 1).toUtf8();
      } else {
        fail("未声明的实体 %1", ref);
        return;
      }
      i = semi;
    }
  }
  // The text of the element just started, up to its end (UTF-8); a child element in it is a
  // fault.
  QByteArray elementBytes() {
    QByteArray text;
    for (;;) {
      const Token t = next();
      if (t == Text) {
        appendText(text);
      } else if (t == End) {
        return text;
      } else {
        if (t == Start) fail("元素 %1 中有意外的子元素", name_);
        return text;
      }
    }
  }

  const QString& error() const { return error_; }

 private:
  Token fail(const char* what, QByteArrayView detail = {}) {
    if (error_.isEmpty()) {
      error_ = QString::fromUtf8(what);
      if (error_.contains(u"%1")) error_ = error_.arg(QString::fromUtf8(detail));
      error_ += QStringLiteral("（第 %1 字节）").arg(p_ - data_.constData());
    }
    p_ = end_;
    closePending_ = false;
    return Done;
  }
  bool startsWith(const char* s) const {
    const size_t n = std::strlen(s);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
  }
  bool skipPast(const char* s) {
    const QByteArrayView rest(p_, end_ - p_);
    const qsizetype at = rest.indexOf(QByteArrayView(s));
    if (at < 0) return false;
    p_ += at + static_cast<qsizetype>(std::strlen(s));
    return true;
  }
  bool skipSpace() {
    const char* from = p_;
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    return p_ > from;
  }
  QByteArrayView readName() {
    const char* from = p_;
    while (p_ < end_ && *p_ != ' ' && *p_ != '\n' && *p_ != '\r' && *p_ != '\t' && *p_ != '>' &&
           *p_ != '/' && *p_ != '=' && *p_ != '<' && *p_ != '"' && *p_ != '\'')
      ++p_;
    return QByteArrayView(from, p_ - from);
  }
  static QByteArrayView localName(QByteArrayView name) {
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? name : name.sliced(colon + 1);
  }

  const QByteArray& data_;
  const char* p_;
  const char* end_;
  QByteArrayView name_;
  QByteArrayView text_;
  bool cdata_ = false;
  bool closePending_ = false;
  std::vector<std::pair<QByteArrayView, QByteArrayView>> attributes_;
  std::vector<QByteArrayView> open_;
  QString error_;
};

void checkScan(const XmlScan& xml, const ZipFile& zip, const QString& part) {
  if (!xml.error().isEmpty()) throw zip.damaged(QStringLiteral("%1: %2").arg(part, xml.error()));
}

// The text of a shared or inline string (the scanner is at its start): every run's text, without
// the phonetic guides.
QString stringItem(XmlScan& xml) {
  QByteArray text;
  int depth = 0;  // below the item
  int phonetic = 0;
  for (;;) {
    const XmlScan::Token t = xml.next();
    if (t == XmlScan::Done) break;
    if (t == XmlScan::Start) {
      ++depth;
      if (xml.name() == "rPh") {
        ++phonetic;
      } else if (xml.name() == "t" && !phonetic) {
        text += xml.elementBytes();
        --depth;
      }
    } else if (t == XmlScan::End) {
      if (depth-- == 0) break;
      if (xml.name() == "rPh") --phonetic;
    }
  }
  return QString::fromUtf8(text);
}

QStringList sharedStrings(const ZipFile& zip, const QString& part) {
  QStringList strings;
  if (part.isEmpty() || !zip.has(part)) return strings;
  const QByteArray data = zip.read(part);
  XmlScan xml(data);
  for (XmlScan::Token t; (t = xml.next()) != XmlScan::Done;)
    if (t == XmlScan::Start && xml.name() == "si") strings << stringItem(xml);
  checkScan(xml, zip, part);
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

// The column of a cell reference: "BC12" -> 54 (0-based); -1 for a reference without letters.
int cellColumn(QByteArrayView ref) {
  int column = 0;
  for (qsizetype i = 0; i < ref.size() && column <= 16384; ++i) {
    const char c = ref[i];
    if (c >= 'a' && c <= 'z')
      column = column * 26 + (c - 'a' + 1);
    else if (c >= 'A' && c <= 'Z')
      column = column * 26 + (c - 'A' + 1);
    else
      break;
  }
  return column - 1;
}

// A whole number as QString::toInt reads it (0 and not ok when it is none): plain digits are read
// in place, anything else (a sign, blanks) as text.
int number(QByteArrayView text, bool* ok = nullptr) {
  int v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (!text.isEmpty() && error == std::errc() && end == text.data() + text.size()) {
    if (ok) *ok = true;
    return v;
  }
  return QString::fromUtf8(text).toInt(ok);
}

// A number as QString::toDouble reads it, plain decimal and exponent forms read in place.
double decimal(QByteArrayView text, bool* ok) {
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (!text.isEmpty() && error == std::errc() && end == text.data() + text.size() &&
      std::isfinite(v)) {
    *ok = true;
    return v;
  }
  return QString::fromUtf8(text).toDouble(ok);
}

// A text of blanks only (what trimmed() would empty).
bool blank(const QString& text) {
  for (const QChar c : text)
    if (!c.isSpace()) return false;
  return true;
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
  const QByteArray data = zip.read(book.sheetPart);
  XmlScan xml(data);
  int rowNumber = 0;
  bool rowKept = false;
  int nextColumn = 0;
  for (XmlScan::Token t; (t = xml.next()) != XmlScan::Done;) {
    if (t != XmlScan::Start) continue;
    if (xml.name() == "row") {
      const int r = number(xml.attribute("r"));
      rowNumber = r > 0 ? r : rowNumber + 1;
      rowKept = false;
      nextColumn = 0;
      continue;
    }
    if (xml.name() != "c" || rowNumber == 0) continue;
    const int refColumn = cellColumn(xml.attribute("r"));
    const int column = refColumn >= 0 ? refColumn : nextColumn;
    nextColumn = column + 1;
    const QByteArrayView type = xml.attribute("t");
    const int style = number(xml.attribute("s"));
    QByteArray value;
    QString inlineText;
    for (int depth = 0;;) {
      const XmlScan::Token u = xml.next();
      if (u == XmlScan::Done) break;
      if (u == XmlScan::Start) {
        if (xml.name() == "v")
          value = xml.elementBytes();
        else if (xml.name() == "is")
          inlineText = stringItem(xml);
        else
          ++depth;
      } else if (u == XmlScan::End && depth-- == 0) {
        break;  // the cell's end
      }
    }
    checkScan(xml, zip, book.sheetPart);
    QString text;
    if (type == "s") {
      bool ok = false;
      const int index = number(value, &ok);
      if (!ok || index < 0 || index >= strings.size())
        throw zip.damaged(QStringLiteral("共享字符串编号 %1 无效").arg(QString::fromUtf8(value)));
      text = strings.at(index);
    } else if (type == "inlineStr") {
      text = inlineText;
    } else if (type == "str" || type == "e") {
      text = QString::fromUtf8(value);
    } else if (type == "b") {
      text = value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (!value.isEmpty()) {
      bool ok = false;
      const double v = decimal(value, &ok);
      const DateKind kind =
          style >= 0 && style < static_cast<int>(styles.size()) ? styles[style] : DateKind::None;
      text = !ok                      ? QString::fromUtf8(value)
             : kind != DateKind::None ? dateCellText(v, kind, book.base1904)
                                      : numberCellText(v);
    }
    if (column >= 16384) throw zip.damaged(QStringLiteral("列号 %1 超出范围").arg(column));
    if (blank(text)) continue;
    if (++cells > kMaxSheetCells) throw tooManyCells();
    if (!rowKept) {
      raw.emplace_back();
      numbers.push_back(rowNumber);
      rowKept = true;
    }
    raw.back().push_back({column, std::move(text)});
  }
  checkScan(xml, zip, book.sheetPart);
  return sheetFromCells(std::move(raw), std::move(numbers));
}

}  // namespace rx::exchange
