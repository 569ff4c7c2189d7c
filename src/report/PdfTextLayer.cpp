/*
 * Repairs the text layer of a generated PDF so that extracted text gives ideographs instead of
 * radical or compatibility code points drawn with the same glyph. radicalIdeographs and
 * addSharedGlyphs build the TextMap from such code points to ideographs. mendPdfTextLayer finds
 * each plain-text ToUnicode CMap stream and hands it to mendToUnicodeMap, which reads its entries
 * through parseEntries and rewrites them. It then splices the new streams in and shifts the
 * cross-reference offsets. Anything it cannot read leaves the input returned unchanged.
 */
#include "report/PdfTextLayer.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <map>
#include <vector>

namespace rx::report {

namespace {

// The CJK Unified Ideographs block and Extension A; later extensions are not counted.
bool isIdeograph(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// The radical blocks and everything else between them and the ideographs (strokes, bopomofo,
// enclosed forms) where a font may reuse an ideograph's glyph.
constexpr char32_t kSharedFirst = 0x2E80;
constexpr char32_t kSharedLast = 0x33FF;

// Every code point of first..last in order, so the glyph at index i belongs to first + i; only BMP
// ranges are passed, so each fits one QChar.
QString codePoints(char32_t first, char32_t last) {
  QString s;
  for (char32_t c = first; c <= last; ++c) s.append(QChar(static_cast<char16_t>(c)));
  return s;
}

// Upper-case hex padded to four digits: 0x41 gives "0041", 0x4E00 gives "4E00"; wider values keep
// all their digits.
QByteArray hex4(uint v) { return QByteArray::number(v, 16).toUpper().rightJustified(4, '0'); }

// "<0041>" -> 0x41; false when the token is not a 4-digit hex string in angle brackets.
bool parseHex(const QByteArray& token, uint* value) {
  if (token.size() < 3 || token.front() != '<' || token.back() != '>') return false;
  bool ok = false;
  *value = token.mid(1, token.size() - 2).toUInt(&ok, 16);
  return ok;
}

// The glyph -> text entries of the bfrange and bfchar blocks, in the order of the glyphs. The
// text is kept as the hex digits written (a ToUnicode entry may hold a surrogate pair).
struct Entries {
  // Keyed by glyph, so the entries come out sorted when written again; a later entry for a glyph
  // replaces an earlier one.
  std::map<uint, QByteArray> text;
  // False once an entry cannot be read; the caller then leaves the CMap as it was.
  bool ok = true;
};

Entries parseEntries(const QByteArray& body) {
  Entries e;
  // A hex string, an array bracket, or any other word (counts and keywords).
  static const QRegularExpression token(QStringLiteral("<[0-9A-Fa-f]*>|\\[|\\]|\\S+"));
  const QString text = QString::fromLatin1(body);
  std::vector<QByteArray> t;
  for (auto it = token.globalMatch(text); it.hasNext();)
    t.push_back(it.next().captured().toLatin1());
  enum { None, Range, Char } block = None;
  for (std::size_t i = 0; i < t.size() && e.ok;) {
    const QByteArray& w = t[i];
    if (w == "beginbfrange") {
      block = Range;
      ++i;
    } else if (w == "beginbfchar") {
      block = Char;
      ++i;
    } else if (w == "endbfrange" || w == "endbfchar") {
      block = None;
      ++i;
    } else if (block == Char && i + 1 < t.size()) {
      uint g = 0;
      e.ok = parseHex(w, &g);
      e.text[g] = t[i + 1].mid(1, t[i + 1].size() - 2);
      i += 2;
    } else if (block == Range && i + 2 < t.size()) {
      uint first = 0, last = 0;
      e.ok = parseHex(w, &first) && parseHex(t[i + 1], &last) && first <= last;
      i += 2;
      if (!e.ok) break;
      // Array form: "<0003> <0004> [<0041> <0042>]" gives glyph 3 "0041" and glyph 4 "0042"; the
      // closing bracket must be reached.
      if (t[i] == "[") {
        ++i;
        for (uint g = first; g <= last && i < t.size() && t[i] != "]"; ++g, ++i)
          e.text[g] = t[i].mid(1, t[i].size() - 2);
        e.ok = i < t.size() && t[i] == "]";
        ++i;
      } else {
        // Offset form: "<0003> <0005> <4E00>" gives glyphs 3, 4 and 5 the texts 4E00, 4E01 and
        // 4E02.
        uint u = 0;
        e.ok = parseHex(t[i], &u);
        for (uint g = first; g <= last; ++g) e.text[g] = hex4(u + (g - first));
        ++i;
      }
    } else {
      ++i;  // the count before a block
    }
  }
  return e;
}

}  // namespace

// Each radical in U+2E80..U+2FDF whose NFKC form is a single ideograph maps to it, e.g. U+2F00 to
// U+4E00; the others are left out.
TextMap radicalIdeographs() {
  TextMap map;
  for (char32_t c = 0x2E80; c <= 0x2FDF; ++c) {
    const QString n =
        QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_KC);
    if (n.size() == 1 && isIdeograph(n.at(0).unicode())) map.insert(c, n.at(0).unicode());
  }
  return map;
}

// Without a usable raw font the map stays as it was.
void addSharedGlyphs(TextMap& map, const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
  if (!raw.isValid()) return;
  QHash<quint32, char32_t> ideographOfGlyph;
  for (const auto& [first, last] :
       {std::pair<char32_t, char32_t>{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}}) {
    const QList<quint32> glyphs = raw.glyphIndexesForString(codePoints(first, last));
    // Glyph 0 is the missing glyph and is skipped; when ideographs share a glyph the first found
    // wins, Extension A being walked first.
    for (qsizetype i = 0; i < glyphs.size(); ++i)
      if (glyphs[i] != 0 && !ideographOfGlyph.contains(glyphs[i]))
        ideographOfGlyph.insert(glyphs[i], first + static_cast<char32_t>(i));
  }
  const QList<quint32> glyphs = raw.glyphIndexesForString(codePoints(kSharedFirst, kSharedLast));
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    const auto it = ideographOfGlyph.constFind(glyphs[i]);
    // A shared code point is mapped only when the font draws an ideograph with its glyph; this may
    // replace an entry already in the map.
    if (glyphs[i] != 0 && it != ideographOfGlyph.constEnd())
      map.insert(kSharedFirst + static_cast<char32_t>(i), *it);
  }
}

