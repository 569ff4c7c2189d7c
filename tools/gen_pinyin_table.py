#!/usr/bin/python3
"""Generates src/data/PinyinTable.cpp: the syllable list and the GBK character index used by
rx::pinyinCode().

Usage (from the repository root, standard library only):

    /usr/bin/python3 tools/gen_pinyin_table.py [--unihan FILE] [--go-pinyin FILE] [--output FILE]

Sources (Debian 12 packages; the program itself never needs them):
  * unicode-data: /usr/share/unicode/Unihan_Readings.txt(.bz2) or Unihan.zip, field kMandarin
    (Unicode License), first value = the reading preferred in mainland usage.
  * golang-github-mozillazg-go-pinyin-dev: pinyin_dict.go (MIT License), first reading, for the
    characters kMandarin does not read.
  * The override lists below.

One reading per character: an override if there is one, else the first kMandarin value, else the
first go-pinyin reading, else (compatibility ideographs) the reading of the unified ideograph the
character decomposes to. Tones are dropped and u-umlaut is written "v".

The syllable list has a fixed length of 405: 396 syllables in alphabetical order followed by nine
extras ("n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"); stored codes refer to syllables
by number, so the list must not change shape. How the 396 were settled: the readings of all GBK
characters use 406 syllables besides the extras, and the standard Mandarin syllable table adds
cei, dei, shei, tei and zhei, which no character's chosen reading uses. The list keeps exactly the
syllables read by the 6763 GB2312 characters; 谁 is read shui, its traditional reading and the
first one in go-pinyin and kHanyuPinlu, because its kMandarin shei would be a 397th. The ten
syllables read only by GBK extension characters (chua, den, eng, fiao, hm, kei, lo, m, nun, rua:
interjections, dialect and rare words) are left out; those characters take their next reading in
the sources that is in the list (剋 ke, 呣 mou, 噷 xin, 挼 ruo, 欻 xu), or FALLBACK below, which keeps
the initial letter and so the search code.

The script fails when the alphabetical part does not have 396 entries or when a Han character of
GBK outside row 0xFE ends without a reading, so any change in the sources is noticed.
"""

import argparse
import bz2
import os
import re
import sys
import unicodedata
import zipfile

EXTRAS = ["n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"]
SYLLABLE_COUNT = 405

# Readings chosen instead of the sources' first reading: the one a user types when searching.
OVERRIDES = {
    "行": "hang",  # 银行, company names; kMandarin gives xing
    "长": "zhang",  # pinned: the one reading of the table for 长/重/乐
    "重": "zhong",
    "乐": "le",
    "佛": "fo",  # 佛山 and other names; kMandarin gives fu
    "地": "di",  # 地址, 地毯; kMandarin gives the particle de
    "拓": "tuo",  # 拓展, 开拓; kMandarin gives ta (rubbing)
    "茄": "qie",  # 茄子; kMandarin gives jia (雪茄)
    "曾": "zeng",  # the surname, as in person names; kMandarin gives ceng (曾经)
    "翟": "zhai",  # the surname; kMandarin gives di
    "嗲": "dia",  # modern reading (kXHC1983 dia3); kMandarin gives die
    "谁": "shui",  # kHanyuPinlu and go-pinyin shui; shei is the only GB2312 use of that syllable
    # Characters no source reads. Unit characters read as their first syllable (兙 = 十克).
    "兙": "shi",
    "兡": "bai",
    "嗧": "jia",  # 加仑
    "瓧": "shi",  # 十瓦
    "瓰": "fen",  # 分瓦
    "瓱": "hao",  # 毫瓦
    "瓼": "li",  # 里瓦 (Cantonese lei5)
    "甅": "li",  # 厘瓦
    "烪": "guan",  # only a Cantonese reading (gwaan1)
    "桛": "long",  # only a Cantonese reading (lung6)
}

# Extension characters whose only readings are syllables outside the list: the nearest syllable
# with the same initial letter.
FALLBACK = {
    "扥": "de",
    "扽": "de",
    "鞥": "en",
    "黁": "nu",
    "覅": "fu",
    "囖": "luo",  # the particle 啰 it writes
}

LEADS = range(0x81, 0xFF)  # 126 lead bytes
TRAILS = range(0x40, 0xFF)  # 191 trail bytes
SYMBOL_LEADS = set(range(0xA1, 0xAA)) | {0xFE}


def strip_tone(reading):
    """'lüè' -> 'lve', 'ḿ' -> 'm', 'ê̄' -> 'e'."""
    s = unicodedata.normalize("NFD", reading.strip().lower()).replace("u\u0308", "v")
    s = "".join(c for c in s if not unicodedata.combining(c))
    if not re.fullmatch(r"[a-z]{1,6}", s):
        raise ValueError(f"unexpected reading {reading!r}")
    return s


def open_unihan(path):
    if path:
        candidates = [path]
    else:
        candidates = [
            "/usr/share/unicode/Unihan_Readings.txt",
            "/usr/share/unicode/Unihan_Readings.txt.bz2",
            "/usr/share/unicode/Unihan.zip",
        ]
    for p in candidates:
        if not os.path.exists(p):
            continue
        if p.endswith(".bz2"):
            return p, bz2.open(p, "rt", encoding="utf-8")
        if p.endswith(".zip"):
            z = zipfile.ZipFile(p)
            return p, (line.decode("utf-8") for line in z.open("Unihan_Readings.txt"))
        return p, open(p, encoding="utf-8")
    sys.exit("Unihan_Readings.txt not found; install unicode-data or pass --unihan")


