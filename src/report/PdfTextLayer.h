// The text layer of the PDF files the program writes: what a reader copies, searches or extracts
// from a saved form must be the form's own text.
//
// Qt's PDF writer gives each embedded font a ToUnicode map that it derives by asking, for every
// code point upwards from U+0000, which glyph the font draws, and keeping the first code point
// found for each glyph. CJK fonts draw a Kangxi radical and its ideograph with one glyph (⼊ U+2F0A
// and 入 U+5165), and the radical comes first, so "入库" on the page reads "⼊库" when copied and a
// search for it fails. The maps are rewritten after the writer is done.
#pragma once

#include <QByteArray>
#include <QHash>

class QFont;

namespace rx::report {

// Code point -> the ideograph it should read as.
using TextMap = QHash<char32_t, char32_t>;

// Every Kangxi radical and radical supplement form whose compatibility form is one ideograph.
TextMap radicalIdeographs();
// Adds the code points below the ideographs that the font draws with an ideograph's glyph
// (the lowest such ideograph, as a reader of the page would take it).
void addSharedGlyphs(TextMap& map, const QFont& font);

// One ToUnicode CMap program with every mapped code point found in map replaced; the input
// unchanged when nothing needed replacing.
QByteArray mendToUnicodeMap(const QByteArray& cmap, const TextMap& map);

// A whole PDF file as Qt writes it (uncompressed ToUnicode streams, a classic cross-reference
// table) with its ToUnicode maps mended and the cross-reference offsets moved to match.
QByteArray mendPdfTextLayer(const QByteArray& pdf, const TextMap& map);

}  // namespace rx::report
