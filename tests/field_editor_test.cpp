// The field editor: every key of its table, the first-key rule, insert mode,
// the beep and what it leaves on the screen.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace {

// Puts the text cursor at row 23, column 10, where every test's field starts, with helpers that
// read that row's attributes and cell bytes.
class FieldEditor : public DeviceTest {
 protected:
  void SetUp() override { text_locate(23, 10); }
  uint8_t attr(int col) const { return device.attribute(23, col); }
  std::string cells(int col, int n) const { return row_bytes(23, col, n); }

};

}  // namespace

// Each row's keys are queued before edit_field runs. The row names the text and exit key expected
// back and the number of beeps, each beep counting two tones.
TEST_F(FieldEditor, KeysGiveTextAndExitKey) {
  struct Case {
    const char* name;
    float max_len;
    std::string initial;
    const char* keys;
    std::string text;
    float exit_key;
    int beeps;
  };
  const Case cases[] = {
      {"Enter first keeps the text", 3, "36", "Enter", "36", 0, 0},
      {"Escape first keeps the text", 3, "36", "Esc", "36", 1, 0},
      {"cursor up first is Escape", 3, "36", "Up", "36", 1, 0},
      {"typed first overwrites the first cell", 3, "36", "5 Enter", "56", 0, 0},
      {"End after typing empties the rest", 3, "36", "5 End Enter", "5", 0, 0},
      {"End first empties the field", 3, "36", "End Enter", "", 0, 0},
      {"Delete first removes the first cell", 3, "36", "Del Enter", "6", 0, 0},
      {"Delete in the middle", 5, "ABCD", "Right Del Enter", "ACD", 0, 0},
      {"Delete on the end position", 2, "AB", "Right Right Del Enter", "AB", 0, 0},
      {"Backspace on the first cell", 3, "36", "Backspace Enter", "36", 0, 0},
      {"Backspace in the middle", 5, "ABCD", "Right Right Backspace Enter", "ACD", 0, 0},
      {"cursor left on the first cell", 3, "36", "Left Enter", "36", 0, 0},
      {"cursor left then typing", 5, "ABC", "Right Right Left X Enter", "AXC", 0, 0},
      {"End in the middle", 5, "ABCD", "Right Right End Enter", "AB", 0, 0},
      {"cursor right over blanks", 5, "AB", "Right Right Right Right C Enter", "AB  C", 0, 0},
      {"typing on the end position beeps", 2, "AB", "Right Right C Enter", "AB", 0, 1},
      {"full field beeps at every character", 2, "", "1 2 3 4 Enter", "12", 0, 2},
      {"cursor down is ignored", 3, "36", "Down Enter", "36", 0, 0},
      {"Home is ignored", 3, "36", "Home Enter", "36", 0, 0},
      {"Tab is ignored", 3, "36", "7 Tab Enter", "76", 0, 0},
      {"Ctrl+A is ignored", 3, "36", "Ctrl+A Enter", "36", 0, 0},
      {"F11 is ignored", 3, "36", "F11 Enter", "36", 0, 0},
      {"Shift+F1 is ignored", 3, "36", "Shift+F1 Enter", "36", 0, 0},
      {"F1 ends with its scan code", 3, "36", "F1", "36", 59, 0},
      {"F10 ends with its scan code", 3, "36", "5 F10", "56", 68, 0},
      {"Alt+1 ends with its scan code", 3, "36", "Alt+1", "36", 120, 0},
      {"Alt+0 ends with its scan code", 3, "36", "Alt+0", "36", 129, 0},
      {"Escape after editing keeps the edit", 3, "36", "5 Esc", "56", 1, 0},
      {"letters upper-cased", 5, "", "a z B Enter", "AZB", 0, 0},
      // Θ is byte 0xE9 in code page 437.
      {"bytes 127 and above as typed", 5, "", "\x7F \u0398 { Enter", "\x7F\xE9{", 0, 0},
      {"leading and inner blanks stay", 6, " A", "Right Right Space B Enter", " A B", 0, 0},
      {"trailing blanks dropped", 5, "AB  ", "Enter", "AB", 0, 0},
      {"insert shifts the text right", 5, "ABC", "Ins X Enter", "XABC", 0, 0},
      {"insert in the middle", 5, "ABC", "Right Ins X Y Enter", "AXYBC", 0, 0},
      {"insert into a full field beeps", 3, "ABC", "Ins X Right Y Enter", "ABC", 0, 2},
      {"insert twice is overwrite", 3, "36", "Ins Ins 5 Enter", "56", 0, 0},
      {"long initial text is cut", 3, "12345", "Enter", "123", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The restart gives each row a fresh device, so tones() and key_waiting() reflect only this
    // row.
    restart_at(HeadlessDevice::default_start);
    text_locate(23, 10);
    // ASSERT stops the row at once if the key sequence is not accepted.
    ASSERT_TRUE(press(c.keys));
    // -1 is not an expected exit key, so an editor that never sets it fails the check.
    float exit_key = -1;
    std::string text = c.initial;
    // max_len bounds the text, so 3 cuts "12345" to "123". The 1 turns on upper-casing, as the
    // test passing 0 shows.
    edit_field(c.max_len, exit_key, 1, text, 14, 4);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(exit_key, c.exit_key);
    // Two tones per beep, so 2 beeps give 4 tone entries.
    EXPECT_EQ(tones().size(), static_cast<size_t>(2 * c.beeps));
    // The editor must leave no pressed key unread.
    EXPECT_EQ(key_waiting(), 0);
  }
}

// With the flag 0, typed letters keep their case.
TEST_F(FieldEditor, LowerCaseStaysWithoutUpperFlag) {
  press("a Enter");
  float exit_key = -1;
  std::string text;
  edit_field(3, exit_key, 0, text, 14, 4);
  EXPECT_EQ(text, "a");
}

// Tones are recorded as pairs in play order, and both pairs are compared exactly.
TEST_F(FieldEditor, BeepIsTwoShortTones) {
  full_field_beep();
  EXPECT_EQ(tones(), (std::vector<std::pair<double, double>>{{600, 1}, {1000, 2}}));
}

// The callback runs at device time 1 while edit_field waits for a key; pressing Enter from inside
// it lets edit_field return.
TEST_F(FieldEditor, FirstDrawShowsTextDotsAndEndMarkInFieldColours) {
  device.schedule(1, [&] {
    // "36", a dot for the empty third cell, then the end mark in the cell past max_len 3.
    EXPECT_EQ(cells(10, 4), "36\xFA\x11");
    EXPECT_EQ(attr(10), 0xCF);  // cursor: blinking white on red
    EXPECT_EQ(attr(11), 0x4E);
    EXPECT_EQ(attr(12), 0x4E);
    EXPECT_EQ(attr(13), 0x4E);
    press("Enter");
  });
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
}

// Timed callbacks walk through one edit. After a key the field is redrawn and the dots and end
// mark change attribute. Ins, End and Right each change what the cursor cell shows.
TEST_F(FieldEditor, RedrawShowsDotsAndEndMarkInWhite) {
  device.schedule(1, [&] { press("5"); });
  device.schedule(10, [&] {
    EXPECT_EQ(cells(10, 4), "56\xFA\x11");
    EXPECT_EQ(attr(10), 0x4E);
    EXPECT_EQ(attr(11), 0xCF);
    EXPECT_EQ(attr(12), 0x4F);
    EXPECT_EQ(attr(13), 0x4F);
    EXPECT_EQ(row_bytes(1, 17, 5), "10:00");  // the clock runs while it waits
    EXPECT_EQ(attribute(1, 17), 0x07);
    press("Ins");
  });
  device.schedule(20, [&] {
    // After Ins the cursor cell keeps its byte but takes the insert attribute.
    EXPECT_EQ(cells(11, 1), "6");
    EXPECT_EQ(attr(11), 0xF1);  // insert cursor: blinking blue on grey
    press("End");
  });
  device.schedule(30, [&] {
    EXPECT_EQ(cells(10, 4), "5\x16\xFA\x11");  // a blank under the cursor
    EXPECT_EQ(attr(11), 0xF1);
    press("Right");
  });
  device.schedule(40, [&] {
    // The cell the cursor left now shows a blank, not a dot; the bar cursor has moved to column
    // 12.
    EXPECT_EQ(cells(10, 4), "5 \x16\x11");
    EXPECT_EQ(attr(11), 0x4E);  // a blank left of the cursor
    EXPECT_EQ(attr(12), 0xF1);
    EXPECT_EQ(attr(13), 0x4F);
    press("Right");
  });
  device.schedule(50, [&] {
    EXPECT_EQ(cells(10, 4), "5  \x11");  // the end position shows the end mark
    EXPECT_EQ(attr(13), 0xF1);
    press("Enter");
  });
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
  // Only blanks follow "5", and trailing blanks are dropped.
  EXPECT_EQ(text, "5");
}

// With no text, the first cell shows the bar cursor and the rest show dots; Esc gives exit key 1.
TEST_F(FieldEditor, EmptyFieldShowsTheBarCursor) {
  device.schedule(1, [&] {
    EXPECT_EQ(cells(10, 4), "\x16\xFA\xFA\x11");
    EXPECT_EQ(attr(10), 0xCF);
    press("Esc");
  });
  float exit_key = -1;
  std::string text;
  edit_field(3, exit_key, 1, text, 14, 4);
  EXPECT_EQ(exit_key, 1);
}

// Row 23 is filled with '#' first, so the cells just outside the field show what edit_field leaves
// untouched.
TEST_F(FieldEditor, FinishLeavesTheResultWhiteOnRed) {
  text_locate(23, 1);
  text_print(std::string(80, '#'));
  text_locate(23, 10);
  press("5 Enter");
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
  // Columns 9 and 14 keep '#'; at the finish the dot and end mark turn into blanks.
  EXPECT_EQ(cells(9, 6), "#56  #");
  for (int col = 10; col <= 13; ++col) EXPECT_EQ(attr(col), 0x4F) << "column " << col;
  // The cursor ends at column 14, one past the four field cells 10..13.
  EXPECT_EQ(text_cursor_row(), 23);
  EXPECT_EQ(text_cursor_column(), 14);
  // The field's attribute stays in effect, so text printed afterwards uses it too.
  text_print("x");
  EXPECT_EQ(attr(14), 0x4F);
}

// A 100-byte text in a 70-cell field: only 70 bytes are drawn, the end mark sits right after them,
// and the text comes back cut to 70.
TEST_F(FieldEditor, LongInitialTextShowsOnlyTheField) {
  const std::string initial(100, 'k');
  device.schedule(1, [&] {
    EXPECT_EQ(cells(10, 71), std::string(70, 'k') + "\x11");
    press("Enter");
  });
  float exit_key = -1;
  std::string text = initial;
  edit_field(70, exit_key, 1, text, 14, 4);
  EXPECT_EQ(text, std::string(70, 'k'));
}