def read_unihan(path):
    """code point -> list of readings, kMandarin first, then the other dictionary fields."""
    used, lines = open_unihan(path)
    fields = {"kMandarin": 0, "kHanyuPinyin": 1, "kXHC1983": 2}
    found = {}
    for line in lines:
        if not line.startswith("U+"):
            continue
        cp, field, value = line.rstrip("\n").split("\t", 2)
        if field not in fields:
            continue
        if field == "kMandarin":
            values = value.split()
        else:  # "10339.030:kè,kēi 0644.040:kēi"
            values = [r for entry in value.split() for r in entry.split(":", 1)[1].split(",")]
        found.setdefault(int(cp[2:], 16), {})[fields[field]] = values
    readings = {cp: [r for k in sorted(f) for r in f[k]] for cp, f in found.items()}
    mandarin = {cp: f[0][0] for cp, f in found.items() if 0 in f}
    return used, mandarin, readings


def read_go_pinyin(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return {int(m[1], 16): m[2].split(",") for m in re.finditer(r'0x([0-9A-F]+): "([^"]*)"', text)}


def gbk_han():
    """(lead, trail, character) of every Han ideograph of GBK. Python's gbk codec maps every
    two-byte code exactly as glibc's iconv "GBK" does, which is what the program encodes with."""
    for lead in LEADS:
        for trail in TRAILS:
            try:
                ch = bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                continue
            name = unicodedata.name(ch, "")
            if name.startswith(("CJK UNIFIED IDEOGRAPH", "CJK COMPATIBILITY IDEOGRAPH")):
                yield lead, trail, ch


def is_gb2312(lead, trail):
    return 0xB0 <= lead <= 0xF7 and trail >= 0xA1


def first_reading(ch, mandarin, go):
    if ch in OVERRIDES:
        return OVERRIDES[ch]
    for c in dict.fromkeys([ch, unicodedata.normalize("NFC", ch)]):
        cp = ord(c)
        if cp in mandarin:
            return mandarin[cp]
        if cp in go:
            return go[cp][0]
    return None


def build(mandarin, readings, go):
    chars = [(lead, trail, ch) for lead, trail, ch in gbk_han() if lead not in SYMBOL_LEADS]
    first = {ch: first_reading(ch, mandarin, go) for _, _, ch in chars}
    missing = [ch for ch, r in first.items() if r is None]
    if missing:
        sys.exit("no reading for: " + " ".join(f"{c} U+{ord(c):04X}" for c in missing))

    basic = {strip_tone(first[ch]) for lead, trail, ch in chars if is_gb2312(lead, trail)}
    alphabetical = sorted(basic - set(EXTRAS))
    syllables = alphabetical + EXTRAS
    if len(syllables) != SYLLABLE_COUNT:
        sys.exit(f"{len(alphabetical)} alphabetical syllables, expected "
                 f"{SYLLABLE_COUNT - len(EXTRAS)}")
    number = {s: i + 1 for i, s in enumerate(syllables)}

    index = [0] * (len(LEADS) * len(TRAILS))
    for lead, trail, ch in chars:
        s = strip_tone(first[ch])
        if s not in number:
            if ch in FALLBACK:
                s = FALLBACK[ch]
            else:
                other = readings.get(ord(ch), []) + go.get(ord(ch), [])
                s = next((t for t in map(strip_tone, other) if t in number), None)
                if s is None:
                    sys.exit(f"{ch} U+{ord(ch):04X}: no reading in the list, add it to FALLBACK")
        index[(lead - 0x81) * len(TRAILS) + (trail - 0x40)] = number[s]
    return syllables, index


def render(syllables, index, unihan_path, go_path):
    out = []
    w = out.append
    w("// Pinyin tables of the GBK character set, used by rx::pinyinCode().")
    w("// GENERATED, do not edit. Regenerate from the repository root with")
    w("//   /usr/bin/python3 tools/gen_pinyin_table.py")
    w("// Sources: Unihan database, field kMandarin (Unicode data, Unicode License), from")
    w(f"// {os.path.basename(unihan_path)}; go-pinyin's {os.path.basename(go_path)} (MIT License) for")
    w("// the characters Unihan does not read; the override lists in the script.")
    w('#include "data/PinyinTable.h"')
    w("")
    w("namespace rx::pinyintable {")
    w("")
    w("// clang-format off")
    w("const char* const kSyllables[kSyllableCount] = {")
    line = "   "
    for s in syllables:
        item = f' "{s}",'
        if len(line) + len(item) > 100:
            w(line)
            line = "   "
        line += item
    w(line)
    w("};")
    w("")
    w("const std::uint16_t kCharIndex[kLeadCount * kTrailCount] = {")
    for row, lead in enumerate(LEADS):
        w(f"    // lead 0x{lead:02X}")
        line = "   "
        for v in index[row * len(TRAILS):(row + 1) * len(TRAILS)]:
            item = f" {v},"
            if len(line) + len(item) > 100:
                w(line)
                line = "   "
            line += item
        w(line)
    w("};")
    w("// clang-format on")
    w("")
    w("}  // namespace rx::pinyintable")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--unihan", help="Unihan_Readings.txt, its .bz2, or Unihan.zip")
    ap.add_argument("--go-pinyin",
                    default="/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go")
    default_output = os.path.normpath(os.path.join(here, "..", "src", "data", "PinyinTable.cpp"))
    ap.add_argument("--output", default=default_output)
    args = ap.parse_args()

    unihan_path, mandarin, readings = read_unihan(args.unihan)
    go = read_go_pinyin(args.go_pinyin)
    syllables, index = build(mandarin, readings, go)
    text = render(syllables, index, unihan_path, args.go_pinyin)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"{args.output}: {len(syllables)} syllables, "
          f"{sum(1 for v in index if v)} characters with a reading")


if __name__ == "__main__":
    main()