QByteArray mendToUnicodeMap(const QByteArray& cmap, const TextMap& map) {
  static const QByteArray kSpaceEnd("endcodespacerange");
  static const QByteArray kEndCMap("endcmap");
  // The entries sit between endcodespacerange and endcmap; without both markers the CMap is
  // returned untouched.
  const qsizetype begin = cmap.indexOf(kSpaceEnd);
  const qsizetype end = cmap.indexOf(kEndCMap, begin);
  if (begin < 0 || end < 0) return cmap;
  const qsizetype bodyStart = begin + kSpaceEnd.size();
  Entries e = parseEntries(cmap.mid(bodyStart, end - bodyStart));
  if (!e.ok) return cmap;
  bool changed = false;
  for (auto& [glyph, text] : e.text) {
    // Only four-digit texts are looked up: surrogate pairs and multi-character texts stay as
    // written.
    if (text.size() != 4) continue;
    const auto it = map.constFind(text.toUInt(nullptr, 16));
    if (it == map.constEnd()) continue;
    text = hex4(*it);
    changed = true;
  }
  if (!changed) return cmap;
  // Written again glyph by glyph: a range of consecutive code points may now be broken.
  QByteArray body("\n");
  constexpr std::size_t kPerBlock = 100;  // the most a bfchar block may hold
  auto it = e.text.cbegin();
  // Full blocks of 100 and one shorter: 250 entries give 100, 100 and 50.
  for (std::size_t left = e.text.size(); left > 0;) {
    const std::size_t n = std::min(left, kPerBlock);
    body += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
    for (std::size_t i = 0; i < n; ++i, ++it)
      body += '<' + hex4(it->first) + "> <" + it->second + ">\n";
    body += "endbfchar\n";
    left -= n;
  }
  // The header up to endcodespacerange and the tail from endcmap are kept byte for byte.
  return cmap.left(bodyStart) + body + cmap.mid(end);
}

