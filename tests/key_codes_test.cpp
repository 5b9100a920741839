// The key table: names as the simulator and the tests give them, and the
// keys of the buffer they stand for.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"

TEST(KeyCodes, NamesGiveTheBytesOfTheKeyBuffer) {
  struct Case {
    const char* name;
    std::string key;
  };
  // Names match without regard to case, as enter and alt+m show, and Ctrl with a letter gives the
  // same control byte for either case. An empty key marks a name with no buffer key: unknown
  // names, combinations the table lacks such as Ctrl+5 and Shift+1, and the two Alt keys the
  // window takes.
  const Case cases[] = {
      {"a", "a"},
      {"Z", "Z"},
      {"5", "5"},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Backspace", "\b"},
      {"Tab", "\t"},
      {"Space", " "},
      {"F1", scan_key(59)},
      {"F10", scan_key(68)},
      {"F11", scan_key(133)},
      {"F12", scan_key(134)},
      {"Shift+F1", scan_key(84)},
      {"Shift+F12", scan_key(136)},
      {"Ctrl+F4", scan_key(97)},
      {"Ctrl+F7", scan_key(100)},
      {"Alt+F6", scan_key(109)},
      {"Alt+F10", scan_key(113)},
      {"Ctrl+A", "\x01"},
      {"Ctrl+z", "\x1a"},
      {"Shift+a", "A"},
      {"Ctrl+Enter", "\n"},
      {"Shift+Tab", scan_key(15)},
      {"Alt+Backspace", scan_key(14)},
      {"Alt+1", scan_key(120)},
      {"Alt+0", scan_key(129)},
      {"Alt+-", scan_key(130)},
      {"Alt+Q", scan_key(16)},
      {"alt+m", scan_key(50)},
      {"Up", scan_key(72)},
      {"Down", scan_key(80)},
      {"Left", scan_key(75)},
      {"Right", scan_key(77)},
      {"Ctrl+Left", scan_key(115)},
      {"Alt+End", scan_key(159)},
      {"Home", scan_key(71)},
      {"End", scan_key(79)},
      {"PgUp", scan_key(73)},
      {"PgDn", scan_key(81)},
      {"Ins", scan_key(82)},
      {"Del", scan_key(83)},
      {"enter", "\r"},
      {"+", "+"},
      {"\xC3\xA9", "\x82"},  // é is byte 130 in code page 437
      {"Foo", ""},
      {"Ctrl+5", ""},
      {"Shift+1", ""},
      {"Alt+Enter", ""},  // full screen, never reaches the buffer
      {"Alt+F4", ""},     // ends the program, never reaches the buffer
  };
  // The message names the key, so a failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(key_by_name(c.name), c.key) << "key " << c.name;
}

TEST(KeyCodes, FunctionKeysCountOnInTheirBlocks) {
  // Function keys count on from the first code of their block. F10 is the tenth, so
  // scan_function(10) is 68, nine past the F1 code 59 in the table above. In the same way, the
  // Shift+F1 code 84 gives 84 + 9 = 93.
  EXPECT_EQ(scan_function(1), scan_f1);
  EXPECT_EQ(scan_function(10), 68);
  EXPECT_EQ(scan_function(10, scan_shift_f1), 93);
  // Ctrl+F4 at 97 puts Ctrl+F1 at 94, so Ctrl+F10 is 103. Alt+F6 at 109 puts Alt+F10 at 113.
  EXPECT_EQ(scan_function(10, scan_ctrl_f1), 103);
  EXPECT_EQ(scan_function(10, scan_alt_f1), 113);
  // Alt letters ignore case, and a non-letter gives 0.
  EXPECT_EQ(scan_alt_letter('a'), 30);
  EXPECT_EQ(scan_alt_letter('Z'), 44);
  EXPECT_EQ(scan_alt_letter('1'), 0);
}
