/*
 * Tests for the text screen: the print rules at the row end, including the fit rule, the pending
 * wrap after column 80, tabs and control bytes. Also scrolling rows 1 to 24 under a kept row 25,
 * the colour-to-attribute rule, argument checks with error 5, the palette, page copies, the
 * snapshot version counter, a failed step and the code page 437 glyph map. Each test drives the
 * free text_* functions directly and reads the result back through the DeviceTest helpers
 * row_bytes and attribute, plus text_snapshot. Table-driven tests call text_reset or restart_at
 * before each case, so no case sees another's screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text_screen.h"
#include "tests/support/scenario.h"

namespace {

class TextScreenTest : public DeviceTest {
 protected:
  // Returned as a pair so one EXPECT_EQ compares row and column together and prints both on a
  // mismatch.
  std::pair<int, int> cursor() { return {text_cursor_row(), text_cursor_column()}; }
  // Compares only the 80 bytes of the row; attributes are not checked, so a blank row in any
  // colour passes.
  bool row_is_blank(int r) { return row_bytes(r) == std::string(80, ' '); }
};

using Step = std::function<void()>;
// at, print and print_line build deferred steps, so a case can list its actions as data; each
// lambda captures its arguments by value and owns its own copy of the string.
Step at(int r, int c) {
  return [=] { text_locate(r, c); };
}
Step print(std::string item) {
  return [=] { text_print(item); };
}
Step print_line(std::string item) {
  return [=] { text_print(item, true); };
}
// An empty item with a line end; after a pending wrap it must not add a second new line.
const Step line_end = [] { text_print("", true); };

struct Expect {
  int row, column;
  std::string text;  // expected bytes from (row, column)
};

struct PrintCase {
  const char* name;
  std::vector<Step> steps;
  // The cursor as it stands after the last step, with a pending wrap already counted, e.g. {4, 1}
  // after filling column 80 of row 3.
  std::pair<int, int> cursor;  // as text_cursor_row / text_cursor_column report it
  // Each Expect checks only the bytes it names, so cells outside them may hold anything.
  std::vector<Expect> cells;
};

TEST_F(TextScreenTest, PrintRules) {
  // Exactly 40 bytes, so two copies fill one 80-column row with nothing left over.
  const std::string letters40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  // 100 bytes from column 1: 80 'x' fill row 3, the 20 'y' wrap onto row 4, and the cursor ends at
  // row 4, column 21.
  const std::string hundred = std::string(80, 'x') + std::string(20, 'y');
  // Worked fit rule: "ABCDEFGH" at row 3, column 75 would need columns 75 to 82. It moves whole to
  // row 4, column 1 and ends in column 8, so the cursor is {4, 9}. "ABCDEF" fills 75 to 80
  // exactly, so the cursor reads {4, 1} while row 4 is still untouched.
  const std::vector<PrintCase> cases = {
      {"an item that fits stays on the row",
       {at(3, 70), print("abc")}, {3, 73}, {{3, 70, "abc"}}},
      {"an item that does not fit starts on the next row",
       {at(3, 75), print("ABCDEFGH")}, {4, 9}, {{3, 75, "      "}, {4, 1, "ABCDEFGH"}}},
      {"the fit rule does not apply in column 1",
       {at(3, 1), print(hundred)}, {4, 21},
       {{3, 1, std::string(80, 'x')}, {4, 1, std::string(20, 'y')}, {4, 21, " "}}},
      {"a long item starts on a new row, then wraps",
       {at(3, 50), print(letters40 + letters40 + "z")}, {5, 2},
       {{3, 50, " "}, {4, 1, letters40 + letters40}, {5, 1, "z "}}},
      {"the last byte in column 80 leaves the cursor reported after the wrap",
       {at(3, 75), print("ABCDEF")}, {4, 1}, {{3, 75, "ABCDEF"}, {4, 1, " "}}},
      {"a pending wrap is resolved by the next text",
       {at(3, 75), print("ABCDEF"), print("G")}, {4, 2}, {{3, 75, "ABCDEF"}, {4, 1, "G "}}},
      {"a pending wrap and the fit rule make one new line together",
       {at(3, 75), print("ABCDEF"), print("0123456789")}, {4, 11},
       {{4, 1, "0123456789"}, {5, 1, " "}}},
      {"a line end alone after a pending wrap makes one new line",
       {at(3, 75), print("ABCDEF"), line_end, print("G")}, {4, 2}, {{4, 1, "G"}, {5, 1, " "}}},
      {"an item ending in column 80 with a line end makes one new line",
       {at(3, 75), print_line("ABCDEF"), print("G")}, {4, 2}, {{4, 1, "G"}, {5, 1, " "}}},
      {"positioning cancels a pending wrap",
       {at(3, 75), print("ABCDEF"), at(10, 5), print("X")}, {10, 6},
       {{10, 5, "X"}, {4, 1, " "}}},
      {"an empty item keeps a pending wrap",
       {at(3, 75), print("ABCDEF"), print(""), print("G")}, {4, 2}, {{4, 1, "G"}}},
      {"a line end moves to column 1 of the next row",
       {at(5, 10), print_line("ab"), print("c")}, {6, 2}, {{5, 10, "ab"}, {6, 1, "c"}}},
      {"tab writes blanks up to the next column 8k+1",
       {at(5, 1), print("xxxxxxxxxxxx"), at(5, 1), print("A\tB\tC")}, {5, 18},
       {{5, 1, "A       B       C"}}},
      {"tab in column 9 goes on to column 17",
       {at(5, 9), print("\t"), print("Z")}, {5, 18}, {{5, 17, "Z"}}},
      {"tab near the row end blanks to column 80 and wraps",
       {at(5, 1), print(std::string(80, 'x')), at(5, 75), print("\tX")}, {6, 2},
       {{5, 70, "xxxxx      "}, {6, 1, "X"}}},
      {"CR and LF each start a new line",
       {at(5, 5), print("A\rB\nC")}, {7, 2}, {{5, 5, "A"}, {6, 1, "B"}, {7, 1, "C"}}},
      {"byte 11 goes to row 1, column 1",
       {at(5, 5), print("AB\x0b" "C")}, {1, 2}, {{1, 1, "C"}, {5, 5, "AB"}}},
      {"bytes 28 to 31 move right, left, up and down",
       {at(5, 5), print("\x1c\x1c" "R"), at(5, 5), print("\x1dL"), at(5, 5), print("\x1eU"),
        at(5, 5), print("\x1f" "D")},
       {6, 6}, {{5, 4, "L  R "}, {4, 5, "U"}, {6, 5, "D"}}},
      {"cursor moves stop at the screen edges",
       {at(1, 1), print("\x1e\x1d" "A"), at(24, 80), print("\x1f"), print("\x1c")}, {24, 80},
       {{1, 1, "A"}}},
      {"a cursor move after column 80 starts from the next row",
       {at(3, 75), print("ABCDEF"), print("\x1d" "Z")}, {4, 2}, {{3, 75, "ABCDEF"}, {4, 1, "Z"}}},
      {"a cursor move in the same item as column 80 also follows the wrap",
       {at(3, 1), print(std::string(80, 'x') + "\x1eZ")}, {3, 2},
       {{3, 1, "Zx"}, {3, 80, "x"}, {4, 1, " "}}},
      {"CR after column 80 in the same item wraps and then starts a new line",
       {at(3, 1), print(std::string(80, 'x') + "\rZ")}, {5, 2},
       {{3, 80, "x"}, {4, 1, " "}, {5, 1, "Z"}}},
      {"CR after a pending wrap: the wrap, then the new line",
       {at(3, 75), print("ABCDEF"), print("\rZ")}, {5, 2}, {{4, 1, " "}, {5, 1, "Z"}}},
      {"byte 11 after a pending wrap goes home with no wrap left",
       {at(3, 75), print("ABCDEF"), print("\x0b"), print("Z")}, {1, 2}, {{1, 1, "Z"}}},
      {"other control bytes are drawn as glyphs",
       {at(2, 1), print(std::string("\x01\x03\x1b\x7f\x00\xff", 6))}, {2, 7},
       {{2, 1, std::string("\x01\x03\x1b\x7f\x00\xff", 6)}}},
  };
  // text_reset before each case clears the screen, cursor, colour and any pending wrap left by the
  // case before.
  for (const PrintCase& c : cases) {
    text_reset();
    for (const Step& step : c.steps) step();
    // Streaming the case name makes a failure name its table row.
    EXPECT_EQ(cursor(), c.cursor) << c.name;
    for (const Expect& e : c.cells)
      EXPECT_EQ(row_bytes(e.row, e.column, static_cast<int>(e.text.size())), e.text)
          << c.name << ", row " << e.row << " column " << e.column;
  }
}

TEST_F(TextScreenTest, ByteTwelveClearsTheScreen) {
  text_locate(5, 5);
  // Byte 12 clears the screen and homes the cursor, so "C" lands at row 1, column 1 and row 5's
  // "AB" is gone.
  text_print("AB\x0c" "C");
  EXPECT_EQ(cursor(), std::make_pair(1, 2));
  EXPECT_EQ(row_bytes(1), "C" + std::string(79, ' '));
  EXPECT_TRUE(row_is_blank(5));
  // Unlike text_cls, byte 12 is output: a pending wrap is spent before it.
  text_locate(3, 75);
  text_print("ABCDEF");
  // The pending wrap from column 80 is spent first, then the clear puts the cursor at {1, 1}, so
  // "D" prints at the top with nothing pending.
  text_print("\x0c");
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
  text_print("D");
  EXPECT_EQ(row_bytes(1, 1, 2), "D ");
}

TEST_F(TextScreenTest, BellPausesWithoutMovingTheCursor) {
  text_locate(3, 3);
  double before = now_seconds();
  text_print("\a");
  // The bell takes exactly a quarter second of the device's time, within 1e-9, so this test also
  // depends on that clock being exact.
  EXPECT_NEAR(now_seconds() - before, 0.250, 1e-9);
  EXPECT_EQ(cursor(), std::make_pair(3, 3));
  EXPECT_TRUE(row_is_blank(3));
}

// Rows 1 to 25 numbered in their own colours, as a fixture for scrolling.
void fill_numbered_rows() {
  for (int r = 1; r <= 25; ++r) {
    // Foreground r % 16 on background r % 8 gives neighbouring rows different attributes, so a
    // moved row shows in its colour as well as its text.
    text_color(r % 16, r % 8);
    text_locate(r, 1);
    text_print("row " + std::to_string(r));
  }
}

TEST_F(TextScreenTest, NewLineBelowRow24ScrollsRows1To24Only) {
  fill_numbered_rows();
  uint8_t row25_attribute = attribute(25, 1);
  text_color(14, 1);
  text_locate(24, 1);
  // The line end on row 24 scrolls rows 1 to 24 up one, carrying "X" (written over "row 24") to
  // row 23 as "Xow 24"; the cursor stays at {24, 1}.
  text_print("X", true);
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  EXPECT_EQ(row_bytes(1, 1, 6), "row 2 ");
  EXPECT_EQ(row_bytes(22, 1, 6), "row 23");
  EXPECT_EQ(row_bytes(23, 1, 6), "Xow 24");
  EXPECT_TRUE(row_is_blank(24));
  // 0x1E is background 1 times 16 plus foreground 14: the freed row takes the colour set by
  // text_color(14, 1), not the colour of row 24.
  EXPECT_EQ(attribute(24, 1), 0x1E);  // blanked in the current colour
  EXPECT_EQ(attribute(24, 80), 0x1E);
  EXPECT_EQ(row_bytes(25, 1, 7), "row 25 ");
  EXPECT_EQ(attribute(25, 1), row25_attribute);
}

TEST_F(TextScreenTest, PendingWrapOnRow24ScrollsOnlyWhenMoreOutputFollows) {
  fill_numbered_rows();
  text_locate(24, 77);
  // "WXYZ" ends in column 80, so only a wrap is pending: row 1 is unmoved and the cursor already
  // reads {24, 1}.
  text_print("WXYZ");
  EXPECT_EQ(row_bytes(24, 77, 4), "WXYZ");  // nothing scrolled yet
  EXPECT_EQ(row_bytes(1, 1, 5), "row 1");
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
  // The next text spends the wrap; on row 24 that scrolls rows 1 to 24, so "WXYZ" rises to row 23
  // while row 25 stays.
  text_print("next");
  EXPECT_EQ(row_bytes(23, 77, 4), "WXYZ");
  EXPECT_EQ(row_bytes(24, 1, 6), "next  ");
  EXPECT_EQ(row_bytes(1, 1, 5), "row 2");
  EXPECT_EQ(row_bytes(25, 1, 6), "row 25");
}

TEST_F(TextScreenTest, NewLineOnRow25ScrollsTheRegionAboveAndKeepsRow25) {
  fill_numbered_rows();
  text_locate(25, 1);
  // A new line from row 25 still scrolls only rows 1 to 24 and leaves the cursor on row 24, column
  // 1; row 25 keeps "Zow 25".
  text_print("Z", true);
  EXPECT_EQ(row_bytes(25, 1, 6), "Zow 25");
  EXPECT_EQ(row_bytes(23, 1, 6), "row 24");
  EXPECT_TRUE(row_is_blank(24));
  EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(TextScreenTest, ClsFillsInTheCurrentColourAndKeepsAPendingWrap) {
  fill_numbered_rows();
  text_color(12, 4);
  text_locate(3, 75);
  text_print("ABCDEF");
  text_cls();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_TRUE(row_is_blank(r)) << "row " << r;
    // 0x4C is background 4 times 16 plus foreground 12, the colour set just before the clear.
    EXPECT_EQ(attribute(r, 1), 0x4C) << "row " << r;
  }
  // The wrap that was pending before the clear still comes first.
  text_print("X");
  EXPECT_EQ(row_bytes(2, 1, 2), "X ");
  // The kept wrap sends "X" to row 2, column 1, leaving row 1 blank even though the screen was
  // just cleared.
  EXPECT_EQ(row_bytes(1, 1, 2), "  ");
}

TEST_F(TextScreenTest, ColoursMakeTheAttribute) {
  struct Case {
    int fg, bg;
    int attribute;  // -1: error 5
  };
  // Worked rule from these rows: attribute = 128 if fg is 16 or more, plus (bg & 7) times 16, plus
  // (fg & 15). For example, {22, 0} gives 128 + 6 = 0x86 and {15, 9} gives 16 + 15 = 0x1F. fg must
  // be 0 to 31 and bg 0 to 15.
  const Case cases[] = {
      {7, 0, 0x07},  {14, 1, 0x1E},  {12, 4, 0x4C},  {15, 9, 0x1F},  {22, 0, 0x86},
      {31, 15, 0xFF}, {16, 7, 0xF0}, {32, 0, -1},    {0, 16, -1},    {-1, 0, -1},
      {0, -1, -1},
  };
  for (const Case& c : cases) {
    text_reset();
    // A known colour, 0x23, set first so a rejected call can be seen to leave it unchanged.
    text_color(3, 2);
    int error = error_of([&] { text_color(c.fg, c.bg); });
    text_print("#");
    if (c.attribute < 0) {
      EXPECT_EQ(error, 5) << c.fg << " on " << c.bg;
      EXPECT_EQ(attribute(1, 1), 0x23) << c.fg << " on " << c.bg;  // colour unchanged
    } else {
      EXPECT_EQ(error, 0) << c.fg << " on " << c.bg;
      EXPECT_EQ(attribute(1, 1), c.attribute) << c.fg << " on " << c.bg;
      EXPECT_EQ(text_attribute(c.fg, c.bg), c.attribute);
    }
  }
}

TEST_F(TextScreenTest, ForegroundAloneKeepsTheBackground) {
  text_color(12, 4);
  text_color(27);
  text_print("#");
  // Foreground 27 is 16 + 11, so bit 7 is set and the low nibble is 11, while background 4 from
  // the call before stays: 128 + 0x4B.
  EXPECT_EQ(attribute(1, 1), 128 + 0x4B);
  EXPECT_EQ(error_of([] { text_color(32); }), 5);
}

TEST_F(TextScreenTest, LocateChecksEveryArgumentAndMayLeaveAnyOut) {
  struct Case {
    std::optional<int> row, column, visible;
  };
  // Row must be 1 to 25, column 1 to 80 and visible 0 or 1; {{}, 81, {}} shows that a bad column
  // fails even with the row left out.
  const Case bad[] = {{0, 1, {}},  {26, 1, {}}, {1, 0, {}},  {1, 81, {}},
                      {{}, 81, {}}, {5, 5, 2},  {5, 5, -1}, {{}, {}, 3}};
  // The cursor is made visible first so each rejected call can be seen to leave visibility alone
  // as well as position.
  text_locate(7, 9, 1);
  for (const Case& c : bad) {
    EXPECT_EQ(error_of([&] { text_locate(c.row, c.column, c.visible); }), 5);
    EXPECT_EQ(cursor(), std::make_pair(7, 9));
    EXPECT_TRUE(text_snapshot().cursor_visible);
  }
  // An empty optional keeps that part of the state: here the row stays 7 and only the column
  // changes.
  text_locate({}, 30);
  EXPECT_EQ(cursor(), std::make_pair(7, 30));
  text_locate(25);
  EXPECT_EQ(cursor(), std::make_pair(25, 30));
  text_locate({}, {}, 0);
  EXPECT_EQ(cursor(), std::make_pair(25, 30));
  EXPECT_FALSE(text_snapshot().cursor_visible);
  text_locate(25, 80);
  EXPECT_EQ(cursor(), std::make_pair(25, 80));
}

TEST_F(TextScreenTest, StartsBlankInGreyOnBlackWithTheCursorHidden) {
  text_color(14, 1);
  text_locate(9, 9, 1);
  text_print("dirt");
  text_palette(1, 8);
  // The reset also restores palette entry 1 after text_palette(1, 8), which the check on
  // image.palette[1] below confirms.
  text_reset();
  PageImage image = text_snapshot();
  for (const text_cell& cell : image.cells) {
    ASSERT_EQ(cell.byte, ' ');
    ASSERT_EQ(cell.attribute, 0x07);
  }
  EXPECT_EQ(image.cursor_row, 1);
  EXPECT_EQ(image.cursor_column, 1);
  EXPECT_FALSE(image.cursor_visible);
  EXPECT_EQ(image.palette[1], 1);
  text_print("A");
  EXPECT_EQ(attribute(1, 1), 0x07);
}

TEST_F(TextScreenTest, DefaultPaletteShowsTheSixteenTextColours) {
  PageImage image = text_snapshot();
  for (int i = 0; i < 16; ++i) {
    // Palette entries index the 64-colour table; by default entry i shows the same RGB as text
    // colour i.
    RGB shown = ega_palette64(image.palette[i]);
    RGB wanted = text_palette16[i];
    EXPECT_EQ(shown.r, wanted.r) << "colour " << i;
    EXPECT_EQ(shown.g, wanted.g) << "colour " << i;
    EXPECT_EQ(shown.b, wanted.b) << "colour " << i;
  }
}

TEST_F(TextScreenTest, PaletteRemapsAColourOverTheWholeScreen) {
  // The start-up shades: colour 1 as entry 8, colour 5 as entry 17.
  RGB dark_blue = ega_palette64(8);
  EXPECT_EQ(dark_blue.r, 0);
  EXPECT_EQ(dark_blue.g, 0);
  EXPECT_EQ(dark_blue.b, 85);
  RGB sea = ega_palette64(17);
  EXPECT_EQ(sea.r, 0);
  EXPECT_EQ(sea.g, 85);
  EXPECT_EQ(sea.b, 170);
  RGB white = ega_palette64(63);
  EXPECT_EQ(white.r, 255);

  // The version must rise on a palette change, since a device redraws only when the version moves.
  uint64_t version = text_snapshot().version;
  text_palette(1, 8);
  EXPECT_EQ(text_snapshot().palette[1], 8);
  EXPECT_GT(text_snapshot().version, version);
  // Attribute index must be 0 to 15 and colour 0 to 63; every rejected call leaves entry 1 at 8.
  for (auto [attribute, color] : {std::pair{-1, 0}, {16, 0}, {1, -1}, {1, 64}})
    EXPECT_EQ(error_of([&] { text_palette(attribute, color); }), 5) << attribute << ", " << color;
  EXPECT_EQ(text_snapshot().palette[1], 8);
}

TEST_F(TextScreenTest, PagesAreCopiedBothWaysAndMadeOnDemand) {
  text_color(5, 5);
  text_locate(10, 10);
  text_print("menu");
  // Page 0 is the shown screen; copying to page 19 and back through page 1 shows copies work in
  // both directions and that row_bytes reads page 0 only.
  text_page_copy(0, 19);
  text_cls();
  text_page_copy(19, 1);
  EXPECT_TRUE(row_is_blank(10));
  text_page_copy(1, 0);
  EXPECT_EQ(row_bytes(10, 10, 4), "menu");
  // 0x55 is colour 5 on 5, kept through both copies: attributes travel with the bytes.
  EXPECT_EQ(attribute(10, 10), 0x55);
  // A page never written is blank in grey on black.
  text_page_copy(7, 0);
  EXPECT_TRUE(row_is_blank(10));
  EXPECT_EQ(attribute(10, 10), 0x07);
  // Page numbers run 0 to 63; 64 and -1 raise error 5.
  EXPECT_EQ(error_of([] { text_page_copy(0, 64); }), 5);
  EXPECT_EQ(error_of([] { text_page_copy(-1, 0); }), 5);
}

// A device redraws when the version moves, so it moves exactly when something
// it shows changed: the key wait's clock reprint must not count.
TEST_F(TextScreenTest, VersionMovesOnlyWhenTheShownPageChanges) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool moves;
  };
  // Reprints the same five bytes at row 1, column 17 in grey on black, as a key wait's clock
  // would; done before every case so the first case reprints identical text.
  const Step clock = [] {
    text_color(7, 0);
    text_locate(1, 17);
    text_print("10:00");
  };
  const std::vector<Case> cases = {
      {"the same text reprinted in the same colours", {clock}, false},
      {"the hidden cursor moved", {at(12, 40)}, false},
      {"a colour chosen, nothing printed", {[] { text_color(14, 4); }}, false},
      {"a blank screen cleared in the same colour", {at(1, 17), print("     "), [] { text_cls(); }}, false},
      {"a palette entry set to what it holds", {[] { text_palette(3, 3); }}, false},
      {"a page just copied from page 0 copied back", {[] { text_page_copy(0, 2); text_page_copy(2, 0); }}, false},
      {"an empty item", {print("")}, false},
      {"another byte", {at(1, 17), print("2")}, true},
      {"the same byte in another colour", {[] { text_color(15, 0); }, at(1, 17), print("1")}, true},
      {"the cursor shown", {[] { text_locate({}, {}, 1); }}, true},
      {"the shown cursor moved", {[] { text_locate(5, 5, 1); }, [] { text_locate(5, 6); }}, true},
      {"a scroll of rows that differ", {at(24, 1), line_end}, true},
      {"a palette entry changed", {[] { text_palette(3, 4); }}, true},
  };
  for (const Case& c : cases) {
    // Each case restarts the device from the same start time, so the screen and version begin the
    // same.
    restart_at(HeadlessDevice::default_start);
    clock();
    // All steps but the last are setup; only the last step is measured against the version.
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) c.steps[i]();
    uint64_t before = text_snapshot().version;
    c.steps.back()();
    EXPECT_EQ(text_snapshot().version != before, c.moves) << c.name;
  }
}

TEST_F(TextScreenTest, AFailedStepLeavesTheScreenAlone) {
  {
    StepGroup step;
    text_color(40);  // error 5, answered Yes
    // After the failed call, the rest of the group is skipped: the print and locate below leave
    // row 1 blank and the cursor at {1, 1}.
    ASSERT_TRUE(step_failed());
    text_print("lost");
    text_locate(5, 5);
  }
  EXPECT_TRUE(row_is_blank(1));
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(TextScreenTest, Cp437ShowsControlBytesAsSymbolsAndZeroAnd255AsBlanks) {
  EXPECT_EQ(cp437_glyph_map[0], U' ');
  // Bytes 0 and 255 map to a space, and 32 to 126 map to themselves; the other control bytes map
  // to the symbols checked here.
  EXPECT_EQ(cp437_glyph_map[255], U' ');
  EXPECT_EQ(cp437_glyph_map[1], U'\u263A');
  EXPECT_EQ(cp437_glyph_map[3], U'\u2665');
  EXPECT_EQ(cp437_glyph_map[31], U'\u25BC');
  EXPECT_EQ(cp437_glyph_map[127], U'\u2302');
  for (int b = 32; b < 127; ++b) EXPECT_EQ(cp437_glyph_map[b], static_cast<char32_t>(b));
  // The box characters the screen kit draws.
  EXPECT_EQ(cp437_to_utf8("\xda\xc4\xbf\xb3\xc0\xd9"), "\u250C\u2500\u2510\u2502\u2514\u2518");
  EXPECT_EQ(cp437_to_utf8("Tikkerdoos \x03"), "Tikkerdoos \u2665");
  EXPECT_EQ(cp437_to_utf8("\x82\xe1\xfe"), "\u00E9\u00DF\u25A0");
}

}  // namespace
