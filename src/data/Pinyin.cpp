#include "data/Pinyin.h"

#include <iconv.h>

#include <QHash>
#include <array>
#include <cstddef>
#include <utility>

#include "data/PinyinPolyphones.h"
#include "data/PinyinTable.h"

namespace rx {
namespace {

// The rules work on the GBK (code page 936) bytes of a character: one byte below 0x81, else a
// lead byte 0x81-0xFE and a trail byte 0x40-0xFE. The text is converted one character at a time,
// so a character GBK cannot encode affects only its own piece of the code.
class GbkEncoder {
 public:
  GbkEncoder() : cd_(iconv_open("GBK", "WCHAR_T")) {}
  ~GbkEncoder() {
    if (valid()) iconv_close(cd_);
  }
  GbkEncoder(const GbkEncoder&) = delete;
  GbkEncoder& operator=(const GbkEncoder&) = delete;

  // Writes the GBK bytes of code point cp to out; returns their number (1 or 2), or 0 when GBK
  // has no code for cp.
  int encode(char32_t cp, std::array<unsigned char, 4>& out) {
    if (!valid()) return 0;
    wchar_t in = static_cast<wchar_t>(cp);
    char* inPtr = reinterpret_cast<char*>(&in);
    std::size_t inLeft = sizeof in;
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return 0;
    }
    const std::size_t n = out.size() - outLeft;
    return n == 1 || n == 2 ? static_cast<int>(n) : 0;
  }

