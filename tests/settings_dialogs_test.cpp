// The speed, tone and gap dialogs (F6, F7, F8) through the whole trainer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "tests/support/scenario.h"

namespace {

class SettingsDialogs : public Scenario {
 protected:
  // Expected menu status text at row 1 from column 52, carrying the gap level, the speed and the
  // tone. status_row reads back as many bytes as that text has.
  static std::string status_text(int level, int wpm, int tone) {
    return "Space:" + num_item(level) + " WPM:" + num_item(wpm) + "Toon: " + std::to_string(tone) +
           " ";
  }
  std::string status_row(size_t length) const {
    return row_bytes(1, 52, static_cast<int>(length));
  }
};

// One dialog's expected look: the number after F, the hint on row 25 and its column, the prompt at
// row 21 from column 38 and the column where the entry field starts.
struct DialogLook {
  int key;
  const char* hint;
  int hint_column;
  const char* prompt;
  int field_column;
};

TEST_F(SettingsDialogs, OpenDialogScreen) {
  const DialogLook looks[] = {
      {6, "9 ... 35", 37, " WPM: ", 44},
      {7, "10 ... 70 ", 36, " Toon: ", 45},
      {8, "1 ... 10", 37, "SPACE: ", 45},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.prompt);
    new_run();
    keys("F" + std::to_string(look.key));
    step("dialog open", [&] {
      std::string hint_row(80, ' ');
      const std::string hint = look.hint;
      hint_row.replace(static_cast<size_t>(look.hint_column - 1), hint.size(), hint);
      // Row 25 holds only the hint. "9 ... 35" has 8 characters and starts at 37; "10 ... 70 " has
      // 10 with its trailing blank and starts at 36.
      EXPECT_EQ(row_bytes(25), hint_row);
      EXPECT_EQ(attribute(25, look.hint_column), text_attribute(3, 0));
      // A solid red block over rows 20 to 22, columns 37 to 48.
      for (int r = 20; r <= 22; ++r) {
        for (int col = 37; col <= 48; ++col) {
          if (r == 21 && col >= 38) continue;  // the prompt and the field
          EXPECT_EQ(attribute(r, col), text_attribute(4, 4)) << r << " " << col;
        }
      }
      // Columns 36 and 49 of row 21, just outside the red block, read 1 on 1.
      EXPECT_EQ(attribute(21, 36), text_attribute(1, 1));
      EXPECT_EQ(attribute(21, 49), text_attribute(1, 1));
      const std::string prompt = look.prompt;
      EXPECT_EQ(row_bytes(21, 38, static_cast<int>(prompt.size())), prompt);
      EXPECT_EQ(attribute(21, 39), text_attribute(15, 4));
      // The empty 2-cell field and its end mark.
      EXPECT_EQ(row_bytes(21, look.field_column, 3), "\x16\xfa\x11");
      EXPECT_EQ(foreground(21, look.field_column + 1), 14);
      press("Esc");
    });
    run();
  }
}

struct DialogEntry {
  int key;            // 6, 7 or 8
  const char* typed;  // into the field
};

struct DialogCase {
  const char* name;
  std::vector<DialogEntry> entries;
  int level, wpm, tone;  // settings afterwards
};

