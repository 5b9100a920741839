// The random groups exercise, own letters and lessons, driven through the
// whole trainer on the headless device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "tests/support/idle_script.h"

namespace {

const std::string end_key = std::string{'\0', 79};

class GroupsScenario : public IdleScriptTest {
 protected:
  // The main menu is up and waits for its key.
  bool at_menu() const { return row_bytes(5, 30, 23) == "Tekst groepen .....  F1"; }
  // ...after a full redraw: the input band is painted over.
  bool at_full_menu() const { return at_menu() && attribute(23, 1) == text_attribute(5, 5); }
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

  // A row holding `text` as print_centered places it.
  static std::string centred(const std::string& text) {
    std::string row(80, ' ');
    const long column = std::lrint(41 - text.size() / 2.0);  // ties to even
    row.replace(static_cast<size_t>(column - 1), text.size(), text);
    return row;
  }

  // The field emptied with End, then the text and Enter.
  void enter_value(const std::string& text) {
    std::vector<std::string> pressed{end_key};
    for (char c : text) pressed.emplace_back(1, c);
    pressed.push_back(enter);
    keys(pressed);
  }

  // F1 from the menu, a count, any key at the ready screen.
  void start_letters(const std::string& count) {
    keys({fkey(1)});
    enter_value(count);
    keys({"A"});
  }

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
  keys({fkey(1)});
  at_wait([&] {
    EXPECT_EQ(row_bytes(23, 20, 33), "Aantal random groepen (max 152): ");
    EXPECT_EQ(attribute(23, 20), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 53, 4), "36\xfa\x11");
    EXPECT_EQ(foreground(23, 54), 14);
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    EXPECT_EQ(attribute(24, 80), text_attribute(12, 4));
    EXPECT_EQ(row_bytes(25, 18, 45), "Toets F1 voor om eigen letters in te toetsen.");
    EXPECT_EQ(foreground(25, 18), 3);
    EXPECT_EQ(foreground(25, 24), 14);
    EXPECT_EQ(foreground(25, 25), 14);
    EXPECT_EQ(foreground(25, 27), 3);
    key_push(esc);
  });
  at_wait([&] { EXPECT_TRUE(at_full_menu()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

enum class After { menu, prompt, ready, editor };

struct CountCase {
  const char* name;
  std::vector<std::string> keys;  // at the count field
  After after;
  int count;  // for After::ready
};

TEST_F(GroupsScenario, CountFieldAnswers) {
  const CountCase cases[] = {
      {"Enter keeps 36", {enter}, After::ready, 36},
      {"152", {end_key, "1", "5", "2", enter}, After::ready, 152},
      {"1.5 rounds to 2", {end_key, "1", ".", "5", enter}, After::ready, 2},
      {"2.5 rounds to 2", {end_key, "2", ".", "5", enter}, After::ready, 2},
      {"5 over 36 gives 56", {"5", enter}, After::ready, 56},
      {"153", {end_key, "1", "5", "3", enter}, After::prompt, 0},
      {"999", {end_key, "9", "9", "9", enter}, After::prompt, 0},
      {"0", {end_key, "0", enter}, After::menu, 0},
      {"empty", {end_key, enter}, After::menu, 0},
      {"letters", {end_key, "a", "b", enter}, After::menu, 0},
      {"-5", {end_key, "-", "5", enter}, After::menu, 0},
      {"0.4", {end_key, "0", ".", "4", enter}, After::menu, 0},
      {"0.5", {end_key, "0", ".", "5", enter}, After::menu, 0},
      {".5", {end_key, ".", "5", enter}, After::menu, 0},
      {"Escape", {esc}, After::menu, 0},
      {"cursor up", {up}, After::menu, 0},
      {"F2", {fkey(2)}, After::menu, 0},
      {"Alt+1", {alt_digit(1)}, After::menu, 0},
      {"F1", {fkey(1)}, After::editor, 0},
      {"F1 with another count", {end_key, "7", fkey(1)}, After::editor, 0},
      {"xx and Enter", {end_key, "x", "x", enter}, After::editor, 0},
      {"XX and Escape", {end_key, "X", "X", esc}, After::editor, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run();
    keys({fkey(1)});
    keys(c.keys);
    at_wait([&] {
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
    run_trainer();
    EXPECT_TRUE(all_actions_ran());
    EXPECT_TRUE(error_boxes().empty());
  }
}

TEST_F(GroupsScenario, ReadyScreenShowsCountAndSetAndEscapeGoesBack) {
  keys({fkey(2)});
  enter_value("120");
  at_wait([&] {
    EXPECT_EQ(row_bytes(23), centred("Random 120 groepen. Elke toets start"));
    EXPECT_EQ(row_bytes(23, 23, 6), "Random");
    EXPECT_EQ(attribute(23, 23), text_attribute(12, 4));
    const std::string set = letters + "1234567890/.,=?";
    EXPECT_EQ(row_bytes(25), centred(set));
    key_push(esc);
  });
  at_wait([&] { EXPECT_TRUE(at_count_prompt()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

// ---------------------------------------------------------------- the groups

struct BoxCase {
  int count;
  int bottom_row;
};

TEST_F(GroupsScenario, GroupBoxAndGroupPlaces) {
  const BoxCase cases[] = {{8, 5}, {9, 6}, {36, 9}, {152, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    reset_run();
    // At the top speed the long exercises pass quicker in virtual time.
    keys({fkey(6)});
    type_enter("35");
    start_letters(std::to_string(c.count));
    at_wait([&] {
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
        const int r = 4 + (g - 1) / 8, col = 16 + 6 * ((g - 1) % 8);
        EXPECT_EQ(row_bytes(r, col, 6), text_lower(trainer.sent_groups[g])) << g;
        EXPECT_EQ(attribute(r, col), text_attribute(14, 1)) << g;
      }
      // The end sign follows the last group.
      const int last = c.count - 1;
      EXPECT_EQ(row_bytes(4 + last / 8, 16 + 6 * (last % 8) + 6, 1), "+");
      EXPECT_EQ(trainer.group_number, c.count + 1);
      EXPECT_EQ(trainer.sent_groups[c.count + 1], "+");
      expect_groups_of(letters, c.count);
    });
    run_trainer();
    EXPECT_TRUE(all_actions_ran());
  }
}

TEST_F(GroupsScenario, ProgressTextBeforeEachGroup) {
  start_letters("2");
  // Sounds after the ready key: 3 of the start mark, 7 a group (lead-in,
  // five letters, the blank). The 11th is the lead-in of group 2.
  std::string progress_row;
  int elapsed = -1;
  on_sound(11, [&] {
    progress_row = row_bytes(25);
    elapsed = trainer.now_seconds - trainer.start_seconds;
    EXPECT_EQ(attribute(25, 2), text_attribute(7, 0));
    EXPECT_EQ(attribute(25, 38), text_attribute(3, 0));
    EXPECT_EQ(row_bytes(1, 17, 5), "10:00");
  });
  run_trainer();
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
  on_sound(2, [&] {
    while_sent = row_bytes(4, 16, 3);
    mark_colour = attribute(4, 16);
  });
  at_wait([&] { EXPECT_EQ(row_bytes(4, 16, 6), text_lower(trainer.sent_groups[1])); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  EXPECT_EQ(while_sent, ">  ");
  EXPECT_EQ(mark_colour, text_attribute(3, 1));
}

TEST_F(GroupsScenario, ElapsedTimeAcrossMidnightTurnsNegative) {
  restart_at({2024, 2, 1, 23, 59, 57});
  start_letters("2");
  std::string progress;
  on_sound(11, [&] { progress = row_bytes(25, 1, 30); });
  int elapsed = 0;
  at_wait([&] {
    elapsed = trainer.now_seconds - trainer.start_seconds;
    EXPECT_EQ(row_bytes(25), centred("Totaal 2 groepen.(" + num_print_form(elapsed) +
                                     " sec.).  Printen.  Elke andere toets menu."));
  });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  // The timer started again at 0: nothing corrects the difference.
  EXPECT_LT(elapsed, -86000);
  EXPECT_EQ(progress.substr(0, 6), " Tijd:");
  EXPECT_EQ(progress[6], '-');
}

TEST_F(GroupsScenario, OneGroupNeverRewritesTheProgressText) {
  start_letters("1");
  std::string during;
  on_sound(5, [&] { during = row_bytes(25); });
  at_wait([&] {
    EXPECT_NE(row_bytes(25).find("Totaal 1 groepen.("), std::string::npos);
    EXPECT_EQ(trainer.group_number, 2);
  });
  run_trainer();
  std::string expected(80, ' ');
  expected.replace(1, 26, "Tijd: - sec. Groep: 1 - 1 ");
  expected.replace(37, 6, "Random");
  expected.replace(69, 9, "[ESC]Stop");
  EXPECT_EQ(during, expected);
}

struct EscapeCase {
  const char* name;
  int count;
  int escape_at_sound;  // counted from the ready key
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
    reset_run();
    keys({fkey(1)});
    enter_value(std::to_string(c.count));
    at_wait([&] {
      key_push("A");
      on_sound(c.escape_at_sound, [] { key_push(esc); });
    });
    at_wait([&] {
      EXPECT_EQ(trainer.group_number, c.end_slot);
      EXPECT_EQ(trainer.sent_groups[c.end_slot], "+");
      expect_groups_of(letters, c.reported);
      EXPECT_EQ(row_bytes(25).find("Totaal" + num_print_form(c.reported) + " groepen.("),
                static_cast<size_t>(std::string(row_bytes(25)).find_first_not_of(' ')));
    });
    run_trainer();
    EXPECT_TRUE(all_actions_ran());
  }
}

TEST_F(GroupsScenario, TotalsLineAndAnyKeyToTheMenu) {
  for (const std::string& key : {std::string("P"), std::string("p"), esc, enter}) {
    SCOPED_TRACE(key);
    reset_run();
    start_letters("2");
    at_wait([&] {
      const int seconds = trainer.now_seconds - trainer.start_seconds;
      EXPECT_GE(seconds, 6);
      const std::string shown = "Totaal 2 groepen.(" + num_print_form(seconds) +
                                " sec.).  Printen.  Elke andere toets menu.";
      EXPECT_EQ(row_bytes(25), centred(shown));
      const size_t p = row_bytes(25).find("Printen");
      EXPECT_EQ(foreground(25, static_cast<int>(p) + 1), 14);
      EXPECT_EQ(foreground(25, static_cast<int>(p) + 2), 3);
      key_push(key);
    });
    at_wait([&] { EXPECT_TRUE(at_full_menu()); });
    run_trainer();
    EXPECT_TRUE(all_actions_ran());
  }
}

TEST_F(GroupsScenario, TotalsForThirtySixGroupsAndNinetyThreeSecondsStartInColumn9) {
  const std::string shown = "Totaal 36 groepen.( 93 sec.).  Printen.  Elke andere toets menu.";
  ASSERT_EQ(shown.size(), 64u);
  EXPECT_EQ(centred(shown).find("Totaal"), 8u);
}

TEST_F(GroupsScenario, SoundOfAShortExerciseAtTheDialogSettings) {
  keys({fkey(6)});
  type_enter("20");
  keys({fkey(7)});
  type_enter("50");
  keys({fkey(1)});
  enter_value("1");
  size_t from = 0;
  at_wait([&] {
    from = sounds_so_far();
    key_push("A");
  });
  at_wait([] {});
  run_trainer();
  ASSERT_TRUE(all_actions_ran());

  const std::string lead = "MFT134P12", gap3 = "P28P28P28";
  const std::string dit = "L25N50P24", dah = "L8N50P24";
  auto code = [&](const std::string& elements) {
    std::string music;
    for (char e : elements) music += e == '.' ? dit : dah;
    return music + gap3;
  };
  const char* elements[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",
                              "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                              "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                              "...-", ".--",  "-..-", "-.--", "--.."};
  std::vector<std::string> expected = {lead, code("-.-.-"), "P48" + gap3, lead};
  const std::string group = trainer.sent_groups[1];
  for (int i = 0; i < 5; ++i) expected.push_back(code(elements[group[i] - 'A']));
  expected.push_back("P48" + gap3);
  expected.push_back(lead);
  expected.push_back(code(".-.-."));
  EXPECT_EQ(sounds_from(from), expected);
}

// ---------------------------------------------------------------- own letters

TEST_F(GroupsScenario, OwnLettersEditorStoresTheSetForTheExercise) {
  keys({fkey(1)});
  keys({fkey(1)});
  at_wait([&] {
    EXPECT_TRUE(at_editor());
    EXPECT_EQ(attribute(23, 1), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 9, 2), "\x16\xfa");  // empty 70-cell field
    EXPECT_EQ(row_bytes(23, 79, 1), "\x11");
    for (const char* k : {"e", "i", "s", "h", "5"}) key_push(k);
    key_push(enter);
  });
  at_wait([&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_own_letters);
    EXPECT_EQ(trainer.typed_text, "EISH5");
    key_push(enter);
  });
  at_wait([&] {
    EXPECT_TRUE(at_ready(36));
    EXPECT_EQ(row_bytes(25), centred("EISH5"));
    key_push(esc);
  });
  // The count prompt again keeps the own set; F1 offers it once more.
  keys({fkey(1)});
  at_wait([&] {
    EXPECT_EQ(row_bytes(23, 9, 6), "EISH5\xfa");
    key_push(esc);
  });
  enter_value("1");
  keys({"A"});
  at_wait([&] { expect_groups_of("EISH5", 1); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(GroupsScenario, EscapeInTheEditorKeepsTheSetOfTheMenuKey) {
  keys({fkey(2)});
  keys({end_key, "X", "X", esc});
  at_wait([&] {
    EXPECT_TRUE(at_editor());
    key_push(esc);
  });
  at_wait([&] {
    EXPECT_TRUE(at_count_prompt());
    key_push(enter);
  });
  at_wait([&] { EXPECT_EQ(row_bytes(25), centred(letters + "1234567890/.,=?")); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(GroupsScenario, SetWithoutDrawableCharacterIsRefused) {
  keys({fkey(1)});
  keys({fkey(1)});
  keys({"*", " ", "]", "^", enter});
  keys({enter});
  at_wait([&] {
    EXPECT_EQ(row_bytes(25), centred("Geen bruikbare letters in de set. Elke toets terug."));
    EXPECT_EQ(trainer.work_text, "* ]^");
    key_push("A");
  });
  at_wait([&] { EXPECT_TRUE(at_count_prompt()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

// ---------------------------------------------------------------- lessons

class LessonScenario : public GroupsScenario {
 protected:
  // F9, the lesson number, Enter.
  void open_lesson(const std::string& number) {
    keys({fkey(9)});
    enter_value(number);
  }
  // The own-letters editor is open and offers `text`.
  void expect_editor_offers(const std::string& text) {
    EXPECT_TRUE(at_editor());
    EXPECT_EQ(row_bytes(23, 9, static_cast<int>(text.size())), text);
    if (text.size() < 70) {
      const std::string after = row_bytes(23, 9 + static_cast<int>(text.size()), 1);
      EXPECT_TRUE(after == "\xfa" || after == "\x16") << int(after[0]);
    }
  }
};

TEST_F(LessonScenario, LessonNumberPromptAndCancel) {
  keys({fkey(9)});
  at_wait([&] {
    EXPECT_EQ(row_bytes(23, 1, 8), " Les nr.");
    EXPECT_EQ(attribute(23, 1), text_attribute(11, 4));
    EXPECT_EQ(row_bytes(23, 9, 3), "\x16\xfa\x11");
    EXPECT_EQ(row_bytes(25), centred("Geef lesnummer. ESCterug"));
    key_push(esc);
  });
  at_wait([&] { EXPECT_TRUE(at_full_menu()); });
  keys({fkey(9), enter});  // an empty number
  at_wait([&] { EXPECT_TRUE(at_full_menu()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(LessonScenario, NumberIsUsedAsTyped) {
  write_file("Morseles/les5.txt", "EISH\r\nrest\r\n");
  write_file("Morseles/LES05.TXT", "TMO\r\n");
  open_lesson("5");
  at_wait([&] {
    expect_editor_offers("EISH");
    key_push(esc);
  });
  at_wait([&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_lesson);
    EXPECT_EQ(trainer.work_text, "EISH");
    key_push(esc);
  });
  keys({fkey(9)});
  at_wait([&] {
    EXPECT_EQ(row_bytes(23, 9, 1), "5");  // the number typed last
    for (const std::string& k : {end_key, std::string("0"), std::string("5"), enter}) key_push(k);
  });
  at_wait([&] { expect_editor_offers("TMO"); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  EXPECT_TRUE(error_boxes().empty());
}

struct LessonFileCase {
  const char* name;
  std::string bytes;
  std::string offered;   // by the editor
  std::string set;       // work_text after Escape in the editor
};

TEST_F(LessonScenario, FirstFieldOfTheLessonFile) {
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
    reset_run();
    write_file("Morseles/les7.txt", c.bytes);
    open_lesson("7");
    at_wait([&] {
      expect_editor_offers(c.offered);
      key_push(esc);
    });
    at_wait([&] {
      EXPECT_TRUE(at_count_prompt());
      EXPECT_EQ(trainer.work_text, c.set);
      EXPECT_EQ(trainer.letter_count, static_cast<int16_t>(c.set.size()));
      EXPECT_EQ(trainer.exercise_mode, mode_lesson);
    });
    run_trainer();
    EXPECT_TRUE(all_actions_ran());
    EXPECT_TRUE(error_boxes().empty());
  }
}

TEST_F(LessonScenario, LowerCaseLessonSetShowsUpperCaseOnTheReadyScreen) {
  write_file("Morseles/les1.txt", "eish\r\n");
  open_lesson("1");
  keys({esc});
  keys({enter});
  at_wait([&] {
    EXPECT_TRUE(at_ready(36));
    EXPECT_EQ(row_bytes(25), centred("EISH"));
    key_push(esc);
  });
  keys({end_key, "1", enter});
  keys({"A"});
  at_wait([&] { expect_groups_of("EISH", 1); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(LessonScenario, EnterInTheEditorCutsALongSetTo70) {
  write_file("Morseles/les2.txt", std::string(100, 'k') + "\r\n");
  open_lesson("2");
  keys({enter});
  at_wait([&] {
    EXPECT_TRUE(at_count_prompt());
    EXPECT_EQ(trainer.exercise_mode, mode_own_letters);
    EXPECT_EQ(trainer.work_text, std::string(70, 'K'));
  });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, MissingFileAtFirstUseGoesBackToTheMenu) {
  open_lesson("4");
  at_wait([&] { EXPECT_TRUE(at_full_menu()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, MissingFileAfterALessonTakesThePreviousSetAsACount) {
  write_file("Morseles/les3.txt", "12EIS\r\n");
  open_lesson("3");
  keys({esc});  // editor
  keys({esc});  // count prompt
  open_lesson("4");
  at_wait([&] {
    EXPECT_TRUE(at_ready(12));
    EXPECT_EQ(row_bytes(25), centred("12EIS"));
    EXPECT_EQ(trainer.typed_text, "12EIS");
  });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(LessonScenario, LessonWithoutDrawableCharacterIsRefused) {
  write_file("Morseles/les8.txt", "***\r\n");
  open_lesson("8");
  keys({esc});
  keys({enter});
  at_wait([&] {
    EXPECT_EQ(row_bytes(25), centred("Geen bruikbare letters in de set. Elke toets terug."));
    key_push(" ");
  });
  at_wait([&] { EXPECT_TRUE(at_count_prompt()); });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(LessonScenario, PipeAsLessonFileIsRefusedWithoutWaiting) {
  // Opened for input, a pipe without a writer would wait for one for good.
  ASSERT_EQ(mkfifo("Morseles/les1.txt", 0644), 0);
  open_lesson("1");
  at_wait([&] {
    std::vector<std::string> titles;
    for (const auto& box : error_boxes()) titles.push_back(box.lines.at(0));
    EXPECT_EQ(titles, (std::vector<std::string>{"Unhandled Error #70", "Unhandled Error #52"}));
    expect_editor_offers("");
  });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

TEST_F(LessonScenario, EmptyLessonFileShowsInputPastEndAndOpensAnEmptyEditor) {
  write_file("Morseles/les6.txt", "");
  open_lesson("6");
  at_wait([&] {
    const auto boxes = error_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines.at(0), "Unhandled Error #62");
    expect_editor_offers("");
  });
  run_trainer();
  EXPECT_TRUE(all_actions_ran());
}

}  // namespace
