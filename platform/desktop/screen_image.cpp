#include "screen_image.h"

#include <algorithm>

namespace {

RGB attribute_color(const PageImage& page, int color) { return ega_palette64(page.palette[color & 15]); }

void fill_cell(ScreenImage& image, const FontFace& font, int row, int column, const uint8_t* glyph,
               RGB fg, RGB bg) {
  for (int y = 0; y < font.cell_height; ++y) {
    uint8_t* out = image.rgb.data() +
                   (static_cast<size_t>(row * font.cell_height + y) * image.width + column * font.cell_width) * 3;
    for (int x = 0; x < font.cell_width; ++x) {
      RGB c = glyph[y * font.cell_width + x] ? fg : bg;
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  }
}

// A text-mode cursor: the bottom eighth of the cell (at least 2 rows) in the
// cell's foreground colour.
void draw_cursor(ScreenImage& image, const FontFace& font, int row, int column, RGB fg) {
  int rows = std::min(font.cell_height, std::max(2, font.cell_height / 8));
  for (int y = font.cell_height - rows; y < font.cell_height; ++y) {
    uint8_t* out = image.rgb.data() +
                   (static_cast<size_t>(row * font.cell_height + y) * image.width + column * font.cell_width) * 3;
    for (int x = 0; x < font.cell_width; ++x) {
      *out++ = fg.r;
      *out++ = fg.g;
      *out++ = fg.b;
    }
  }
}

}  // namespace

bool blink_phase_on(long long elapsed_ms) { return (elapsed_ms / 270) % 2 == 0; }

void compose_screen(const PageImage& page, const FontFace& font, bool blink_on, ScreenImage& image) {
  image.width = text_columns * font.cell_width;
  image.height = text_rows * font.cell_height;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_columns; ++column) {
      const text_cell& cell = page.cells[row * text_columns + column];
      RGB bg = attribute_color(page, (cell.attribute >> 4) & 7);
      RGB fg = attribute_color(page, cell.attribute & 15);
      bool hidden = (cell.attribute & 128) && !blink_on;
      fill_cell(image, font, row, column, font.glyph(cell.byte), hidden ? bg : fg, bg);
    }
  }
  int row = page.cursor_row - 1, column = page.cursor_column - 1;
  if (page.cursor_visible && blink_on && row >= 0 && row < text_rows && column >= 0 && column < text_columns) {
    const text_cell& cell = page.cells[row * text_columns + column];
    draw_cursor(image, font, row, column, attribute_color(page, cell.attribute & 15));
  }
}
