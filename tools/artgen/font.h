// A small built-in bitmap font: 5 by 9 cells (rows 0-6 above the base line, 7-8 descenders).
#pragma once

#include <cstdint>

namespace artgen {

constexpr int kGlyphW = 5;
constexpr int kGlyphH = 9;
constexpr int kCapH = 7;  // rows above and on the base line

// True when the font has a glyph for c (printable ASCII).
bool hasGlyph(char c);
// Whether pixel (x, y) of c's glyph is set; false outside the cell or for unknown characters.
bool glyphPixel(char c, int x, int y);

}  // namespace artgen
