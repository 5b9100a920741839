// The desktop device's page image without a display: which cells a frame
// draws again, that drawing only those gives the image a whole composition
// gives, and which window pixels a changed area can touch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/screen_image.h"
#include "platform/fonts.h"
#include "platform/text_screen.h"

namespace {

// Every cell is a space with attribute 0x07, and the palette maps each index i to i, so a case's
// attribute colour is shown as the same index unless the case remaps the palette.
PageImage blank_page() {
  PageImage page;
  for (text_cell& cell : page.cells) cell = {' ', 0x07};
  for (int i = 0; i < 16; ++i) page.palette[i] = static_cast<uint8_t>(i);
  return page;
}

// Row and column count from 1 and rows run text_columns cells apart, so row 2, column 3 is
// cells[text_columns + 2].
text_cell& at(PageImage& page, int row, int column) {  // from 1, as the program counts
  return page.cells[(row - 1) * text_columns + (column - 1)];
}

// Runs of columns per row (from 1), for reading a case at a glance.
struct Span {
  // All three count from 1, and last is inclusive, so a single changed cell reads as first ==
  // last.
  int row, first, last;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "row " << s.row << " columns " << s.first << "-" << s.last;
}

// Turns each row that holds a run from 0-based to 1-based: row index 2 with first and last 9
// becomes {3, 10, 10}. Rows without a run are left out, so an expected {} means nothing is drawn
// again.
std::vector<Span> spans(const PageChanges& changes) {
  std::vector<Span> found;
  for (int row = 0; row < text_rows; ++row)
    if (!changes.rows[row].empty()) found.push_back({row + 1, changes.rows[row].first + 1, changes.rows[row].last + 1});
  return found;
}

// Each case applies before to a page, copies it, and applies change to the copy. The runs
// page_changes finds must match the expected ones, and drawing the old image then only those cells
// must give the pixels a whole composition of the new page gives.
TEST(PageChanges, OnlyWhatLooksDifferentIsDrawnAgainAndComposesLikeTheWhole) {
  struct Case {
    const char* name;
    // blink_before is the blink phase the drawn page was composed in, and blink_after the phase of
    // the new one.
    std::function<void(PageImage&)> before;  // both pages start so
    bool blink_before;
    std::function<void(PageImage&)> change;
    bool blink_after;
    // Whether the whole page must be drawn again; of these cases only the new palette expects it.
    bool all;
    std::vector<Span> expected;
  };
  auto nothing = [](PageImage&) {};
  auto heart = [](PageImage& p) { at(p, 1, 23) = {3, 0x80 | 0x0C}; };  // blinking light red
  const std::vector<Case> cases = {
      {"the same page in the same phase", heart, true, nothing, true, false, {}},
      {"one byte", nothing, true, [](PageImage& p) { at(p, 3, 10).byte = 'x'; }, true, false, {{3, 10, 10}}},
      {"one colour, same byte", nothing, true, [](PageImage& p) { at(p, 3, 10).attribute = 0x1E; }, true, false,
       {{3, 10, 10}}},
      {"two cells of a row, the run between", nothing, true,
       [](PageImage& p) {
         // Two cells far apart on row 25 give one run from 2 to 70, because a row keeps a single
         // first-to-last run that also covers the unchanged cells between.
         at(p, 25, 2).byte = 'T';
         at(p, 25, 70).byte = '[';
       },
       true, false, {{25, 2, 70}}},
      {"the blink phase flips: the blinking cells", heart, true,
       [](PageImage& p) { at(p, 5, 4) = {'A', 0x80 | 0x4F}; }, false, false, {{1, 23, 23}, {5, 4, 4}}},
      {"the blink phase flips over a page without blinking", nothing, true, nothing, false, false, {}},
      {"the visible cursor moves", [](PageImage& p) { p.cursor_visible = true; p.cursor_row = 2; p.cursor_column = 2; },
       true, [](PageImage& p) { p.cursor_column = 5; }, true, false, {{2, 2, 5}}},
      {"the visible cursor blinks",
       [](PageImage& p) { p.cursor_visible = true; p.cursor_row = 7; p.cursor_column = 9; },
       true, nothing, false, false, {{7, 9, 9}}},
      {"the cursor is shown", nothing, true,
       [](PageImage& p) {
         p.cursor_visible = true;
         p.cursor_row = 22;
         p.cursor_column = 40;
       },
       true, false, {{22, 40, 40}}},
      {"the hidden cursor moves", nothing, true, [](PageImage& p) { p.cursor_row = 9; }, true, false, {}},
      {"another palette", nothing, true, [](PageImage& p) { p.palette[1] = 8; }, true, true, {}},
      // Alike to the eye: nothing to draw.
      {"the blink phase flips over a blinking blank", [](PageImage& p) { at(p, 23, 73) = {' ', 0x80 | 0x1C}; },
       true, nothing, false, false, {}},
      {"a blank changes its foreground", nothing, true, [](PageImage& p) { at(p, 4, 4).attribute = 0x0E; }, true,
       false, {}},
      {"a blank becomes another blank", nothing, true, [](PageImage& p) { at(p, 4, 4).byte = 0; }, true, false, {}},
      {"a glyph is written in its background colour", nothing, true, [](PageImage& p) { at(p, 4, 4) = {'X', 0x00}; },
       true, false, {}},
      {"another glyph in a colour the palette shows as its background",
       [](PageImage& p) {
         p.palette[3] = 1;
         at(p, 4, 4) = {'X', 0x31};
       },
       true, [](PageImage& p) { at(p, 4, 4).byte = 'Y'; }, true, false, {}},
      // But a blank under the cursor shows the cursor in its foreground.
      {"the cursor's blank changes its foreground",
       [](PageImage& p) {
         p.cursor_visible = true;
         p.cursor_row = 6;
         p.cursor_column = 6;
       },
       true, [](PageImage& p) { at(p, 6, 6).attribute = 0x0E; }, true, false, {{6, 6, 6}}},
      {"its background changes", nothing, true, [](PageImage& p) { at(p, 4, 4).attribute = 0x17; }, true, false,
       {{4, 4, 4}}},
  };
  const FontFace& font = font_builtin();
  for (const Case& c : cases) {
    PageImage drawn = blank_page();
    // A glyph on row 12 that no case touches, so the comparison of compositions is not made over
    // blanks alone.
    at(drawn, 12, 30) = {'M', 0x15};  // something besides the blank page
    c.before(drawn);
    PageImage page = drawn;
    c.change(page);
    // The font is passed because whether a cell looks different depends on its glyph's pixels: a
    // blank, or a glyph in its own background colour, can change without any pixel changing.
    PageChanges changes = page_changes(drawn, c.blink_before, page, c.blink_after, font);
    EXPECT_EQ(changes.all, c.all) << c.name;
    EXPECT_EQ(spans(changes), c.expected) << c.name;
    // any() must be true exactly when the whole page or at least one row's run is to be drawn.
    EXPECT_EQ(changes.any(), c.all || !c.expected.empty()) << c.name;

    ScreenImage in_steps, whole;
    // in_steps starts as the old page's image and is updated in place, while whole is composed
    // from nothing. Their equality shows the runs cover every pixel that differs.
    compose_screen(drawn, font, c.blink_before, in_steps);
    if (changes.all)
      compose_screen(page, font, c.blink_after, in_steps);
    else
      compose_cells(page, font, c.blink_after, changes, in_steps);
    compose_screen(page, font, c.blink_after, whole);
    EXPECT_TRUE(in_steps.rgb == whole.rgb) << c.name;
  }
}

// Only a blink the eye can see counts: a blinking blank, a glyph in its background colour and a
// cursor on row 26 (off the page) do not make a page blink.
TEST(PageChanges, AShownBlinkingGlyphOrVisibleCursorMakesAPageBlink) {
  struct Case {
    const char* name;
    std::function<void(PageImage&)> change;
    bool blinks;
  };
  const Case cases[] = {
      {"nothing blinks", [](PageImage&) {}, false},
      {"the heart", [](PageImage& p) { at(p, 1, 23) = {3, 0x80 | 0x0C}; }, true},
      {"a blinking blank", [](PageImage& p) { at(p, 23, 73) = {' ', 0x80 | 0x1C}; }, false},
      {"a blinking glyph in its background colour", [](PageImage& p) { at(p, 2, 2) = {'A', 0x80 | 0x44}; }, false},
      {"the visible cursor", [](PageImage& p) { p.cursor_visible = true; }, true},
      {"the cursor off the page", [](PageImage& p) {
         p.cursor_visible = true;
         p.cursor_row = 26;
       }, false},
  };
  const FontFace& font = font_builtin();
  for (const Case& c : cases) {
    PageImage page = blank_page();
    c.change(page);
    EXPECT_EQ(page_blinks(page, font), c.blinks) << c.name;
  }
}

TEST(PageChanges, ChangedRowsBecomeOneAreaPerRunOfRows) {
  PageChanges changes;
  // add takes a 0-based row and column. The second add on row 0 widens that row's run to columns
  // 16 to 20.
  changes.add(0, 16);  // the clock
  changes.add(0, 20);
  changes.add(1, 3);
  changes.add(24, 1);
  // Rows 0 and 1 touch, so they merge into one rectangle over the union of their columns, 3 to 20:
  // x 27, width 162, height 30 with 9 by 15 pixel cells. Row 24 stands alone.
  std::vector<PixelRect> areas = changed_areas(changes, 9, 15);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0], (PixelRect{3 * 9, 0, 18 * 9, 2 * 15}));   // columns 4 to 21 of rows 1 and 2
  EXPECT_EQ(areas[1], (PixelRect{1 * 9, 24 * 15, 1 * 9, 15}));  // row 25, column 2
  // With all set, the single area is the whole 80 by 25 cell image.
  changes.all = true;
  EXPECT_EQ(changed_areas(changes, 9, 15), (std::vector<PixelRect>{{0, 0, 720, 375}}));
}

