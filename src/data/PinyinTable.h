// The two constant tables behind rx::pinyinCode(), generated from public character-reading data
// by tools/gen_pinyin_table.py into PinyinTable.cpp.
#pragma once

#include <cstdint>

namespace rx::pinyintable {

// Toneless Mandarin syllables in lower case, "v" for u-umlaut, at most 6 letters: 396 in
// alphabetical order, then the extras "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv".
// Stored search codes depend on the numbering, so the list never changes shape.
inline constexpr int kSyllableCount = 405;
extern const char* const kSyllables[kSyllableCount];

// For every two-byte GBK code, the 1-based number of its syllable in kSyllables, or 0 when the
// code has no reading (symbols, unassigned codes, row 0xFE).
inline constexpr int kFirstLead = 0x81;
inline constexpr int kLeadCount = 126;  // 0x81-0xFE
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kTrailCount = 191;  // 0x40-0xFE
extern const std::uint16_t kCharIndex[kLeadCount * kTrailCount];

inline int charIndexPosition(int lead, int trail) {
  return (lead - kFirstLead) * kTrailCount + (trail - kFirstTrail);
}

}  // namespace rx::pinyintable
