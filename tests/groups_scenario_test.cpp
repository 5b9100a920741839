// The random groups exercise, own letters and lessons, driven through the
// whole trainer on the headless device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "tests/support/scenario.h"

namespace {

// Helpers shared by the group tests. Rows and columns count from 1, as attribute(24, 80) on an
// 80-column row shows, and row_bytes takes a row, a start column and a length.
class GroupsScenario : public Scenario {
 protected:
  // The main menu is up and waits for its key.
  bool at_menu() const { return row_bytes(5, 30, 23) == "Tekst groepen .....  F1"; }
  // The field must still read 36 in its first cells. A count that was refused, such as 153, leaves
  // the prompt showing 36 again, so this still matches; a field holding another number would not.
  bool at_count_prompt() const {
    return row_bytes(23, 20, 33) == "Aantal random groepen (max 152): " &&
           row_bytes(23, 53, 4) == "36\xfa\x11";
  }
  bool at_editor() const {
    return row_bytes(23, 1, 8) == " Tekst: " && row_bytes(25, 37, 8) == "ESCTerug";
  }
  bool at_ready(int count) const {
    return row_bytes(23) == centred("Random" + num_print_form(count) + " groepen. Elke toets start");
  }

  // The field emptied with End, then the text and Enter.
  void enter_value(const std::string& text) {
    // Each key name is separated by a blank, so a typed blank has to travel as the name Space.
    // "1.5" becomes "End 1 . 5 Enter".
    std::string names = "End";
    for (char c : text) names += c == ' ' ? std::string(" Space") : std::string(" ") + c;
    keys(names + " Enter");
  }

  // F1 from the menu, a count, any key at the ready screen.
  void start_letters(const std::string& count) {
    // F1 at the menu opens the count prompt, and A is the key that leaves the ready screen.
    keys("F1");
    enter_value(count);
    keys("A");
  }

  // Slot 0 of sent_groups goes unused: groups sit in slots 1 to count. Each is five characters
  // from the set followed by one blank, six in all.
  void expect_groups_of(const std::string& set, int count) {
    for (int g = 1; g <= count; ++g) {
      const std::string& group = trainer.sent_groups[g];
      ASSERT_EQ(group.size(), 6u) << g;
      EXPECT_EQ(group[5], ' ');
      for (int i = 0; i < 5; ++i) EXPECT_NE(set.find(group[i]), std::string::npos) << group;
    }
  }

