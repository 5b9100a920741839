#pragma once
// Screen fonts: TrueType files loaded with FreeType as monochrome monospace
// cells, and the built-in 8 x 16 font used before any font is selected.
// Shared by the desktop and the headless device, so both report the same
// cell sizes and the same failures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FontFace {
  int cell_width = 8;
  int cell_height = 16;
  // One cell_width x cell_height coverage map (0 or 1) per byte 0..255,
  // already placed in the cell (centred, on the baseline).
  std::vector<uint8_t> glyphs;
  const uint8_t* glyph(uint8_t byte) const {
    return glyphs.data() + static_cast<size_t>(byte) * cell_width * cell_height;
  }
};

const FontFace& font_builtin();
// The face behind a handle from font_load, nullptr for an unknown handle or
// one released. Selecting a font releases the one selected before it.
const FontFace* font_face(int handle);
// The number of loaded faces held.
size_t font_table_count();
// Forgets every loaded font (platform_attach).
void font_reset();