QByteArray mendPdfTextLayer(const QByteArray& pdf, const TextMap& map) {
  static const QByteArray kCMap("/CIDInit /ProcSet findresource begin");
  static const QByteArray kDict("<< /Length ");
  static const QByteArray kStream(" >>\nstream\n");
  struct Patch {
    qsizetype from, to;  // the stream's dictionary and data in the original
    QByteArray with;
  };
  std::vector<Patch> patches;
  // Searching on from at + 1 keeps the patches in ascending file order, which the output loop and
  // moved rely on.
  for (qsizetype at = pdf.indexOf(kCMap); at >= 0; at = pdf.indexOf(kCMap, at + 1)) {
    const qsizetype dict = pdf.lastIndexOf(kDict, at);
    if (dict < 0) continue;
    const qsizetype numberStart = dict + kDict.size();
    const qsizetype data = pdf.indexOf(kStream, numberStart);
    // The nearest preceding dictionary must end right where the CMap begins, so a stream with
    // other keys or a filter is skipped.
    if (data < 0 || data + kStream.size() != at) continue;
    bool ok = false;
    const qsizetype length = pdf.mid(numberStart, data - numberStart).toLongLong(&ok);
    // A length that is not a plain number, or that runs past the file, skips the stream.
    if (!ok || at + length > pdf.size()) continue;
    const QByteArray cmap = pdf.mid(at, length);
    const QByteArray mended = mendToUnicodeMap(cmap, map);
    if (mended == cmap) continue;
    // Dictionary and data are replaced with Length set to the new size; the endstream after the
    // data stays.
    patches.push_back(
        {dict, at + length, kDict + QByteArray::number(mended.size()) + kStream + mended});
  }
  if (patches.empty()) return pdf;

  // An old offset moves by the growth of every patch ending at or before it: a stream growing from
  // 400 to 460 bytes shifts each later object by 60.
  const auto moved = [&](qsizetype old) {
    qsizetype shift = 0;
    for (const Patch& p : patches)
      if (p.to <= old) shift += p.with.size() - (p.to - p.from);
    return old + shift;
  };
  QByteArray out;
  out.reserve(pdf.size() + 4096);
  qsizetype pos = 0;
  for (const Patch& p : patches) {
    out += pdf.mid(pos, p.from - pos);
    out += p.with;
    pos = p.to;
  }
  out += pdf.mid(pos);

  // The cross-reference table: "xref\n0 N\n" and N entries of 20 bytes, offsets in 10 digits.
  const qsizetype xref = out.lastIndexOf("\nxref\n");
  if (xref < 0) return pdf;
  const qsizetype countLine = xref + 6;
  const qsizetype entries = out.indexOf('\n', countLine) + 1;
  const QList<QByteArray> head = out.mid(countLine, entries - 1 - countLine).split(' ');
  // The count line must be "first count"; otherwise the mended streams are dropped and the input
  // returned.
  if (entries <= 0 || head.size() != 2) return pdf;
  const int count = head[1].toInt();
  for (int i = 0; i < count; ++i) {
    const qsizetype e = entries + 20 * i;
    if (e + 20 > out.size()) return pdf;
    // Byte 17 of an entry is its type; free entries hold no offset and are left alone.
    if (out.at(e + 17) != 'n') continue;
    const qsizetype old = out.mid(e, 10).toLongLong();
    out.replace(e, 10, QByteArray::number(moved(old)).rightJustified(10, '0'));
  }
  const qsizetype start = out.lastIndexOf("startxref\n");
  if (start < 0) return pdf;
  const qsizetype number = start + 10;
  const qsizetype numberEnd = out.indexOf('\n', number);
  const qsizetype old = out.mid(number, numberEnd - number).trimmed().toLongLong();
  // The offset of the xref table itself is shifted the same way.
  out.replace(number, numberEnd - number, QByteArray::number(moved(old)) + ' ');
  return out;
}

}  // namespace rx::report