  static inline const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
};

// ---------------------------------------------------------------- count prompt

TEST_F(GroupsScenario, CountPromptScreen) {
  keys("F1");
  // Keys and steps are queued in order and carried out by run(). The Escape inside this step is
  // what leads to the following step.
  step("count prompt", [&] {
    EXPECT_EQ(row_bytes(23, 20, 33), "Aantal random groepen (max 152): ");
    EXPECT_EQ(attribute(23, 20), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 53, 4), "36\xfa\x11");
    EXPECT_EQ(foreground(23, 54), 14);
    // The two corners of the band from row 22 to row 24 share an attribute, so the band spans all
    // 80 columns.
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    EXPECT_EQ(attribute(24, 80), text_attribute(12, 4));
    EXPECT_EQ(row_bytes(25, 18, 45), "Toets F1 voor om eigen letters in te toetsen.");
    // "Toets F1" starts in column 18, so the F and the 1 land in columns 24 and 25. Only those two
    // cells are highlighted; column 27 is back to the hint colour.
    EXPECT_EQ(foreground(25, 18), 3);
    EXPECT_EQ(foreground(25, 24), 14);
    EXPECT_EQ(foreground(25, 25), 14);
    EXPECT_EQ(foreground(25, 27), 3);
    press("Esc");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
}

// Where the trainer stands once the count field has been left.
enum class After { menu, prompt, ready, editor };

struct CountCase {
  const char* name;
  const char* keys;  // at the count field
  After after;
  int count;  // for After::ready
};

TEST_F(GroupsScenario, CountFieldAnswers) {
  // 1.5 and 2.5 both give 2, so halves round to even; 0.5 gives 0 and goes back to the menu. 153
  // is over the maximum and keeps the prompt. Typing 5 without End overwrites the first digit of
  // 36. xx or XX in the field opens the editor, whether Enter or Escape follows, while other
  // letters go back to the menu.
  const CountCase cases[] = {
      {"Enter keeps 36", "Enter", After::ready, 36},
      {"152", "End 1 5 2 Enter", After::ready, 152},
      {"1.5 rounds to 2", "End 1 . 5 Enter", After::ready, 2},
      {"2.5 rounds to 2", "End 2 . 5 Enter", After::ready, 2},
      {"5 over 36 gives 56", "5 Enter", After::ready, 56},
      {"153", "End 1 5 3 Enter", After::prompt, 0},
      {"999", "End 9 9 9 Enter", After::prompt, 0},
      {"0", "End 0 Enter", After::menu, 0},
      {"empty", "End Enter", After::menu, 0},
      {"letters", "End a b Enter", After::menu, 0},
      {"-5", "End - 5 Enter", After::menu, 0},
      {"0.4", "End 0 . 4 Enter", After::menu, 0},
      {"0.5", "End 0 . 5 Enter", After::menu, 0},
      {".5", "End . 5 Enter", After::menu, 0},
      {"Escape", "Esc", After::menu, 0},
      {"cursor up", "Up", After::menu, 0},
      {"F2", "F2", After::menu, 0},
      {"Alt+1", "Alt+1", After::menu, 0},
      {"F1", "F1", After::editor, 0},
      {"F1 with another count", "End 7 F1", After::editor, 0},
      {"xx and Enter", "End x x Enter", After::editor, 0},
      {"XX and Escape", "End X X Esc", After::editor, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from the main menu with a fresh trainer.
    new_run();
    keys("F1");
    keys(c.keys);
    step("after the count", [&] {
      switch (c.after) {
        case After::menu:
          EXPECT_TRUE(at_full_menu());
          break;
        case After::prompt:
          EXPECT_TRUE(at_count_prompt());
          break;
        case After::ready:
          EXPECT_TRUE(at_ready(c.count)) << row_bytes(23);
          EXPECT_EQ(trainer.group_count, c.count);
          break;
        case After::editor:
          EXPECT_TRUE(at_editor());
          break;
      }
    });
    run();
    // None of these answers may raise an error box.
    EXPECT_TRUE(error_boxes().empty());
  }
}

TEST_F(GroupsScenario, ReadyScreenShowsCountAndSetAndEscapeGoesBack) {
  keys("F2");
  enter_value("120");
  step("ready screen", [&] {
    // The text is 36 characters long, and (80 - 36) / 2 = 22 blanks precede it, so "Random" begins
    // in column 23.
    EXPECT_EQ(row_bytes(23), centred("Random 120 groepen. Elke toets start"));
    EXPECT_EQ(row_bytes(23, 23, 6), "Random");
    EXPECT_EQ(attribute(23, 23), text_attribute(12, 4));
    const std::string set = letters + "1234567890/.,=?";
    EXPECT_EQ(row_bytes(25), centred(set));
    press("Esc");
  });
  // Escape from the ready screen returns to the prompt, and at_count_prompt requires the field to
  // show 36 again rather than 120.
  step("count prompt", [&] { EXPECT_TRUE(at_count_prompt()); });
  run();
}

// ---------------------------------------------------------------- the groups

struct BoxCase {
  int count;
  // Row 4 + ceil(count / 8): 8 groups fill row 4 and close on row 5, 9 need rows 4 and 5 and close
  // on 6, and 152 close on 23.
  int bottom_row;
};

TEST_F(GroupsScenario, GroupBoxAndGroupPlaces) {
  const BoxCase cases[] = {{8, 5}, {9, 6}, {36, 9}, {152, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    new_run();
    // At the top speed the long exercises pass quicker in virtual time.
    keys("F6");
    type("35\r");
    start_letters(std::to_string(c.count));
    step("totals", [&] {
      // The four corner cells of the box sit in columns 15 and 65.
      EXPECT_EQ(row_bytes(3, 15, 1), "\xda");
      EXPECT_EQ(row_bytes(3, 65, 1), "\xbf");
      EXPECT_EQ(row_bytes(c.bottom_row, 15, 1), "\xc0");
      EXPECT_EQ(row_bytes(c.bottom_row, 65, 1), "\xd9");
      for (int r = 4; r < c.bottom_row; ++r) EXPECT_EQ(row_bytes(r, 65, 1), "\xb3") << r;
      EXPECT_EQ(attribute(3, 15), text_attribute(9, 1));
      EXPECT_EQ(attribute(c.bottom_row + 1, 15), text_attribute(5, 5));
      // Eight groups a row from column 16, in lower case, yellow on blue;
      // the first one over the start mark.
      for (int g = 1; g <= c.count; ++g) {
        // Group 9 gives r = 4 + 8 / 8 = 5 and col = 16 + 6 * 0 = 16, the start of the second row.
        // Group 8 gives row 4 at column 58.
        const int r = 4 + (g - 1) / 8, col = 16 + 6 * ((g - 1) % 8);
        // The compared text is six cells wide, so the group's trailing blank is shown too.
        EXPECT_EQ(row_bytes(r, col, 6), text_lower(trainer.sent_groups[g])) << g;
        EXPECT_EQ(attribute(r, col), text_attribute(14, 1)) << g;
      }
      // The end sign follows the last group.
      const int last = c.count - 1;
      // last counts from zero. For 9 groups, last = 8 gives row 5 and column 16 + 0 + 6 = 22, just
      // past the ninth group.
      EXPECT_EQ(row_bytes(4 + last / 8, 16 + 6 * (last % 8) + 6, 1), "+");
      // group_number ends one past the last group, and that slot holds the end sign.
      EXPECT_EQ(trainer.group_number, c.count + 1);
      EXPECT_EQ(trainer.sent_groups[c.count + 1], "+");
      expect_groups_of(letters, c.count);
    });
    run();
  }
}

TEST_F(GroupsScenario, ProgressTextBeforeEachGroup) {
  start_letters("2");
  // Sounds after the ready key: 3 of the start mark, 7 a group (lead-in,
  // five letters, the blank). The 11th is the lead-in of group 2.
  std::string progress_row;
  // Stays -1 if the sound hook never fires.
  int elapsed = -1;
  at_sound(11, "lead-in of group 2", [&] {
    progress_row = row_bytes(25);
    // seconds_since covers the case where the clock has passed midnight since the start.
    elapsed = seconds_since(trainer.start_seconds, trainer.now_seconds);
    EXPECT_EQ(attribute(25, 2), text_attribute(7, 0));
    EXPECT_EQ(attribute(25, 38), text_attribute(3, 0));
    EXPECT_EQ(row_bytes(1, 17, 5), "10:00");
  });
  run();
  // The replace offsets count from zero. The time text starts in column 2, "Random" in column 38
  // and the stop hint in column 70, matching the attribute checks in the hook.
  std::string expected(80, ' ');
  const std::string text = "Tijd:" + num_print_form(elapsed) + " sec. Groep: 2 - 2 ";
  expected.replace(1, text.size(), text);
  expected.replace(37, 6, "Random");
  expected.replace(69, 9, "[ESC]Stop");
  EXPECT_EQ(progress_row, expected);
  // A group of five letters lasts several seconds at 12 words per minute.
  EXPECT_GE(elapsed, 3);
  EXPECT_LE(elapsed, 12);
}

TEST_F(GroupsScenario, StartMarkStandsWhereTheFirstGroupGoes) {
  start_letters("1");
  // Sounds after the ready key: the lead-in, then the start sign.
  std::string while_sent;
  int mark_colour = 0;
  at_sound(2, "start sign", [&] {
    // Read while the start sign sounds, before any group has been written.
    while_sent = row_bytes(4, 16, 3);
    mark_colour = attribute(4, 16);
  });
  // Once the exercise has finished, the first group has overwritten the mark in the same cells.
  step("totals", [&] { EXPECT_EQ(row_bytes(4, 16, 6), text_lower(trainer.sent_groups[1])); });
  run();
  EXPECT_EQ(while_sent, ">  ");
  EXPECT_EQ(mark_colour, text_attribute(3, 1));
}

TEST_F(GroupsScenario, ElapsedTimeCountsOnAcrossMidnight) {
  // The clock starts three seconds before midnight, so the exercise runs across the wrap.
  new_run({2024, 2, 1, 23, 59, 57});
  start_letters("2");
  std::string progress;
  at_sound(11, "lead-in of group 2", [&] { progress = row_bytes(25, 1, 30); });
  int elapsed = -1;
  step("totals", [&] {
    elapsed = seconds_since(trainer.start_seconds, trainer.now_seconds);
    EXPECT_LT(trainer.now_seconds, trainer.start_seconds);  // the timer did wrap
    EXPECT_EQ(row_bytes(25), centred("Totaal 2 groepen.(" + num_print_form(elapsed) +
                                     " sec.).  Printen.  Elke andere toets menu."));
  });
  run();
  // Two groups at 12 words per minute take several seconds, midnight or not.
  EXPECT_GE(elapsed, 6);
  EXPECT_LE(elapsed, 20);
  // Column 7 holds the blank that num_print_form puts before the number. Column 8 must not be the
  // dash shown while no time is known, or a minus sign.
  EXPECT_EQ(progress.substr(0, 6), " Tijd:");
  EXPECT_EQ(progress[6], ' ');
  EXPECT_NE(progress[7], '-');
}

TEST(SecondsSince, NeverNegativeAcrossMidnight) {
  struct Case {
    int32_t start, now, expected;
  };
  // One day holds 86400 seconds. From 86398 to 3 gives 86400 - 86398 + 3 = 5, and from 0 to 86399
  // no wrap is needed.
  const Case cases[] = {
      {100, 105, 5}, {100, 100, 0}, {86398, 3, 5}, {86399, 0, 1}, {0, 86399, 86399},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seconds_since(c.start, c.now), c.expected) << c.start << " to " << c.now;
}

TEST_F(GroupsScenario, OneGroupNeverRewritesTheProgressText) {
  start_letters("1");
  std::string during;
  // The sound falls inside the only group, when no second group exists to trigger a time update.
  at_sound(5, "third letter", [&] { during = row_bytes(25); });
  step("totals", [&] {
    EXPECT_NE(row_bytes(25).find("Totaal 1 groepen.("), std::string::npos);
    EXPECT_EQ(trainer.group_number, 2);
  });
  run();
  std::string expected(80, ' ');
  // The 26 characters, dash included, are what a single group shows throughout.
  expected.replace(1, 26, "Tijd: - sec. Groep: 1 - 1 ");
  expected.replace(37, 6, "Random");
  expected.replace(69, 9, "[ESC]Stop");
  EXPECT_EQ(during, expected);
}

struct EscapeCase {
  const char* name;
  int count;
  int escape_at_sound;  // counted from the ready key
  // How many groups the totals report, and the slot where the end sign ends up.
  int reported;
  int end_slot;
};

TEST_F(GroupsScenario, EscapeDuringTheExercise) {
  const EscapeCase cases[] = {
      {"during the first group", 3, 5, 0, 1},
      {"during the last group", 2, 12, 1, 2},
      {"during the start mark", 1, 2, 1, 2},
      {"during the end mark", 1, 11, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    keys("F1");
    enter_value(std::to_string(c.count));
    step("start", [&] {
      press("A");
      // The hook is set inside the step so that its sound count starts at the ready key.
      at_sound(c.escape_at_sound, "Escape", [] { press("Esc"); });
    });
    step("totals", [&] {
      EXPECT_EQ(trainer.group_number, c.end_slot);
      EXPECT_EQ(trainer.sent_groups[c.end_slot], "+");
      expect_groups_of(letters, c.reported);
      // The totals line must begin, at its first non-blank, with "Totaal" and the count.
      EXPECT_EQ(row_bytes(25).find("Totaal" + num_print_form(c.reported) + " groepen.("),
                static_cast<size_t>(std::string(row_bytes(25)).find_first_not_of(' ')));
    });
    run();
  }
}

TEST_F(GroupsScenario, TotalsLineAndAnyKeyToTheMenu) {
  // P is included as well: every key tried here, P too, ends at the menu.
  for (const char* key : {"P", "p", "Esc", "Enter"}) {
    SCOPED_TRACE(key);
    new_run();
    start_letters("2");
    step("totals line", [&] {
      const int seconds = seconds_since(trainer.start_seconds, trainer.now_seconds);
      EXPECT_GE(seconds, 6);
      const std::string shown = "Totaal 2 groepen.(" + num_print_form(seconds) +
                                " sec.).  Printen.  Elke andere toets menu.";
      EXPECT_EQ(row_bytes(25), centred(shown));
      // p is a zero-based index, so column p + 1 holds the P of Printen, and only that cell is
      // highlighted.
      const size_t p = row_bytes(25).find("Printen");
      EXPECT_EQ(foreground(25, static_cast<int>(p) + 1), 14);
      EXPECT_EQ(foreground(25, static_cast<int>(p) + 2), 3);
      press(key);
    });
    step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
    run();
  }
}

TEST_F(GroupsScenario, TotalsOfThirtySixGroupsAtTopSpeedStartInColumn8) {
  // 36 groups take over 100 seconds even at 35 words per minute: the totals
  // text is 65 characters long, and 41 - 32.5 rounds to the even column 8.
  keys("F6");
  type("35\r");
  start_letters("36");
  step("totals", [&] {
    const int seconds = seconds_since(trainer.start_seconds, trainer.now_seconds);
    // With a three-digit time the totals text is exactly 65 characters long, which the replace at
    // index 7 (column 8) relies on.
    ASSERT_GE(seconds, 100);
    ASSERT_LE(seconds, 999);
    std::string expected(80, ' ');
    expected.replace(7, 65, "Totaal 36 groepen.(" + num_print_form(seconds) +
                                " sec.).  Printen.  Elke andere toets menu.");
    EXPECT_EQ(row_bytes(25), expected);
  });
  run();
}

TEST_F(GroupsScenario, SoundOfAShortExerciseAtTheDialogSettings) {
  keys("F6");
  type("20\r");
  keys("F7");
  // The 50 typed after F7 shows up as N50 in every element below.
  type("50\r");
  keys("F1");
  enter_value("1");
  step("start", [&] {
    // Only sounds made from the ready key onward are compared.
    mark_sounds();
    press("A");
  });
  run();

  const std::string lead = "MFT134P12", gap3 = "P28P28P28";
  const std::string dit = "L25N50P24", dah = "L8N50P24";
  // One character's music is its dits and dahs followed by gap3.
  auto code = [&](const std::string& elements) {
    std::string music;
    for (char e : elements) music += e == '.' ? dit : dah;
    return music + gap3;
  };
  const char* elements[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",
                              "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                              "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                              "...-", ".--",  "-..-", "-.--", "--.."};
  // The start mark contributes three sounds and so does the end mark, counting its lead-in; the
  // group contributes its lead-in, five letters and the closing pause, seven in all.
  std::vector<std::string> expected = {lead, code("-.-.-"), "P48" + gap3, lead};
  const std::string group = trainer.sent_groups[1];
  ASSERT_EQ(group.size(), 6u);
  // Indexing by letter minus 'A' holds because the F1 set contains only A to Z.
  for (int i = 0; i < 5; ++i) expected.push_back(code(elements[group[i] - 'A']));
  expected.push_back("P48" + gap3);
  expected.push_back(lead);
  expected.push_back(code(".-.-."));
  EXPECT_EQ(sounds_since_mark(), expected);
}

// ---------------------------------------------------------------- own letters

TEST_F(GroupsScenario, OwnLettersEditorStoresTheSetForTheExercise) {
  keys("F1");
  // The second F1, pressed at the count prompt, opens the own-letters editor.
  keys("F1");
  step("own letters editor", [&] {
    EXPECT_TRUE(at_editor());
    EXPECT_EQ(attribute(23, 1), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 9, 2), "\x16\xfa");  // empty 70-cell field
    EXPECT_EQ(row_bytes(23, 79, 1), "\x11");
    // Typed in lower case, stored in upper case in typed_text.
    press("e i s h 5 Enter");
  });
  step("count prompt", [&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_own_letters);
    EXPECT_EQ(trainer.typed_text, "EISH5");
    press("Enter");
  });
  step("ready screen", [&] {
    EXPECT_TRUE(at_ready(36));
    EXPECT_EQ(row_bytes(25), centred("EISH5"));
    press("Esc");
  });
  // The count prompt again keeps the own set; F1 offers it once more.
  keys("F1");
  step("editor offers the set", [&] {
    // The editor offers the stored set followed by the empty-field filler.
    EXPECT_EQ(row_bytes(23, 9, 6), "EISH5\xfa");
    press("Esc");
  });
  enter_value("1");
  keys("A");
  step("totals", [&] { expect_groups_of("EISH5", 1); });
  run();
}

TEST_F(GroupsScenario, EscapeInTheEditorKeepsTheSetOfTheMenuKey) {
  keys("F2");
  // As in CountFieldAnswers, XX followed by Escape at the F2 prompt opens the editor.
  keys("End X X Esc");
  step("own letters editor", [&] {
    EXPECT_TRUE(at_editor());
    press("Esc");
  });
  step("count prompt", [&] {
    EXPECT_TRUE(at_count_prompt());
    press("Enter");
  });
  // The set the F2 key chose is still in force after Escape in the editor.
  step("ready screen", [&] { EXPECT_EQ(row_bytes(25), centred(letters + "1234567890/.,=?")); });
  run();
}

TEST_F(GroupsScenario, SetWithoutDrawableCharacterIsRefused) {
  keys("F1");
  keys("F1");
  keys("* Space ] ^ Enter");
  keys("Enter");
  step("set refused", [&] {
    EXPECT_EQ(row_bytes(25), centred("Geen bruikbare letters in de set. Elke toets terug."));
    // The blank typed as Space stays in the set, yet no character in it can be drawn.
    EXPECT_EQ(trainer.work_text, "* ]^");
    press("A");
  });
  step("count prompt", [&] { EXPECT_TRUE(at_count_prompt()); });
  run();
}

// ---------------------------------------------------------------- lessons

class LessonScenario : public GroupsScenario {
 protected:
  // F9, the lesson number, Enter.
  void open_lesson(const std::string& number) {
    keys("F9");
    enter_value(number);
  }
  // The own-letters editor is open and offers `text`.
  void expect_editor_offers(const std::string& text) {
    EXPECT_TRUE(at_editor());
    EXPECT_EQ(row_bytes(23, 9, static_cast<int>(text.size())), text);
    // The check is skipped when the text fills the whole 70-cell field, since nothing follows it.
    if (text.size() < 70) {
      const std::string after = row_bytes(23, 9 + static_cast<int>(text.size()), 1);
      EXPECT_TRUE(after == "\xfa" || after == "\x16") << int(after[0]);
    }
  }
};

TEST_F(LessonScenario, LessonNumberPromptAndCancel) {
  keys("F9");
  step("lesson number prompt", [&] {
    EXPECT_EQ(row_bytes(23, 1, 8), " Les nr.");
    EXPECT_EQ(attribute(23, 1), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 9, 3), "\x16\xfa\x11");
    EXPECT_EQ(row_bytes(25), centred("Geef lesnummer. ESCterug"));
    press("Esc");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  keys("F9 Enter");  // an empty number
  step("full menu after an empty number", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
}

TEST_F(LessonScenario, NumberIsUsedAsTyped) {
  write_file("Morseles/les5.txt", "EISH\r\nrest\r\n");
  // "5" opens les5 while "05" opens the LES05 file, so the typed number is not normalized.
  write_file("Morseles/LES05.TXT", "TMO\r\n");
  open_lesson("5");
  step("editor offers lesson 5", [&] {
    expect_editor_offers("EISH");
    press("Esc");
  });
  step("count prompt", [&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_lesson);
    EXPECT_EQ(trainer.work_text, "EISH");
    press("Esc");
  });
  keys("F9");
  step("lesson number prompt", [&] {
    // The prompt offers the number that was typed last, and End empties it before 05 is typed.
    EXPECT_EQ(row_bytes(23, 9, 1), "5");  // the number typed last
    press("End 0 5 Enter");
  });
  step("editor offers lesson 05", [&] { expect_editor_offers("TMO"); });
  run();
  EXPECT_TRUE(error_boxes().empty());
}

struct LessonFileCase {
  const char* name;
  std::string bytes;
  std::string offered;   // by the editor
  std::string set;       // work_text after Escape in the editor
};

TEST_F(LessonScenario, FirstFieldOfTheLessonFile) {
  // The editor offers at most 70 characters, while the set keeps up to 80 in upper case: 50 a and
  // 20 b offered, 50 A and 30 B kept.
  const LessonFileCase cases[] = {
      {"letters then a comma", "abc,def\r\nxyz\r\n", "abc", "ABC"},
      {"quoted field keeps commas", "  \"a,b\" x,y\r\n", "a,b", "A,B"},
      {"trailing blanks dropped", "KM \t\r\n", "KM", "KM"},
      {"empty first line", "\r\nEISH\r\n", "", ""},
      {"lower case offered as written", "paris\r\n", "paris", "PARIS"},
      {"100 characters: 80 kept", std::string(50, 'a') + std::string(50, 'b') + "\r\n",
       std::string(50, 'a') + std::string(20, 'b'), std::string(50, 'A') + std::string(30, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    write_file("Morseles/les7.txt", c.bytes);
    open_lesson("7");
    step("editor offers the field", [&] {
      expect_editor_offers(c.offered);
      press("Esc");
    });
    step("count prompt", [&] {
      EXPECT_TRUE(at_count_prompt());
      EXPECT_EQ(trainer.work_text, c.set);
      // letter_count follows the set's length.
      EXPECT_EQ(trainer.letter_count, static_cast<int16_t>(c.set.size()));
      EXPECT_EQ(trainer.exercise_mode, mode_lesson);
    });
    run();
    EXPECT_TRUE(error_boxes().empty());
  }
}

TEST_F(LessonScenario, LowerCaseLessonSetShowsUpperCaseOnTheReadyScreen) {
  write_file("Morseles/les1.txt", "eish\r\n");
  open_lesson("1");
  keys("Esc");
  keys("Enter");
  step("ready screen", [&] {
    EXPECT_TRUE(at_ready(36));
    EXPECT_EQ(row_bytes(25), centred("EISH"));
    press("Esc");
  });
  keys("End 1 Enter");
  keys("A");
  step("totals", [&] { expect_groups_of("EISH", 1); });
  run();
}

TEST_F(LessonScenario, EnterInTheEditorCutsALongSetTo70) {
  write_file("Morseles/les2.txt", std::string(100, 'k') + "\r\n");
  open_lesson("2");
  keys("Enter");
  step("count prompt", [&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_own_letters);
    // Enter in the editor takes the 70 offered characters, upper-cased, and switches to
    // own-letters mode.
    EXPECT_EQ(trainer.work_text, std::string(70, 'K'));
  });
  run();
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, MissingFileAtFirstUseGoesBackToTheMenu) {
  open_lesson("4");
  step("full menu", [&] {
    EXPECT_TRUE(at_full_menu());
    // The number is remembered even though the file is missing.
    EXPECT_EQ(trainer.lesson_number_text, "4");
  });
  run();
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, MissingFileAfterALessonTakesThePreviousSetAsACount) {
  write_file("Morseles/les3.txt", "12EIS\r\n");
  open_lesson("3");
  keys("Esc");  // editor
  keys("Esc");  // count prompt
  open_lesson("4");
  step("ready screen", [&] {
    // The leading "12" of the previous set is read as the count, while typed_text keeps all of
    // "12EIS".
    EXPECT_TRUE(at_ready(12));
    EXPECT_EQ(row_bytes(25), centred("12EIS"));
    EXPECT_EQ(trainer.typed_text, "12EIS");
  });
  run();
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, LessonWithoutDrawableCharacterIsRefused) {
  write_file("Morseles/les8.txt", "***\r\n");
  open_lesson("8");
  keys("Esc");
  keys("Enter");
  step("set refused", [&] {
    EXPECT_EQ(row_bytes(25), centred("Geen bruikbare letters in de set. Elke toets terug."));
    press("Space");
  });
  step("count prompt", [&] { EXPECT_TRUE(at_count_prompt()); });
  run();
}

TEST_F(LessonScenario, PipeAsLessonFileIsRefusedWithoutWaiting) {
  // Opened for input, a pipe without a writer would wait for one for good.
  ASSERT_EQ(mkfifo("Morseles/les1.txt", 0644), 0);
  // The expected boxes are declared before the key presses that raise them.
  expect_boxes({"Unhandled Error #70", "Unhandled Error #52"});
  open_lesson("1");
  step("editor", [&] {
    std::vector<std::string> titles;
    for (const auto& box : error_boxes()) titles.push_back(box.lines.at(0));
    EXPECT_EQ(titles, (std::vector<std::string>{"Unhandled Error #70", "Unhandled Error #52"}));
    // Once both errors have been shown, the editor still opens, empty.
    expect_editor_offers("");
  });
  run();
}

TEST_F(LessonScenario, EmptyLessonFileShowsInputPastEndAndOpensAnEmptyEditor) {
  write_file("Morseles/les6.txt", "");
  // An empty file raises a single box, and the editor then opens empty.
  expect_boxes({"Unhandled Error #62"});
  open_lesson("6");
  step("box, then an empty editor", [&] {
    const auto boxes = error_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines.at(0), "Unhandled Error #62");
    expect_editor_offers("");
  });
  run();
}

}  // namespace
