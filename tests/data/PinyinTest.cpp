#include <gtest/gtest.h>

#include <QString>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "data/Pinyin.h"
#include "data/PinyinPolyphones.h"
#include "data/PinyinTable.h"

namespace rx {
namespace {

struct Case {
  const char* input;  // UTF-8
  int flags;
  int maxLength;
  const char* expected;  // UTF-8
};

void expectCodes(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(pinyinCode(QString::fromUtf8(c.input), c.flags, c.maxLength).toStdString(),
              c.expected)
        << "input \"" << c.input << "\", flags " << c.flags << ", maxLength " << c.maxLength;
  }
}

TEST(Pinyin, ReferenceExamples) {
  expectCodes({
      {"中国软件", 2, 255, "ZGRJ"},
      {"张三", 2, 255, "ZS"},
      {"仓库", 2, 255, "CK"},
      {"A4纸 (500张)", 2, 255, "A4Z500Z"},  // the blank and the parentheses vanish
      {"ab12", 2, 255, "AB12"},
      {"①号", 2, 255, "1H"},
      {"Ⅻ", 2, 255, "12"},
      {"Ω", 2, 255, "O"},
      {"θ", 2, 255, "TH"},
      {"ａ", 2, 255, "a"},  // full-width letters keep their case
      {"、", 2, 255, "?"},
      {"", 2, 255, ""},
      {"中国软件", 2, 3, "ZGR"},
      {"中国", 3, 255, "ZHONGGUO"},
      {"、", 0, 255, ""},
  });
}

TEST(Pinyin, DefaultArgumentsAreTheStoredCode) {
  EXPECT_EQ(pinyinCode(QStringLiteral(u"中国软件、A4")), QStringLiteral("ZGRJ?A4"));
  EXPECT_EQ(pinyinCode(QString(300, QLatin1Char('a'))), QString(255, QLatin1Char('A')));
}

TEST(Pinyin, FullWidthAscii) {
  expectCodes({
      {"ＡＢｃｄ", 2, 255, "ABcd"},
      {"０１２３４５６７８９", 2, 255, "0123456789"},
      {"（１）！", 2, 255, "1"},        // full-width punctuation vanishes...
      {"（１）！＿", 4, 255, "(1)!_"},  // ...unless everything is kept
      {"ＸＬ号", 2, 255, "XLH"},
      {"　", 2, 255, "?"},  // the ideographic space is a symbol of row 0xA1, not full-width ASCII
  });
}

TEST(Pinyin, GreekLetters) {
  expectCodes({
      {"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", 2, 255, "ABGDEZETHIKLMNXOPRSTUPHKHPSO"},
      {"αβγδεζηθικλμνξοπρστυφχψω", 2, 255, "ABGDEZETHIKLMNXOPRSTUPHKHPSO"},
      {"φ", 0, 255, "PH"},  // a Greek letter always has a spelling
      {"︵", 2, 255, "?"},  // the vertical forms sharing row 0xA6 have none
      {"︵", 0, 255, ""},
      {"β射线", 2, 255, "BSX"},
  });
}

TEST(Pinyin, EnclosedAndRomanNumerals) {
  expectCodes({
      {"⑴⑵⒇", 2, 255, "1220"},
      {"⒈⒉⒛", 2, 255, "1220"},
      {"①②⑩", 2, 255, "1210"},
      {"㈠㈡㈩", 2, 255, "1210"},
      {"ⅰⅱⅹ", 2, 255, "1210"},
      {"ⅠⅡⅫ", 2, 255, "1212"},
      {"第⑵号", 0, 255, "D2H"},
  });
}

TEST(Pinyin, MixedText) {
  expectCodes({
      {"HP LaserJet 1020 硒鼓", 2, 255, "HPLASERJET1020XG"},
      {"M8×20不锈钢螺栓", 2, 255, "M8?20BXGLS"},  // × is a GBK symbol without a reading
      {"3.5寸软盘（蓝色）", 2, 255, "35CRPLS"},
      {"王小明·买买提", 2, 255, "WXM?MMT"},
      {"一次性纸杯-250ml", 2, 255, "YCXZB250ML"},
  });
}

TEST(Pinyin, OneFixedReadingPerCharacter) {
  expectCodes({
      {"行长重乐", 2, 255, "HZZL"},
      {"行长重乐", 3, 255, "HANGZHANGZHONGLE"},
      {"银行", 3, 255, "YINHANG"},
      {"佛山", 3, 255, "FOSHAN"},
      {"开拓", 3, 255, "KAITUO"},
      {"曾翟", 3, 255, "ZENGZHAI"},  // surnames
      {"绿略嗯", 3, 255, "LVLVEN"},  // u-umlaut written v; 嗯 is the extra syllable n
      {"庄", 1, 255, "ZHUANG"},      // six letters, the longest syllables
  });
}

TEST(Pinyin, MaximumLength) {
  expectCodes({
      {"中国软件", 2, 0, ""},
      {"中国软件", 2, -1, ""},
      {"中国软件", 2, 1, "Z"},
      {"中国软件", 2, 4, "ZGRJ"},
      {"中国软件", 2, 5, "ZGRJ"},
      {"中国", 3, 3, "ZHO"},  // the cut may fall inside a syllable
      {"①⑩⑩", 2, 2, "11"},    // and inside a number
  });
}

TEST(Pinyin, NegativeFlagsGiveNothing) {
  for (int flags : {-1, -2, -7, INT_MIN}) {
    EXPECT_EQ(pinyinCode(QStringLiteral(u"中国 ab12"), flags, 255), QString()) << flags;
  }
}

TEST(Pinyin, KeepEverySingleByteCharacter) {
  expectCodes({
      {"A4纸 (500张)", 6, 255, "A4Z (500Z)"},
      {"a-b_c.d/e", 4, 255, "A-B_C.D/E"},  // letters are still upper-cased
      {"x y\tz", 4, 255, "X Y\tZ"},
      {"、", 4, 255, ""},  // bit 2 does not mark unread characters
      {"、", 6, 255, "?"},
      {"€5", 6, 255, "€5"},  // GBK writes the euro sign as the single byte 0x80
      {"€5", 2, 255, "5"},
  });
}

TEST(Pinyin, CharactersOutsideGbk) {
  expectCodes({
      {"😀", 2, 255, "?"},
      {"😀", 0, 255, ""},
      {"😀", 4, 255, ""},
      {"𠀀", 2, 255, "?"},  // CJK extension B
      {"𠀀", 0, 255, ""},
      {"中😀国", 2, 255, "Z?G"},
      {"中😀国", 0, 255, "ZG"},
      {"中😀国", 3, 255, "ZHONG?GUO"},
      {"😀😀", 2, 255, "??"},  // one mark per character, not per UTF-16 unit
      {"𠀀仓库", 2, 2, "?C"},
      {"한국어", 2, 255, "???"},
      {"\uFA0C", 2, 255, "?"},  // compatibility ideograph 兀 in row 0xFE, which has no readings
  });
  // A lone surrogate half is no character; it must not swallow its neighbour.
  const QString broken = QString(QChar(0xD83D)) + QStringLiteral(u"中") + QChar(0xDE00);
  EXPECT_EQ(pinyinCode(broken, 2, 255), QStringLiteral("?Z?"));
  EXPECT_EQ(pinyinCode(broken, 0, 255), QStringLiteral("Z"));
}

TEST(Pinyin, EveryUnifiedIdeographOfTheBasicBlockHasALetter) {
  // GBK contains all 20902 ideographs U+4E00-U+9FA5; each must encode to a code with a reading.
  int withoutLetter = 0;
  for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
    const QString code = pinyinCode(QString(QChar(c)), 2, 255);
    if (code.size() != 1 || code[0] < QLatin1Char('A') || code[0] > QLatin1Char('Z')) {
      ADD_FAILURE() << "U+" << std::hex << int(c) << " gives " << code.toStdString();
      if (++withoutLetter > 10) break;
    }
  }
}

