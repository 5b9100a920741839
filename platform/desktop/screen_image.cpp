/*
 * Draws the text page into an RGB image cell by cell through the screen font, and works out which
 * cells must be drawn again to go from the page last drawn to the next one. page_changes compares
 * the two pages cell by cell, treating cells as alike when they would give the same pixels, and
 * adds the old and new cursor cells. changed_areas turns the per-row column runs it returns into
 * image rectangles, and window_area maps such a rectangle to window pixels through the viewport.
 * compose_screen sizes the image and draws every cell, while compose_cells draws only the cells a
 * PageChanges names, into an image that already holds the earlier page.
 */
#include "screen_image.h"

#include <algorithm>

namespace {

// Half of the blink cycle: the phase is on for 270 ms, then off for 270 ms.
constexpr long long blink_half_period_ms = 270;

// The low four bits pick one of 16 entries of page.palette, which ega_palette64 turns into the RGB
// drawn.
RGB attribute_color(const PageImage& page, int color) { return ega_palette64(page.palette[color & 15]); }

const text_cell& cell_at(const PageImage& page, int row, int column) {
  // Cells are stored row after row, text_columns to a row. Row and column count from 0 and must be
  // in range, since nothing checks them here.
  return page.cells[row * text_columns + column];
}

// The cursor's cell (from 0) while it is drawn, else false.
bool cursor_shown(const PageImage& page, bool blink_on, int& row, int& column) {
  // The page counts the cursor from 1. A stored 0 becomes -1 here and makes the cursor count as
  // not shown.
  row = page.cursor_row - 1;
  column = page.cursor_column - 1;
  return page.cursor_visible && blink_on && row >= 0 && row < text_rows && column >= 0 && column < text_columns;
}

bool same_color(RGB a, RGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The glyph holds one coverage byte per pixel, cell_width * cell_height of them. It is blank when
// every byte is zero.
bool glyph_blank(const FontFace& font, uint8_t byte) {
  const uint8_t* glyph = font.glyph(byte);
  return std::all_of(glyph, glyph + font.cell_width * font.cell_height, [](uint8_t covered) { return !covered; });
}

// Whether a cell's glyph shows in a blink phase: not while it blinks off,
// not when it covers no pixel, not in its own background colour.
bool ink_shown(const PageImage& page, const FontFace& font, const text_cell& cell, bool blink_on) {
  // Bit 7 (128) marks a blinking cell, bits 4 to 6 give the background (so only 8 background
  // colours), and bits 0 to 3 give the foreground.
  if ((cell.attribute & 128) && !blink_on) return false;
  RGB bg = attribute_color(page, (cell.attribute >> 4) & 7);
  RGB fg = attribute_color(page, cell.attribute & 15);
  return !same_color(fg, bg) && !glyph_blank(font, cell.byte);
}

// Two cells of pages with one palette draw the same pixels (the cursor aside).
bool looks_alike(const PageImage& drawn, const text_cell& was, bool drawn_blink, const PageImage& page,
                 const text_cell& now, bool blink_on, const FontFace& font) {
  // The background is compared first: if it differs, the pixels differ whatever the glyph. If
  // neither cell shows ink, both are plain background and look alike. For example, a space in
  // attribute 0x07 and one in 0x0F on the same background look alike. Only when both show ink must
  // the byte and the foreground colour match.
  if (!same_color(attribute_color(drawn, (was.attribute >> 4) & 7), attribute_color(page, (now.attribute >> 4) & 7)))
    return false;
  bool ink_was = ink_shown(drawn, font, was, drawn_blink), ink_now = ink_shown(page, font, now, blink_on);
  if (ink_was != ink_now) return false;
  return !ink_now || (was.byte == now.byte && same_color(attribute_color(drawn, was.attribute & 15),
                                                        attribute_color(page, now.attribute & 15)));
}

void fill_cell(ScreenImage& image, const FontFace& font, int row, int column, const uint8_t* glyph,
               RGB fg, RGB bg) {
  for (int y = 0; y < font.cell_height; ++y) {
    // The offset is widened to size_t before it is multiplied by the image width. For cells of 8
    // by 16 at row 2, column 3 and y 0, it is (32 * width + 24) * 3 bytes.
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
  // For a height of 16 this gives 2 rows, and for 8 it gives 1, which is raised to 2. A 1-pixel
  // cell is capped at its own height of 1.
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

void compose_cell(const PageImage& page, const FontFace& font, bool blink_on, int row, int column,
                  ScreenImage& image) {
  const text_cell& cell = cell_at(page, row, column);
  RGB bg = attribute_color(page, (cell.attribute >> 4) & 7);
  RGB fg = attribute_color(page, cell.attribute & 15);
  // A blinking cell in its off phase is drawn with both colours set to the background, so it shows
  // as a solid block.
  bool hidden = (cell.attribute & 128) && !blink_on;
  fill_cell(image, font, row, column, font.glyph(cell.byte), hidden ? bg : fg, bg);
  int cursor_row, cursor_column;
  // The cursor is painted over the finished cell in the cell's foreground colour, even while the
  // glyph is hidden by blinking.
  if (cursor_shown(page, blink_on, cursor_row, cursor_column) && cursor_row == row && cursor_column == column)
    draw_cursor(image, font, row, column, fg);
}

}  // namespace

// The row's run grows to include the column. From the empty run (first text_columns, last -1), the
// first add gives exactly that column. Columns between two added ones join the run and are drawn
// again too.
void PageChanges::add(int row, int column) {
  Columns& span = rows[row];
  span.first = std::min(span.first, column);
  span.last = std::max(span.last, column);
}

bool PageChanges::any() const {
  return all || std::any_of(rows.begin(), rows.end(), [](const Columns& span) { return !span.empty(); });
}

bool PageChanges::has(int row, int column) const {
  // Holds for any column inside the run, including ones that were never added themselves.
  return all || (column >= rows[row].first && column <= rows[row].last);
}

PageChanges page_changes(const PageImage& drawn, bool drawn_blink, const PageImage& page, bool blink_on,
                         const FontFace& font) {
  PageChanges changes;
  // Another palette can change colours anywhere, so every cell is marked without comparing any.
  if (drawn.palette != page.palette) {
    changes.all = true;
    return changes;
  }
  bool flipped = drawn_blink != blink_on;
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_columns; ++column) {
      const text_cell& was = cell_at(drawn, row, column);
      const text_cell& now = cell_at(page, row, column);
      // The quick test: identical byte and attribute, with no blinking cell whose phase flipped.
      // Anything else goes to looks_alike. For example, an unchanged blinking glyph after a flip
      // is marked, while a blinking blank after a flip is not.
      bool same = was.byte == now.byte && was.attribute == now.attribute && !(flipped && (now.attribute & 128));
      if (!same && !looks_alike(drawn, was, drawn_blink, page, now, blink_on, font)) changes.add(row, column);
    }
  }
  int was_row, was_column, row, column;
  bool was_shown = cursor_shown(drawn, drawn_blink, was_row, was_column);
  bool shown = cursor_shown(page, blink_on, row, column);
  // When the cursor appears, vanishes or moves, its old cell is drawn again to erase it and its
  // new cell to draw it. compose_cell repaints the whole cell, so erasing works.
  if (was_shown != shown || (shown && (was_row != row || was_column != column))) {
    if (was_shown) changes.add(was_row, was_column);
    if (shown) changes.add(row, column);
  } else if (shown) {
    // The cursor takes the colour of the cell it stands on.
    const text_cell& was = cell_at(drawn, row, column);
    const text_cell& now = cell_at(page, row, column);
    // This is needed because the cell loop may call two cells alike (say a blank whose foreground
    // changed) while the cursor drawn in that foreground still changes colour.
    if (was.byte != now.byte || was.attribute != now.attribute) changes.add(row, column);
  }
  return changes;
}

bool page_blinks(const PageImage& page, const FontFace& font) {
  int row, column;
  // With blink_on true this tests only visibility and position, and a shown cursor always changes
  // between the phases.
  if (cursor_shown(page, true, row, column)) return true;
  return std::any_of(page.cells.begin(), page.cells.end(), [&](const text_cell& cell) {
    return (cell.attribute & 128) && ink_shown(page, font, cell, true);
  });
}

std::vector<PixelRect> changed_areas(const PageChanges& changes, int cell_width, int cell_height) {
  // Marking all gives one rectangle covering the whole image.
  if (changes.all) return {{0, 0, text_columns * cell_width, text_rows * cell_height}};
  std::vector<PixelRect> areas;
  for (int row = 0; row < text_rows;) {
    if (changes.rows[row].empty()) {
      ++row;
      continue;
    }
    // Consecutive non-empty rows merge into one rectangle from the smallest first column to the
    // largest last column. For example, with 8x16 cells, row 3 (columns 5 to 7) and row 4 (columns
    // 2 to 3) give {16, 48, 48, 32}.
    int first_row = row, first = text_columns, last = -1;
    for (; row < text_rows && !changes.rows[row].empty(); ++row) {
      first = std::min(first, changes.rows[row].first);
      last = std::max(last, changes.rows[row].last);
    }
    areas.push_back({first * cell_width, first_row * cell_height, (last - first + 1) * cell_width,
                     (row - first_row) * cell_height});
  }
  return areas;
}

PixelRect window_area(const PixelRect& area, const Viewport& view, int image_width, int image_height) {
  // Whole pixels on the outside of the scaled edges, and one more all round
  // for a pixel centre that falls exactly on an edge.
  int grow = view.smooth ? 1 : 0;
  // down floors and up rounds upward, both for non-negative numbers. x is scaled by view.width /
  // image_width and y by view.height / image_height. The window's y runs up from the bottom, so
  // the image's top edge becomes the rectangle's top. The result is then clamped to the viewport.
  auto down = [](long long n, long long d) { return static_cast<int>(n / d); };
  auto up = [](long long n, long long d) { return static_cast<int>((n + d - 1) / d); };
  int x0 = std::max(area.x - grow, 0), x1 = std::min(area.x + area.width + grow, image_width);
  int y0 = std::max(area.y - grow, 0), y1 = std::min(area.y + area.height + grow, image_height);
  // For example, with an image 640 wide, a view at x 0 and 1280 wide, no smoothing, and an area at
  // x 8 that is 8 wide: left = 16 - 1 = 15 and right = 32 + 1 = 33.
  int left = view.x + down(static_cast<long long>(x0) * view.width, image_width) - 1;
  int right = view.x + up(static_cast<long long>(x1) * view.width, image_width) + 1;
  // For example, with an image 400 high, a view at y 0 and 800 high, and an area at y 0 that is 16
  // high: top = 800 + 1, clamped to 800, and bottom = 800 - 32 - 1 = 767.
  int top = view.y + view.height - down(static_cast<long long>(y0) * view.height, image_height) + 1;
  int bottom = view.y + view.height - up(static_cast<long long>(y1) * view.height, image_height) - 1;
  left = std::max(left, view.x);
  bottom = std::max(bottom, view.y);
  right = std::min(right, view.x + view.width);
  top = std::min(top, view.y + view.height);
  return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}

// Elapsed times of 0 to 269 ms give on, 270 to 539 give off, and so on.
bool blink_phase_on(long long elapsed_ms) { return (elapsed_ms / blink_half_period_ms) % 2 == 0; }

long long blink_flip_in_ms(long long elapsed_ms) {
  // At 300 ms this gives 240, the flip at 540. Exactly at a flip, such as 270 ms, it gives a whole
  // 270.
  return blink_half_period_ms - elapsed_ms % blink_half_period_ms;
}

void compose_screen(const PageImage& page, const FontFace& font, bool blink_on, ScreenImage& image) {
  image.width = text_columns * font.cell_width;
  image.height = text_rows * font.cell_height;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  PageChanges everything;
  everything.all = true;
  compose_cells(page, font, blink_on, everything, image);
}

void compose_cells(const PageImage& page, const FontFace& font, bool blink_on, const PageChanges& changes,
                   ScreenImage& image) {
  for (int row = 0; row < text_rows; ++row) {
    // A row with an empty run has first > last, so nothing in it is drawn.
    int first = changes.all ? 0 : changes.rows[row].first;
    int last = changes.all ? text_columns - 1 : changes.rows[row].last;
    for (int column = first; column <= last; ++column) compose_cell(page, font, blink_on, row, column, image);
  }
}
