// The field editor: every key of its table, the first-key rule, insert mode,
// the beep and what it leaves on the screen.
#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "support/trainer_session.h"

using namespace tk_test;

namespace {

const std::string enter = "\r", esc = "\x1B", backspace = "\x08", tab = "\t";
const std::string up = scan(72), down = scan(80), left = scan(75), right = scan(77),
                  home = scan(71), end_key = scan(79), ins = scan(82), del = scan(83);

class FieldEditor : public HeadlessTest {
 protected:
  void SetUp() override { text_locate(23, 10); }
  // Tones of full_field_beep so far, as (frequency, ticks) pairs.
  std::vector<std::pair<double, double>> tones() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& e : device.events_of(DeviceEvent::Kind::tone))
      out.emplace_back(e.frequency, e.ticks);
    return out;
  }
  uint8_t attr(int col) const { return device.attribute(23, col); }
  std::string cells(int col, int n) const { return row_bytes(23, col, n); }

};

}  // namespace

TEST_F(FieldEditor, KeysGiveTextAndExitKey) {
  struct Case {
    const char* name;
    float max_len;
    std::string initial;
    std::vector<std::string> keys;
    std::string text;
    float exit_key;
    int beeps;
  };
  const Case cases[] = {
      {"Enter first keeps the text", 3, "36", {enter}, "36", 0, 0},
      {"Escape first keeps the text", 3, "36", {esc}, "36", 1, 0},
      {"cursor up first is Escape", 3, "36", {up}, "36", 1, 0},
      {"typed first overwrites the first cell", 3, "36", {"5", enter}, "56", 0, 0},
      {"End after typing empties the rest", 3, "36", {"5", end_key, enter}, "5", 0, 0},
      {"End first empties the field", 3, "36", {end_key, enter}, "", 0, 0},
      {"Delete first removes the first cell", 3, "36", {del, enter}, "6", 0, 0},
      {"Delete in the middle", 5, "ABCD", {right, del, enter}, "ACD", 0, 0},
      {"Delete on the end position", 2, "AB", {right, right, del, enter}, "AB", 0, 0},
      {"Backspace on the first cell", 3, "36", {backspace, enter}, "36", 0, 0},
      {"Backspace in the middle", 5, "ABCD", {right, right, backspace, enter}, "ACD", 0, 0},
      {"cursor left on the first cell", 3, "36", {left, enter}, "36", 0, 0},
      {"cursor left then typing", 5, "ABC", {right, right, left, "X", enter}, "AXC", 0, 0},
      {"End in the middle", 5, "ABCD", {right, right, end_key, enter}, "AB", 0, 0},
      {"cursor right over blanks", 5, "AB", {right, right, right, right, "C", enter}, "AB  C", 0, 0},
      {"typing on the end position beeps", 2, "AB", {right, right, "C", enter}, "AB", 0, 1},
      {"full field beeps at every character", 2, "", {"1", "2", "3", "4", enter}, "12", 0, 2},
      {"cursor down is ignored", 3, "36", {down, enter}, "36", 0, 0},
      {"Home is ignored", 3, "36", {home, enter}, "36", 0, 0},
      {"Tab is ignored", 3, "36", {"7", tab, enter}, "76", 0, 0},
      {"Ctrl+A is ignored", 3, "36", {"\x01", enter}, "36", 0, 0},
      {"F11 is ignored", 3, "36", {scan(133), enter}, "36", 0, 0},
      {"Shift+F1 is ignored", 3, "36", {scan(84), enter}, "36", 0, 0},
      {"F1 ends with its scan code", 3, "36", {key_f1}, "36", 59, 0},
      {"F10 ends with its scan code", 3, "36", {"5", key_f10}, "56", 68, 0},
      {"Alt+1 ends with its scan code", 3, "36", {scan(120)}, "36", 120, 0},
      {"Alt+0 ends with its scan code", 3, "36", {scan(129)}, "36", 129, 0},
      {"Escape after editing keeps the edit", 3, "36", {"5", esc}, "56", 1, 0},
      {"letters upper-cased", 5, "", {"a", "z", "B", enter}, "AZB", 0, 0},
      {"bytes 127 and above as typed", 5, "", {"\x7F", "\xE9", "{", enter}, "\x7F\xE9{", 0, 0},
      {"leading and inner blanks stay", 6, " A", {right, right, " ", "B", enter}, " A B", 0, 0},
      {"trailing blanks dropped", 5, "AB  ", {enter}, "AB", 0, 0},
      {"insert shifts the text right", 5, "ABC", {ins, "X", enter}, "XABC", 0, 0},
      {"insert in the middle", 5, "ABC", {right, ins, "X", "Y", enter}, "AXYBC", 0, 0},
      {"insert into a full field beeps", 3, "ABC", {ins, "X", right, "Y", enter}, "ABC", 0, 2},
      {"insert twice is overwrite", 3, "36", {ins, ins, "5", enter}, "56", 0, 0},
      {"long initial text is cut", 3, "12345", {enter}, "123", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart_at(HeadlessDevice::default_start);
    text_locate(23, 10);
    for (const auto& k : c.keys) ASSERT_TRUE(key_push(k));
    float exit_key = -1;
    std::string text = c.initial;
    edit_field(c.max_len, exit_key, 1, text, 14, 4);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(exit_key, c.exit_key);
    EXPECT_EQ(tones().size(), static_cast<size_t>(2 * c.beeps));
    EXPECT_EQ(key_waiting(), 0);
  }
}

TEST_F(FieldEditor, LowerCaseStaysWithoutUpperFlag) {
  key_push("a");
  key_push(enter);
  float exit_key = -1;
  std::string text;
  edit_field(3, exit_key, 0, text, 14, 4);
  EXPECT_EQ(text, "a");
}

TEST_F(FieldEditor, BeepIsTwoShortTones) {
  full_field_beep();
  EXPECT_EQ(tones(), (std::vector<std::pair<double, double>>{{600, 1}, {1000, 2}}));
}

TEST_F(FieldEditor, FirstDrawShowsTextDotsAndEndMarkInFieldColours) {
  device.schedule(1, [&] {
    EXPECT_EQ(cells(10, 4), "36\xFA\x11");
    EXPECT_EQ(attr(10), 0xCF);  // cursor: blinking white on red
    EXPECT_EQ(attr(11), 0x4E);
    EXPECT_EQ(attr(12), 0x4E);
    EXPECT_EQ(attr(13), 0x4E);
    key_push(enter);
  });
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
}

TEST_F(FieldEditor, RedrawShowsDotsAndEndMarkInWhite) {
  device.schedule(1, [&] { key_push("5"); });
  device.schedule(10, [&] {
    EXPECT_EQ(cells(10, 4), "56\xFA\x11");
    EXPECT_EQ(attr(10), 0x4E);
    EXPECT_EQ(attr(11), 0xCF);
    EXPECT_EQ(attr(12), 0x4F);
    EXPECT_EQ(attr(13), 0x4F);
    EXPECT_EQ(row_bytes(1, 17, 5), "10:00");  // the clock runs while it waits
    EXPECT_EQ(attribute(1, 17), 0x07);
    key_push(ins);
  });
  device.schedule(20, [&] {
    EXPECT_EQ(cells(11, 1), "6");
    EXPECT_EQ(attr(11), 0xF1);  // insert cursor: blinking blue on grey
    key_push(end_key);
  });
  device.schedule(30, [&] {
    EXPECT_EQ(cells(10, 4), "5\x16\xFA\x11");  // a blank under the cursor
    EXPECT_EQ(attr(11), 0xF1);
    key_push(right);
  });
  device.schedule(40, [&] {
    EXPECT_EQ(cells(10, 4), "5 \x16\x11");
    EXPECT_EQ(attr(11), 0x4E);  // a blank left of the cursor
    EXPECT_EQ(attr(12), 0xF1);
    EXPECT_EQ(attr(13), 0x4F);
    key_push(right);
  });
  device.schedule(50, [&] {
    EXPECT_EQ(cells(10, 4), "5  \x11");  // the end position shows the end mark
    EXPECT_EQ(attr(13), 0xF1);
    key_push(enter);
  });
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
  EXPECT_EQ(text, "5");
}

TEST_F(FieldEditor, EmptyFieldShowsTheBarCursor) {
  device.schedule(1, [&] {
    EXPECT_EQ(cells(10, 4), "\x16\xFA\xFA\x11");
    EXPECT_EQ(attr(10), 0xCF);
    key_push(esc);
  });
  float exit_key = -1;
  std::string text;
  edit_field(3, exit_key, 1, text, 14, 4);
  EXPECT_EQ(exit_key, 1);
}

TEST_F(FieldEditor, FinishLeavesTheResultWhiteOnRed) {
  text_locate(23, 1);
  text_print(std::string(80, '#'));
  text_locate(23, 10);
  key_push("5");
  key_push(enter);
  float exit_key = -1;
  std::string text = "36";
  edit_field(3, exit_key, 1, text, 14, 4);
  EXPECT_EQ(cells(9, 6), "#56  #");
  for (int col = 10; col <= 13; ++col) EXPECT_EQ(attr(col), 0x4F) << "column " << col;
  EXPECT_EQ(text_cursor_row(), 23);
  EXPECT_EQ(text_cursor_column(), 14);
  text_print("x");
  EXPECT_EQ(attr(14), 0x4F);
}

TEST_F(FieldEditor, LongInitialTextShowsOnlyTheField) {
  const std::string initial(100, 'k');
  device.schedule(1, [&] {
    EXPECT_EQ(cells(10, 71), std::string(70, 'k') + "\x11");
    key_push(enter);
  });
  float exit_key = -1;
  std::string text = initial;
  edit_field(70, exit_key, 1, text, 14, 4);
  EXPECT_EQ(text, std::string(70, 'k'));
}