TEST(PinyinTable, SyllableList) {
  using pinyintable::kSyllables;
  int count = 0;
  std::set<std::string> seen;
  for (const char* s : kSyllables) {
    ASSERT_NE(s, nullptr) << "entry " << count + 1;
    const std::string syllable(s);
    EXPECT_TRUE(syllable.size() >= 1 && syllable.size() <= 6) << syllable;
    EXPECT_EQ(syllable.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << syllable;
    EXPECT_TRUE(seen.insert(syllable).second) << "duplicate " << syllable;
    ++count;
  }
  EXPECT_EQ(count, 405);

  constexpr int kAlphabetical = 405 - 9;
  EXPECT_STREQ(kSyllables[0], "a");
  EXPECT_STREQ(kSyllables[1], "ai");
  EXPECT_STREQ(kSyllables[2], "an");
  for (int i = 1; i < kAlphabetical; ++i) {
    EXPECT_LT(std::strcmp(kSyllables[i - 1], kSyllables[i]), 0) << kSyllables[i];
  }
  const char* const extras[] = {"n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"};
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(kSyllables[kAlphabetical + i], extras[i]);
}

TEST(PinyinTable, CharacterIndex) {
  namespace pt = pinyintable;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const int s = pt::kCharIndex[pt::charIndexPosition(lead, trail)];
      ASSERT_LE(s, pt::kSyllableCount) << std::hex << lead << trail;
      // Symbol rows and row 0xFE have no readings.
      if ((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE) {
        EXPECT_EQ(s, 0) << std::hex << lead << trail;
      }
    }
  }
  // GB2312 level 1 (the 3755 common hanzi, 0xB0A1-0xD7F9) reads completely.
  int level1 = 0;
  for (int lead = 0xB0; lead <= 0xD7; ++lead) {
    for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail) {
      EXPECT_NE(pt::kCharIndex[pt::charIndexPosition(lead, trail)], 0) << std::hex << lead << trail;
      ++level1;
    }
  }
  EXPECT_EQ(level1, 3755);
  // 啊, the first hanzi of GB2312, reads "a"; 座 (0xD7F9), the last of level 1, "zuo".
  EXPECT_STREQ(pt::kSyllables[pt::kCharIndex[pt::charIndexPosition(0xB0, 0xA1)] - 1], "a");
  EXPECT_STREQ(pt::kSyllables[pt::kCharIndex[pt::charIndexPosition(0xD7, 0xF9)] - 1], "zuo");
}