// Every window pixel whose colour comes from a texel of the area (or, when
// smoothed, from one beside it) lies inside the window area: a frame that
// draws only there misses nothing.
TEST(PageChanges, WindowAreaHoldsEveryPixelTheAreaColours) {
  struct Case {
    const char* name;
    FullscreenMode mode;
    int window_w, window_h;
  } cases[] = {
      {"in the window", in_window, 720, 375},
      {"stretched", stretched, 1280, 1024},
      {"stretched and smoothed", stretched_smooth, 1280, 1024},
      {"proportions with bars", proportional, 1280, 1024},
      {"proportions, smoothed", proportional_smooth, 1366, 768},
  };
  const int image_w = 720, image_h = 375;
  // Image-pixel areas: the cell at row 1, column 23; the whole of row 25; and columns 2 to 19 of
  // rows 2 and 3.
  const PixelRect areas[] = {{22 * 9, 0, 9, 15}, {0, 24 * 15, 720, 15}, {9, 15, 18 * 9, 2 * 15}};
  for (const Case& c : cases) {
    // The viewport is where the scaled image lands in the window, with bars around it for the
    // proportional modes.
    const Viewport view = fullscreen_viewport(c.mode, c.window_w, c.window_h, image_w, image_h);
    for (const PixelRect& area : areas) {
      PixelRect shown = window_area(area, view, image_w, image_h);
      int missed = 0;
      for (int y = view.y; y < view.y + view.height; ++y) {
        for (int x = view.x; x < view.x + view.width; ++x) {
          // The texel under the pixel's centre (rows from the image's top).
          double u = (x + 0.5 - view.x) * image_w / view.width;
          double v = (view.y + view.height - (y + 0.5)) * image_h / view.height;
          // A smoothed image blends in texels up to half a texel away, so the test reaches 0.5 to
          // either side. A sharp one reads only the texel under the centre.
          double reach = view.smooth ? 0.5 : 0;
          // The pixel is touched when the texels within its reach overlap the area on both axes.
          bool touched = std::floor(u + reach) >= area.x && std::floor(u - reach) < area.x + area.width &&
                         std::floor(v + reach) >= area.y && std::floor(v - reach) < area.y + area.height;
          bool inside = x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
          if (touched && !inside) ++missed;
        }
      }
      EXPECT_EQ(missed, 0) << c.name << ", area at " << area.x << "," << area.y;
      // And it stays near the area: at most a few pixels beyond its scaled size.
      double sx = static_cast<double>(view.width) / image_w, sy = static_cast<double>(view.height) / image_h;
      // The bound allows one scaled texel beyond each edge plus 4 pixels for rounding: with sx =
      // 1280 / 720, one cell's 9 pixels may show at most 9 * sx + 2 * sx + 4, about 23.6 wide.
      EXPECT_LE(shown.width, area.width * sx + 2 * sx + 4) << c.name;
      EXPECT_LE(shown.height, area.height * sy + 2 * sy + 4) << c.name;
    }
  }
}

TEST(PageChanges, BlinkFlipsEvery270Milliseconds) {
  // The phase is on for milliseconds 0 to 269 and off for 270 to 539, and turns on again at 540.
  EXPECT_TRUE(blink_phase_on(0));
  EXPECT_TRUE(blink_phase_on(269));
  EXPECT_FALSE(blink_phase_on(270));
  EXPECT_TRUE(blink_phase_on(540));
  // The time to the next multiple of 270: at 300 the flip comes at 540, which is 240 away.
  EXPECT_EQ(blink_flip_in_ms(0), 270);
  EXPECT_EQ(blink_flip_in_ms(269), 1);
  EXPECT_EQ(blink_flip_in_ms(300), 240);
}

}  // namespace
