#pragma once
// The table generated at build time from GNU Unifont's 8 x 16 glyphs,
// sorted by code point. Each row byte holds 8 pixels, the leftmost in bit 7.
#include <cstddef>
#include <cstdint>

struct UnifontGlyph {
  char32_t code_point;
  uint8_t rows[16];
};

extern const UnifontGlyph unifont_glyphs[];
extern const size_t unifont_glyph_count;
