// Pinyin search codes: 中国软件 gives ZGRJ, so a user finds a record by typing the initials of its
// name. Every record searched by name stores such a code, computed when the record is saved.
#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <vector>

namespace rx {

// Flags of pinyinCode().
inline constexpr int kPinyinWholeSyllables = 1;  // ZHONGGUO instead of ZG
inline constexpr int kPinyinMarkUnread = 2;      // "?" for a character without a reading
inline constexpr int kPinyinKeepAll = 4;         // keep blanks and punctuation, not only A-Z, 0-9

// The pinyin code of text: for each character, in order,
//  - ASCII letters (upper-cased) and digits; other ASCII only with kPinyinKeepAll;
//  - a Chinese character: the initial of its one fixed reading (行 H, 长 Z), or the whole
//    syllable in upper case with kPinyinWholeSyllables;
//  - a full-width ASCII letter or digit as the ASCII one, case unchanged (ａ gives a); full-width
//    punctuation only with kPinyinKeepAll;
//  - enclosed and Roman numerals as digits (① 1, Ⅻ 12); Greek letters as upper-case Latin
//    (θ TH, Ω O);
//  - any other character (symbols, characters outside the GBK character set such as emoji):
//    "?" with kPinyinMarkUnread, nothing without.
// Negative flags give "". The result is cut to maxLength characters (nothing when maxLength <= 0).
// Callers store the code with flags kPinyinMarkUnread and maxLength 255.
QString pinyinCode(const QString& text, int flags = kPinyinMarkUnread, int maxLength = 255);

// The readings of text for the search, one entry per character that pinyinCode() reads (others
// are left out), in order: lower-case syllables, first the one pinyinCode() uses, then the other
// common readings of a character with several (重 zhong chong, 长 zhang chang). An ASCII letter
// or digit reads as itself in lower case; the other characters pinyinCode() spells in Latin
// letters (ａ, ①, θ) read as that spelling in lower case.
std::vector<QStringList> pinyinReadings(const QString& text);

// The order clerks read Chinese lists in: by pinyin, as a dictionary does (办公用品 清洁用品 文具
// 新分类), Chinese before Latin letters. A title click sorts by it; a statement asks for it with
// "ORDER BY column COLLATE pinyin", which the file connection and the server both know by that
// name (the server's collation follows the same rules of the same Unicode collation library).
QCollator pinyinCollator();
inline constexpr const char* kPinyinCollation = "pinyin";

}  // namespace rx