// The settings start at gap 10, speed 12 and tone 40. F6 takes 9 to 35, F7 10 to 70 and F8 1 to
// 10. Values outside these ranges, empty entries and entries ended by F1, Alt+1 or Escape leave a
// value as it was, except that a refused or empty F8 entry sets the gap back to 10. An accepted F6
// speed also resets the gap to 10, while an accepted F7 tone keeps it.
TEST_F(SettingsDialogs, AcceptedAndRefusedValues) {
  const DialogCase cases[] = {
      {"F6 9", {{6, "9 Enter"}}, 10, 9, 40},
      {"F6 35", {{6, "3 5 Enter"}}, 10, 35, 40},
      {"F6 8", {{6, "8 Enter"}}, 10, 12, 40},
      {"F6 36", {{6, "3 6 Enter"}}, 10, 12, 40},
      {"F6 empty", {{6, "Enter"}}, 10, 12, 40},
      {"F6 ended by F1", {{6, "2 0 F1"}}, 10, 12, 40},
      {"F6 ended by Alt+1", {{6, "2 0 Alt+1"}}, 10, 12, 40},
      {"F7 10", {{7, "1 0 Enter"}}, 10, 12, 10},
      {"F7 70", {{7, "7 0 Enter"}}, 10, 12, 70},
      {"F7 9", {{7, "9 Enter"}}, 10, 12, 40},
      {"F7 71", {{7, "7 1 Enter"}}, 10, 12, 40},
      {"F7 ended by Escape", {{7, "5 0 Esc"}}, 10, 12, 40},
      {"F8 1", {{8, "1 Enter"}}, 1, 12, 40},
      {"F8 3, then 10", {{8, "3 Enter"}, {8, "1 0 Enter"}}, 10, 12, 40},
      {"F8 3, then 0", {{8, "3 Enter"}, {8, "0 Enter"}}, 10, 12, 40},
      {"F8 3, then empty", {{8, "3 Enter"}, {8, "Enter"}}, 10, 12, 40},
      {"F8 3, then AB", {{8, "3 Enter"}, {8, "a b Enter"}}, 10, 12, 40},
      {"F8 3, then Escape", {{8, "3 Enter"}, {8, "5 Esc"}}, 3, 12, 40},
      {"F8 3, then F1", {{8, "3 Enter"}, {8, "5 F1"}}, 3, 12, 40},
      {"F8 3, then F6 resets the gap", {{8, "3 Enter"}, {6, "2 0 Enter"}}, 10, 20, 40},
      {"F8 3, then F7 keeps it", {{8, "3 Enter"}, {7, "5 0 Enter"}}, 3, 12, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    for (const auto& entry : c.entries) {
      keys("F" + std::to_string(entry.key));
      keys(entry.typed);
    }
    step("settings in the menu", [&] {
      const std::string status = status_text(c.level, c.wpm, c.tone);
      EXPECT_EQ(status_row(status.size()), status);
      EXPECT_EQ(space_level(), c.level);
      // The speed becomes a tempo of 6 × wpm + 4: 12 gives 76 and 35 gives 214.
      EXPECT_EQ(morse.speed_tempo, 6 * c.wpm + 4);
      EXPECT_EQ(morse.tone_note, "N" + std::to_string(c.tone));
      // The menu-only redraw covers the entry box and the hint line.
      EXPECT_EQ(row_bytes(21, 37, 12), std::string(12, ' '));
      EXPECT_EQ(attribute(21, 40), text_attribute(1, 1));
      EXPECT_EQ(row_bytes(25, 20, 9), "Doe keuze");
    });
    run();
    // Refused values raise no error box either.
    EXPECT_TRUE(error_boxes().empty());
  }
}

// After an accepted value, a demo word is shown on row 25 and played. The first sound is the
// lead-in and the second is the P.
struct DemoCase {
  int key;
  const char* typed;
  int column;             // where "paris" is shown
  std::string lead_in;    // at the new speed
  std::string p_sound;    // the first letter at the new settings
};

TEST_F(SettingsDialogs, DemoWordAfterAnAcceptedValue) {
  const DemoCase cases[] = {
      {6, "2 0 Enter", 2, "MFT134P12", "L25N40P24L8N40P24L8N40P24L25N40P24P28P28P28"},
      {7, "5 0 Enter", 2, "MFT86P12", "L25N50P24L8N50P24L8N50P24L25N50P24P28P28P28"},
      {8, "1 Enter", 1, "MFT86P12", "L25N40P24L8N40P24L8N40P24L25N40P24P2P2P2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    new_run();
    keys("F" + std::to_string(c.key));
    std::string shown;
    int first_colour = 0, second_colour = 0;
    step(std::string("type ") + c.typed, [&] {
      mark_sounds();
      press(c.typed);
      // The third sound is the A: the P before it stands in yellow by then.
      at_sound(3, "the A", [&] {
        shown = row_bytes(25, c.column, 5);
        first_colour = attribute(25, c.column);
        second_colour = attribute(25, c.column + 1);
      });
    });
    run();
    EXPECT_EQ(shown, "paris");
    EXPECT_EQ(first_colour, text_attribute(14, 1));
    EXPECT_EQ(second_colour, text_attribute(3, 1));
    const auto played = sounds_since_mark();
    // Six sounds: the lead-in, then one for each letter of "paris".
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[0], c.lead_in);
    EXPECT_EQ(played[1], c.p_sound);
  }
}

TEST_F(SettingsDialogs, EscapeDuringTheDemoKeepsTheNewSetting) {
  keys("F6");
  step("type 30 Enter", [&] {
    press("3 0 Enter");
    at_sound(2, "the P", [] { press("Esc"); });
  });
  step("menu with the new speed", [&] {
    // 30 is taken at Enter, so 6 × 30 + 4 = 184 holds even though Escape cut the demo off at its
    // second sound.
    EXPECT_EQ(morse.speed_tempo, 184);
    EXPECT_EQ(row_bytes(25, 20, 9), "Doe keuze");
  });
  run();
  // Lead-in and P only: the A was never played.
  EXPECT_EQ(sounds().size(), 2u);
}

}  // namespace
