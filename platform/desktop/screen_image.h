#pragma once
// The text page drawn into one RGB image through the screen font, and which
// cells must be drawn again to go from one shown page to the next. No GL
// here: the window uploads the image, or the changed part of it.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/fonts.h"
#include "platform/fullscreen.h"
#include "platform/text_screen.h"

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, top row first
};

// The cells to draw again: everything, or per row a run of columns.
struct PageChanges {
  struct Columns {
    int first = text_columns, last = -1;  // from 0; empty while first > last
    bool empty() const { return first > last; }
  };
  bool all = false;
  std::array<Columns, text_rows> rows{};

  void add(int row, int column);  // both from 0
  bool any() const;
  bool has(int row, int column) const;
};

// From what `drawn` showed in blink phase drawn_blink to what `page` shows
// in phase blink_on, both in one font: the cells that look different (a
// blank or a glyph in its background colour looks alike in any colour and
// phase), and where the cursor was and is. Another palette changes all.
PageChanges page_changes(const PageImage& drawn, bool drawn_blink, const PageImage& page, bool blink_on,
                         const FontFace& font);

// True when the page looks different in the other blink phase: a visible
// cursor is on it, or a blinking cell whose glyph shows.
bool page_blinks(const PageImage& page, const FontFace& font);

// Blinking cells and the cursor are shown while blink_on (every other 0.27 s).
void compose_screen(const PageImage& page, const FontFace& font, bool blink_on, ScreenImage& image);
// Draws only the changed cells into an image that already shows the page
// the changes were taken from, in the same font.
void compose_cells(const PageImage& page, const FontFace& font, bool blink_on, const PageChanges& changes,
                   ScreenImage& image);

// A rectangle of pixels: in the image counted from its top row, in the
// window from its bottom row as GL counts.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The changed cells as areas of the image, one for each run of changed rows
// (as wide as the widest of them).
std::vector<PixelRect> changed_areas(const PageChanges& changes, int cell_width, int cell_height);
// Where an area of the image lands in the window through the view, grown to
// every window pixel whose colour it can touch (a smoothed view blends in
// the texels around it).
PixelRect window_area(const PixelRect& area, const Viewport& view, int image_width, int image_height);

// Which half of the 0.27 s blink period the elapsed time falls in, and the
// milliseconds until it flips.
bool blink_phase_on(long long elapsed_ms);
long long blink_flip_in_ms(long long elapsed_ms);