TEST(Pinyin, ReadingsForTheSearch) {
  using R = std::vector<QStringList>;
  const std::pair<const char*, R> cases[] = {
      {"重庆", R{{"zhong", "chong"}, {"qing"}}},
      {"长城", R{{"zhang", "chang"}, {"cheng"}}},
      {"银行", R{{"yin"}, {"hang", "xing", "heng"}}},
      {"音乐", R{{"yin"}, {"le", "yue"}}},
      {"张-三", R{{"zhang"}, {"san"}}},  // what has no reading is left out
      {"A4纸", R{{"a"}, {"4"}, {"zhi"}}},
      {"①θ", R{{"1"}, {"th"}}},
      {"", R{}},
  };
  for (const auto& [text, readings] : cases)
    EXPECT_EQ(pinyinReadings(QString::fromUtf8(text)), readings) << text;
}

TEST(PinyinTable, PolyphoneList) {
  std::set<std::string> syllables;
  for (const char* s : pinyintable::kSyllables) syllables.insert(s);
  std::set<uint> seen;
  const QString all = QString::fromUtf8(pinyintable::kPolyphones);
  for (const QString& entry : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const uint c = entry.toUcs4().first();
    EXPECT_TRUE(seen.insert(c).second) << "listed twice: " << entry.toStdString();
    for (const QString& r : entry.mid(1).split(QLatin1Char(',')))
      EXPECT_TRUE(syllables.count(r.toStdString())) << entry.toStdString();
    // Every entry adds a reading to the one the stored code uses.
    EXPECT_GT(pinyinReadings(entry.left(1)).at(0).size(), 1) << entry.toStdString();
  }
}

}  // namespace
}  // namespace rx