 private:
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

// One conversion descriptor per thread, opened on first use: iconv descriptors are not
// thread-safe, and opening one per call would dominate the cost of a bulk import.
GbkEncoder& gbkEncoder() {
  thread_local GbkEncoder encoder;
  return encoder;
}

bool isAsciiAlnum(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QChar upper(int c) { return QChar(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Row 0xA2: the number an enclosed or Roman numeral shows, 0 for the other symbols of the row.
int numeralValue(int trail) {
  struct Run {
    int first, last;
  };
  // ⅰ-ⅹ, ⒈-⒛, ⑴-⒇, ①-⑩, ㈠-㈩, Ⅰ-Ⅻ
  static constexpr Run kRuns[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                  {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
  for (const Run& r : kRuns) {
    if (trail >= r.first && trail <= r.last) return trail - r.first + 1;
  }
  return 0;
}

// Row 0xA6: Latin spelling of the Greek letters, in alphabet order (Α/α A ... Ω/ω O).
const char* greekLetter(int trail) {
  static constexpr const char* kLetters[24] = {"A", "B", "G", "D", "E",  "Z",  "E",  "TH",
                                               "I", "K", "L", "M", "N",  "X",  "O",  "P",
                                               "R", "S", "T", "U", "PH", "KH", "PS", "O"};
  if (trail >= 0xA1 && trail <= 0xB8) return kLetters[trail - 0xA1];
  if (trail >= 0xC1 && trail <= 0xD8) return kLetters[trail - 0xC1];
  return nullptr;
}

class CodeBuilder {
 public:
  CodeBuilder(int flags, int maxLength)
      : whole_(flags & kPinyinWholeSyllables),
        mark_(flags & kPinyinMarkUnread),
        keepAll_(flags & kPinyinKeepAll),
        maxLength_(maxLength) {}

  bool full() const { return result_.size() >= maxLength_; }

  // A character GBK writes in one byte: ASCII, and 0x80 for the euro sign.
  void singleByte(char32_t cp) {
    if (keepAll_ || isAsciiAlnum(static_cast<int>(cp))) {
      result_ += cp < 0x80 ? upper(static_cast<int>(cp)) : QChar(static_cast<char16_t>(cp));
    }
  }

  void twoByte(int lead, int trail) {
    switch (lead) {
      case 0xA2:
        if (trail >= 0xA1) {
          if (const int n = numeralValue(trail)) result_ += QString::number(n);
        } else {
          unread();
        }
        break;
      case 0xA3:
        // Full-width ASCII: Ａ is 0xA3C1, 'A' + 0x80. The case is kept.
        if (trail >= 0xA1) {
          const int c = trail - 0x80;
          if (keepAll_ || isAsciiAlnum(c)) result_ += QChar(c);
        } else {
          unread();
        }
        break;
      case 0xA6:
        if (const char* letters = greekLetter(trail)) {
          result_ += QLatin1String(letters);
        } else {
          unread();
        }
        break;
      default: {
        if (lead < pinyintable::kFirstLead || trail < pinyintable::kFirstTrail || trail > 0xFE) {
          unread();  // not a GBK two-byte code; iconv never produces one
          break;
        }
        const int s = pinyintable::kCharIndex[pinyintable::charIndexPosition(lead, trail)];
        if (s == 0) {
          unread();
          break;
        }
        const char* syllable = pinyintable::kSyllables[s - 1];
        const int letters = whole_ ? 6 : 1;  // no syllable is longer than 6 letters
        for (int i = 0; i < letters && syllable[i] != '\0'; ++i) result_ += upper(syllable[i]);
      }
    }
  }

  void unread() {
    if (mark_) result_ += QLatin1Char('?');
  }

  QString take() {
    result_.truncate(maxLength_);
    return std::move(result_);
  }

 private:
  const bool whole_, mark_, keepAll_;
  const qsizetype maxLength_;
  QString result_;
};

}  // namespace

QString pinyinCode(const QString& text, int flags, int maxLength) {
  if (flags < 0 || maxLength <= 0) return {};
  CodeBuilder code(flags, maxLength);
  std::array<unsigned char, 4> bytes{};
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && !code.full();) {
    char32_t cp = text[i++].unicode();
    if (cp < 0x80) {  // ASCII is the same in GBK: no conversion needed
      code.singleByte(cp);
      continue;
    }
    if (QChar::isHighSurrogate(cp) && i < n && text[i].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), text[i++].unicode());
    }
    if (QChar::isSurrogate(cp)) {  // a lone surrogate half: no character at all
      code.unread();
      continue;
    }
    switch (gbkEncoder().encode(cp, bytes)) {
      case 1:
        code.singleByte(cp);
        break;
      case 2:
        code.twoByte(bytes[0], bytes[1]);
        break;
      default:
        code.unread();
    }
  }
  return code.take();
}

namespace {

// The other readings of the characters in the polyphone list, parsed once.
const QHash<char32_t, QStringList>& polyphones() {
  static const QHash<char32_t, QStringList> table = [] {
    QHash<char32_t, QStringList> t;
    const QString all = QString::fromUtf8(pinyintable::kPolyphones);
    for (const QString& entry : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QList<uint> cps = entry.toUcs4();
      if (cps.isEmpty()) continue;
      t.insert(cps.first(), entry.mid(QChar::requiresSurrogates(cps.first()) ? 2 : 1)
                                .split(QLatin1Char(','), Qt::SkipEmptyParts));
    }
    return t;
  }();
  return table;
}

}  // namespace

namespace {
// The readings of one character, most common first; none for a character without any.
QStringList readingsOf(char32_t cp) {
  const QString one = QString::fromUcs4(&cp, 1);
  const QString main = pinyinCode(one, kPinyinWholeSyllables).toLower();
  if (main.isEmpty()) return {};
  QStringList readings{main};
  if (cp >= 0x80) {
    const auto it = polyphones().constFind(cp);
    if (it != polyphones().cend())
      for (const QString& r : *it)
        if (!readings.contains(r)) readings << r;
  }
  return readings;
}
}  // namespace

std::vector<QStringList> pinyinReadings(const QString& text) {
  // Names repeat their characters (an import reads thousands of names): each character's
  // readings are found once per thread.
  thread_local QHash<char32_t, QStringList> known;
  std::vector<QStringList> out;
  const QList<uint> cps = text.toUcs4();
  out.reserve(static_cast<std::size_t>(cps.size()));
  for (const uint u : cps) {
    const auto cp = static_cast<char32_t>(u);
    auto it = known.constFind(cp);
    if (it == known.cend()) it = known.insert(cp, readingsOf(cp));
    if (!it->isEmpty()) out.push_back(*it);
  }
  return out;
}

QCollator pinyinCollator() {
  QCollator c(QLocale(QLocale::Chinese, QLocale::China));
  c.setNumericMode(false);
  return c;
}

}  // namespace rx
