// The polyphone list behind rx::pinyinReadings(): written by hand, unlike PinyinTable.cpp.
#pragma once

namespace rx::pinyintable {

// Entries separated by blanks: a character, then its readings separated by commas
// ("长chang,zhang").
extern const char* const kPolyphones;

}  // namespace rx::pinyintable
