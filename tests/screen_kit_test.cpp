// The screen furniture and the key wait, on the headless device.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace {

class ScreenKit : public DeviceTest {
 protected:
  // Reads the colour byte of one cell, with rows and columns counted from 1. The background sits
  // in the high nibble and the foreground in the low one, so 7 on 0 reads 0x07 and 4 on 4 reads
  // 0x44.
  uint8_t attr(int row, int col) const { return device.attribute(row, col); }
  // Fills a row with a marker so that what a routine leaves alone shows.
  void mark_row(int row) {
    // Colour 15 on 6 gives attribute 0x6F, unlike the 0x07 the routines use here, so both
    // untouched bytes and untouched colours stand out.
    text_color(15, 6);
    text_locate(row, 1);
    text_print(std::string(80, '#'));
  }
};

}  // namespace

// Each case starts a device at 10:00 on the given date and expects a two-letter weekday, a blank
// and the date as DD.MM.YYYY. The dates include leap days, the turns of February in 1900 and 2100,
// 1582 and 9999.
TEST(MakeDateLine, WeekdayAndDateFromTheClock) {
  struct Case {
    LocalTime start;
    const char* line;
  };
  const Case cases[] = {
      {{2024, 2, 1, 10, 0, 0}, "Do 01.02.2024"},  {{2024, 1, 1, 10, 0, 0}, "Ma 01.01.2024"},
      {{2023, 12, 31, 10, 0, 0}, "Zo 31.12.2023"}, {{2000, 2, 29, 10, 0, 0}, "Di 29.02.2000"},
      {{1970, 1, 1, 10, 0, 0}, "Do 01.01.1970"},  {{1979, 12, 31, 10, 0, 0}, "Ma 31.12.1979"},
      {{1980, 1, 1, 10, 0, 0}, "Di 01.01.1980"},  {{2023, 2, 28, 10, 0, 0}, "Di 28.02.2023"},
      {{2024, 3, 1, 10, 0, 0}, "Vr 01.03.2024"},  {{1999, 12, 31, 10, 0, 0}, "Vr 31.12.1999"},
      {{1900, 3, 1, 10, 0, 0}, "Do 01.03.1900"},  {{2100, 2, 28, 10, 0, 0}, "Zo 28.02.2100"},
      {{1582, 10, 15, 10, 0, 0}, "Vr 15.10.1582"}, {{9999, 12, 31, 10, 0, 0}, "Vr 31.12.9999"},
      {{2024, 7, 6, 10, 0, 0}, "Za 06.07.2024"},  {{2024, 11, 13, 10, 0, 0}, "Wo 13.11.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The clock start is fixed when the device is built, so every case needs its own device,
    // attached before make_date_line reads the time.
    HeadlessDevice device(c.start);
    platform_attach(&device);
    // Starting from "old" shows that the routine replaces the whole string rather than appending
    // to it.
    std::string line = "old";
    make_date_line(line);
    EXPECT_EQ(line, c.line);
  }
}

// The expected columns follow 40 minus (length − 2) / 2 rounded half to even. Length 23 gives
// 10.5, rounded to 10, so column 30; length 33 gives 15.5, rounded to 16, so column 24; length 80
// gives column 1.
TEST_F(ScreenKit, PrintCenteredColumns) {
  struct Case {
    int length, column;
  };
  const Case cases[] = {{1, 40},  {2, 40},  {3, 40},  {4, 39},  {5, 38},  {6, 38},
                        {7, 38},  {8, 37},  {9, 36},  {10, 36}, {11, 36}, {12, 35},
                        {13, 34}, {23, 30}, {33, 24}, {80, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The row is marked again on each pass, so the '#' bytes around the text prove that only the
    // text's own cells changed.
    mark_row(23);
    text_color(7, 0);
    print_centered(23, std::string(c.length, 'x'));
    std::string expected(80, '#');
    expected.replace(c.column - 1, c.length, std::string(c.length, 'x'));
    EXPECT_EQ(device.screen_row_bytes(23), expected);
    EXPECT_EQ(attr(23, c.column), 0x07);
  }
  // Errors show up as box events, as the too-long case shows; none came for any length up to 80.
  EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
}

// With no text nothing is written, yet the cursor moves to where text would begin: length 0 in the
// rule above gives 40 minus −1, column 41.
TEST_F(ScreenKit, PrintCenteredEmptyTextOnlyPlacesTheCursor) {
  mark_row(23);
  print_centered(23, "");
  EXPECT_EQ(device.screen_row_bytes(23), std::string(80, '#'));
  EXPECT_EQ(text_cursor_row(), 23);
  EXPECT_EQ(text_cursor_column(), 41);
}

// One byte over the row's width raises one error box and writes nothing, not even the part that
// would fit.
TEST_F(ScreenKit, PrintCenteredTooLongIsAnError) {
  mark_row(23);
  print_centered(23, std::string(81, 'x'));
  ASSERT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box)[0].lines.at(0), "Unhandled Error #5");
  EXPECT_EQ(device.screen_row_bytes(23), std::string(80, '#'));
}

// Each case paints rows 1 to 24 with '.', draws one box and compares a window one cell wider than
// the box on every side, so any byte drawn outside the box shows.
TEST_F(ScreenKit, DrawBoxShapes) {
  struct Case {
    const char* name;
    int16_t top, left, bottom, right;
    // Rows from `first_row`, columns from `first_col`; '.' is untouched.
    int first_row, first_col;
    std::vector<std::string> rows;
  };
  // The one-row case spans columns 19 to 63, which is 45 cells: a corner at each end and 43 edge
  // bytes between them.
  const std::string h43(43, '\xC4');
  // Width 1 (left 10, right 10) still fills columns 10 and 11. With bottom 8 above top 10, the
  // bottom-line bytes land on row 8 and the top-line bytes on row 10, leaving row 9 as it was.
  const Case cases[] = {
      {"ordinary", 4, 3, 7, 8, 3, 2,
       {"........", ".\xDA\xC4\xC4\xC4\xC4\xBF.", ".\xB3    \xB3.", ".\xB3    \xB3.",
        ".\xC0\xC4\xC4\xC4\xC4\xD9.", "........"}},
      {"width 1 is two columns wide", 5, 10, 7, 10, 4, 9,
       {"....", ".\xDA\xBF.", ".\xB3\xB3.", ".\xC0\xD9.", "...."}},
      {"one row keeps the bottom line", 3, 19, 3, 63, 2, 18,
       {std::string(47, '.'), "." + ("\xC0" + h43 + "\xD9") + ".", std::string(47, '.')}},
      {"two rows have no sides", 10, 5, 11, 8, 9, 4,
       {"......", ".\xDA\xC4\xC4\xBF.", ".\xC0\xC4\xC4\xD9.", "......"}},
      {"bottom above top", 10, 5, 8, 8, 7, 4,
       {"......", ".\xC0\xC4\xC4\xD9.", "......", ".\xDA\xC4\xC4\xBF.", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform_attach(&device);
    text_color(7, 0);
    text_cls();
    for (int r = 1; r <= 24; ++r) {
      text_locate(r, 1);
      text_print(std::string(80, '.'));
    }
    draw_box(c.top, c.left, c.bottom, c.right);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(row_bytes(c.first_row + static_cast<int>(i), c.first_col,
                          static_cast<int>(c.rows[i].size())),
                c.rows[i])
          << "row " << c.first_row + i;
  }
}

// The loop checks the box at rows 20 to 22 and columns 37 to 48 plus a one-cell ring around it.
// That ring includes row 22 column 49, where the cursor is left; it reads 0x07 until the 'x' is
// printed there in the kept 0x44.
TEST_F(ScreenKit, DrawBoxLeavesCursorAfterTheCornerAndKeepsTheColour) {
  text_color(4, 4);
  draw_box(20, 37, 22, 48);
  EXPECT_EQ(text_cursor_row(), 22);
  EXPECT_EQ(text_cursor_column(), 49);
  // Foreground equal to background: a solid block of 3 rows by 12 columns.
  for (int r = 19; r <= 23; ++r)
    for (int col = 36; col <= 49; ++col) {
      bool inside = r >= 20 && r <= 22 && col >= 37 && col <= 48;
      EXPECT_EQ(attr(r, col), inside ? 0x44 : 0x07) << r << "," << col;
    }
  text_print("x");
  EXPECT_EQ(attr(22, 49), 0x44);
}

// Top row 0 lies off the screen: that piece raises one error box, yet rows 1 to 3 still get their
// sides and bottom line.
TEST_F(ScreenKit, DrawBoxOffTheScreenFailsOnlyThatPiece) {
  draw_box(0, 1, 3, 4);
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
  EXPECT_EQ(row_bytes(1, 1, 4), "\xB3  \xB3");
  EXPECT_EQ(row_bytes(2, 1, 4), "\xB3  \xB3");
  EXPECT_EQ(row_bytes(3, 1, 4), "\xC0\xC4\xC4\xD9");
}

// The frame's first cells sit at row 2 column 1 and its last at row 24 column 80. Rows 1 and 25
// keep their '#' marks and 0x6F.
TEST_F(ScreenKit, PaintWorkAreaCoversRows2To24Only) {
  mark_row(1);
  mark_row(25);
  paint_work_area(5, 5);
  EXPECT_EQ(device.screen_row_bytes(1), std::string(80, '#'));
  EXPECT_EQ(device.screen_row_bytes(25), std::string(80, '#'));
  for (int r = 2; r <= 24; ++r)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(attr(r, col), 0x55) << r << "," << col;
  EXPECT_EQ(row_bytes(2, 1, 2), "\xDA\xC4");
  EXPECT_EQ(row_bytes(24, 79, 2), "\xC4\xD9");
  EXPECT_EQ(attr(1, 1), 0x6F);
}

// Row 21 keeps its side bytes at columns 1 and 80 and colour 0x55, with blanks between. Rows 22 to
// 24 become blank in 0x4C, light red 12 on red 4.
TEST_F(ScreenKit, ClearInputBandLeavesLightRedOnRed) {
  paint_work_area(5, 5);
  clear_input_band();
  for (int r = 21; r <= 24; ++r) {
    EXPECT_EQ(device.screen_row_bytes(r), r == 21 ? "\xB3" + std::string(78, ' ') + "\xB3"
                                                  : std::string(80, ' '));
    EXPECT_EQ(attr(r, 40), r == 21 ? 0x55 : 0x4C);
  }
  text_locate(23, 5);
  text_print("a");
  // text_color with one argument changes only the foreground, so background 4 stays and 14 gives
  // 0x4E.
  text_color(14);
  text_print("b");
  EXPECT_EQ(attr(23, 5), 0x4C);
  EXPECT_EQ(attr(23, 6), 0x4E);
}

// The whole of row 25, '#' marks included, becomes blank in 0x03 around the text. A '[' is hidden
// and starts yellow 0x0E, and a ']' is hidden and ends it. A '[' right after a ']' is printed as
// text, so "[A][B]" shows "A[B" with only A in yellow.
TEST_F(ScreenKit, StatusLineHidesBracketsAndMarksKeyNames) {
  struct Case {
    const char* text;
    int column;
    std::string shown;
    std::string yellow;  // 'y' where the shown text is yellow
  };
  // The start column is the centring column for the raw length less two for each '['.
  // "Berichtgever  [ESC]Stop" counts 23 − 2 = 21 and starts at 30; "[[x]" counts 4 − 4 = 0 and
  // starts at 41, though two characters are shown.
  const Case cases[] = {
      {"Berichtgever  [ESC]Stop", 30, "Berichtgever  ESCStop", "              yyy    "},
      {"Geen data aanwezig. [ESC]Menu", 28, "Geen data aanwezig. ESCMenu",
       "                    yyy    "},
      {"Toets [F1] voor om eigen letters in te toetsen.", 18,
       "Toets F1 voor om eigen letters in te toetsen.",
       "      yy                                     "},
      {"Foutmelding. Printer niet gereed / op on line? Elke toets verder.", 8,
       "Foutmelding. Printer niet gereed / op on line? Elke toets verder.",
       std::string(65, ' ')},
      // The totals of 36 groups in 93 seconds: 64 characters from column 9.
      {"Totaal 36 groepen.( 93 sec.).  [P]rinten.  Elke andere toets menu.", 9,
       "Totaal 36 groepen.( 93 sec.).  Printen.  Elke andere toets menu.",
       std::string(31, ' ') + "y"},
      {"[A][B]", 40, "A[B", "y  "},
      {"[[x]", 41, "[x", "yy"},
      {"[]", 41, "", ""},
      {"abc[", 40, "abc", "   "},
      {"", 41, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    mark_row(25);
    show_status_line(c.text);
    std::string expected(80, ' ');
    expected.replace(c.column - 1, c.shown.size(), c.shown);
    EXPECT_EQ(device.screen_row_bytes(25), expected);
    for (int col = 1; col <= 80; ++col) {
      int i = col - c.column;
      bool yellow = i >= 0 && i < static_cast<int>(c.yellow.size()) && c.yellow[i] == 'y';
      EXPECT_EQ(attr(25, col), yellow ? 0x0E : 0x03) << "column " << col;
    }
    EXPECT_EQ(text_cursor_row(), 25);
    EXPECT_EQ(text_cursor_column(), c.column + static_cast<int>(c.shown.size()));
  }
}

// A trailing '[' leaves the colour at 0x0E for the next print, here at column 43 just after "abc".
// A closed pair ends in 0x03.
TEST_F(ScreenKit, StatusLineEndingInABracketLeavesYellow) {
  show_status_line("abc[");
  text_print("x");
  EXPECT_EQ(attr(25, 43), 0x0E);
  show_status_line("[A]b");
  text_print("x");
  EXPECT_EQ(attr(25, 42), 0x03);
}

TEST_F(ScreenKit, WaitKeyDropsWaitingKeysAndUpperCases) {
  // Scan codes from 97 to 122 are upper-cased like the letters a to z.
  struct Case {
    const char* name;
    std::string key, result;
  };
  const Case cases[] = {
      {"i", "i", "I"},
      {"I", "I", "I"},
      {"digit", "7", "7"},
      {"byte above 127", "\xE9", "\xE9"},
      {"F1", key_by_name("F1"), key_by_name("F1")},
      {"cursor right", key_by_name("Right"), key_by_name("Right")},
      {"Ctrl+F7 as F10", key_by_name("Ctrl+F7"), key_by_name("F10")},
      {"Ctrl+F4 as F7", key_by_name("Ctrl+F4"), key_by_name("F7")},
      {"Alt+F1 as cursor up", key_by_name("Alt+F1"), key_by_name("Up")},
      {"Alt+F6 as cursor right", key_by_name("Alt+F6"), key_by_name("Right")},
      {"Ctrl+Left as Delete", key_by_name("Ctrl+Left"), key_by_name("Del")},
      {"Alt+3", key_by_name("Alt+3"), scan_key(90)},
      {"Alt+4", key_by_name("Alt+4"), key_by_name("Alt+4")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart_at(HeadlessDevice::default_start);
    // "x" and F10 are already waiting when wait_key starts, and the result shows they are dropped.
    // Of the two keys pressed later, only the first is returned and "q" stays waiting.
    press("x F10");
    device.press_at(5, std::vector<std::string>{c.key, "q"});
    std::string pressed = "old";
    wait_key(pressed);
    EXPECT_EQ(pressed, c.result);
    EXPECT_EQ(key_waiting(), 1);  // the key after it stays
  }
}

// While waiting for the key pressed at 3, wait_key writes the clock at row 1 column 17 in 0x07.
// Afterwards the cursor is back at row 10 column 20 but hidden, and the colour is 7 on 0, not the
// 14 on 1 set before.
TEST_F(ScreenKit, WaitKeyShowsTheClockAndRestoresCursorHiddenIn7On0) {
  text_color(14, 1);
  text_locate(10, 20, 1);
  device.press_at(3, "a");
  std::string pressed;
  wait_key(pressed);
  EXPECT_EQ(row_bytes(1, 17, 5), "10:00");
  EXPECT_EQ(attr(1, 17), 0x07);
  EXPECT_EQ(text_cursor_row(), 10);
  EXPECT_EQ(text_cursor_column(), 20);
  EXPECT_FALSE(text_snapshot().cursor_visible);
  text_print("x");
  EXPECT_EQ(attr(10, 20), 0x07);
}
