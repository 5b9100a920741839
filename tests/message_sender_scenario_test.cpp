// The message sender (C) and viewer (B) of the messages screen, on the
// whole trainer.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "tests/support/messages_fixture.h"

namespace {

class SenderScenario : public MessagesScenario {
 protected:
  // The message as a file, loaded; for longer messages at 35 words per
  // minute, which passes quicker in virtual time.
  void load_message(const std::string& text, bool fast = false) {
    if (fast) speed_35();
    write_file("Morsetxt/msg.txt", text);
    load_item(3);
  }
  // Presses C; `hooks` then counts the sounds from there.
  void start_sender(const std::function<void()>& hooks = {}) {
    step("C", [this, hooks] {
      mark_sounds();
      press("C");
      if (hooks) hooks();
    });
  }
  int page_seconds() const { return seconds_since(trainer.start_seconds, trainer.now_seconds); }
  std::string totals(int words) const {
    return "Totaal" + num_print_form(words) + " woorden geseind. (" +
           num_print_form(page_seconds()) + " sec.). Elke toets menu";
  }
  // Row 25 while a word is sent: the progress text from column 2 and
  // "[ESC]Stop" at column 70, over the emptied hint line.
  static std::string progress_row(int seconds, int word, int count) {
    std::string row(80, ' ');
    const std::string text = "Tijd:" + num_print_form(seconds) +
                             " sec. Woord:" + num_print_form(word) + " -" + num_print_form(count) +
                             " ";
    row.replace(1, text.size(), text);
    row.replace(69, 9, "[ESC]Stop");
    return row;
  }
  // A word of `length` copies of a letter.
  static std::string word_of(char letter, int length) {
    return std::string(static_cast<size_t>(length), letter);
  }
  static std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
  }
};

// 12 words per minute at tone 40 unless a test sets them.
const std::string lead = "MFT86P12", gap3 = "P28P28P28";

std::string code(const std::string& elements, const std::string& tone = "N40") {
  std::string music;
  for (char e : elements) music += e == '.' ? "L25" + tone + "P24" : "L8" + tone + "P24";
  return music + gap3;
}

// ---------------------------------------------------------------- sender

TEST_F(SenderScenario, NothingLoadedSendsTheMarksAndCountsNoWords) {
  keys("F5");
  start_sender();
  step("totals", [&] {
    EXPECT_EQ(row_bytes(2, 1, 6), ">> +*\xC4");
    EXPECT_EQ(row_bytes(3), "\xB3" + std::string(78, ' ') + "\xB3");
    EXPECT_EQ(attribute(3, 40), text_attribute(1, 1));
    EXPECT_EQ(row_bytes(25), centred(totals(0)));
    EXPECT_EQ(sounds_since_mark(),
              (std::vector<std::string>{lead, code("-.-.-"), code("-.-.-"), "P48" + gap3, lead,
                                        code(".-.-."), code("...-.-")}));
    press("X");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, SoundOfAShortMessageAtTheDialogSettings) {
  keys("F6");
  type("20\r");
  keys("F7");
  type("50\r");
  load_message("ab");
  start_sender();
  step("totals", [&] { EXPECT_EQ(row_bytes(2, 1, 8), ">> ab +*"); });
  run();
  const std::string lead_20 = "MFT134P12";
  EXPECT_EQ(
      sounds_since_mark(),
      (std::vector<std::string>{lead_20, code("-.-.-", "N50"), code("-.-.-", "N50"), "P48" + gap3,
                                lead_20, code(".-", "N50"), code("-...", "N50"), "P48" + gap3,
                                lead_20, code(".-.-.", "N50"), code("...-.-", "N50")}));
}

TEST_F(SenderScenario, ProgressLineAndColoursWhileAWordIsSent) {
  load_message("aa bb cc dd ee");
  // After C: 4 sounds for ">> ", 4 for each word; 13 is the lead-in of "cc ".
  std::string progress;
  start_sender([&] {
    at_sound(13, "lead-in of word 3", [&] {
      progress = row_bytes(25);
      EXPECT_EQ(progress, progress_row(page_seconds(), 3, 5));
      EXPECT_EQ(attribute(25, 2), text_attribute(7, 0));
      EXPECT_EQ(attribute(25, 70), text_attribute(3, 0));
      EXPECT_EQ(row_bytes(1, 17, 5), "10:00");
      EXPECT_EQ(row_bytes(2, 1, 18), ">> aa bb cc dd ee ");
      EXPECT_EQ(attribute(2, 7), text_attribute(14, 1));  // "bb" sent
      EXPECT_EQ(attribute(2, 10), text_attribute(3, 1));  // "cc" shown again, not yet sent
      EXPECT_EQ(attribute(2, 13), text_attribute(3, 1));
    });
  });
  step("totals", [&] { EXPECT_EQ(row_bytes(25), centred(totals(5))); });
  run();
  EXPECT_FALSE(progress.empty());
}

struct EscapeCase {
  const char* name;
  int escape_at_sound;  // counted from C
  std::string row2;
  int words_sent;
};

TEST_F(SenderScenario, EscapeStopsTheSendingAndTheEndMarkFollows) {
  const EscapeCase cases[] = {
      // Sound 14 is the first "c": the Escape is read before the second one.
      {"during word 3", 14, ">> aa bb c+*dd ee ", 2},
      // Sound 2 is the first ">": the words follow from the second cell.
      {"during the start mark", 2, ">aa bb cc dd ee +*", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    load_message("aa bb cc dd ee");
    start_sender([&] {
      at_sound(c.escape_at_sound, "Escape", [&] {
        press("Esc");
        mark_sounds();
      });
    });
    step("totals", [&] {
      EXPECT_EQ(row_bytes(2, 1, 18), c.row2);
      EXPECT_EQ(row_bytes(25), centred(totals(c.words_sent)));
      press("Enter");
    });
    step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
    run();
    std::vector<std::string> after_escape = sounds_since_mark();
    if (c.words_sent == 2) {
      EXPECT_EQ(after_escape, (std::vector<std::string>{lead, code(".-.-."), code("...-.-")}));
    } else {
      ASSERT_GE(after_escape.size(), 3u);
      EXPECT_EQ(after_escape.back(), code("...-.-"));
    }
    expect_no_error_box();
  }
}

TEST_F(SenderScenario, TwoPagesTheSecondBeginsWithTheWordOnRow23) {
  // Words of five characters: 12 after ">> " on row 2, 13 on rows 3 to 22,
  // so word 273 no longer fits on row 22 and moves to row 23.
  std::vector<std::string> words;
  for (int i = 1; i <= 280; ++i) {
    char w[8];
    std::snprintf(w, sizeof w, "w%04d", i);
    words.push_back(w);
  }
  load_message(joined(words), true);
  // After C: 4 sounds for ">> " and 7 for each word; 1902 is the lead-in of
  // word 272, the last on page 1; 1909 that of word 273 on page 2.
  start_sender([&] {
    at_sound(1902, "last word of page 1", [&] {
      EXPECT_EQ(row_bytes(2, 1, 9), ">> w0001 ");
      EXPECT_EQ(row_bytes(3, 1, 6), "w0013 ");
      EXPECT_EQ(row_bytes(22, 1, 6), "w0260 ");
      EXPECT_EQ(row_bytes(22, 73, 6), "w0272 ");
      EXPECT_EQ(row_bytes(23, 1, 6), "w0273 ");
      EXPECT_EQ(row_bytes(24), frame_bottom());
      EXPECT_EQ(row_bytes(25, 1, 31), progress_row(page_seconds(), 272, 280).substr(0, 31));
      EXPECT_GT(page_seconds(), 60);
    });
    at_sound(1909, "first word of page 2", [&] {
      EXPECT_EQ(trainer.first_page_flag, 273);
      EXPECT_EQ(row_bytes(2, 1, 50),
                "w0273 w0274 w0275 w0276 w0277 w0278 w0279 w0280 " + frame_top().substr(48, 2));
      EXPECT_EQ(row_bytes(23), "\xB3" + std::string(78, ' ') + "\xB3");
      // Counted on from the page; the seconds start again.
      EXPECT_EQ(page_seconds(), 0);
      EXPECT_EQ(row_bytes(25, 1, 31), progress_row(0, 273, 280).substr(0, 31));
    });
  });
  step("totals", [&] {
    EXPECT_EQ(row_bytes(2, 1, 50), "w0273 w0274 w0275 w0276 w0277 w0278 w0279 w0280 +*");
    EXPECT_EQ(row_bytes(25), centred(totals(280)));
    EXPECT_LT(page_seconds(), 60);
  });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, WordWhoseBlankEndsInColumn80OfRow22BeginsTheNextPage) {
  // Words of 39 letters and a blank: one after ">> " on row 2, then two a
  // row; word 41, the second on row 22, ends in column 80 and leaves the
  // pending wrap.
  std::vector<std::string> words;
  for (int i = 0; i < 42; ++i) words.push_back(word_of(static_cast<char>('a' + i % 26), 39));
  load_message(joined(words), true);
  // After C: 4 for ">> ", 41 for each word; 1604 is the lead-in of word 40.
  start_sender([&] {
    at_sound(1604, "word 40", [&] {
      EXPECT_EQ(row_bytes(2, 1, 44), ">> " + words[0] + " \xC4");
      EXPECT_EQ(row_bytes(3), words[1] + " " + words[2] + " ");
      EXPECT_EQ(row_bytes(22), words[39] + " " + words[40] + " ");
      EXPECT_EQ(row_bytes(23), "\xB3" + std::string(78, ' ') + "\xB3");
    });
  });
  step("totals", [&] {
    EXPECT_EQ(trainer.first_page_flag, 41);
    EXPECT_EQ(row_bytes(2), words[40] + " " + words[41] + " ");
    EXPECT_EQ(row_bytes(3, 1, 3), "+* ");
    EXPECT_EQ(row_bytes(25), centred(totals(42)));
  });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, WordLongerThanARowOnRow23DoesNotEndThePage) {
  // Row 2 filled after ">> ", rows 3 to 21 by words of 79 and a blank, ten
  // letters on row 22; then 120 letters, which start on row 23 and end on
  // row 24.
  std::vector<std::string> words = {word_of('a', 76)};
  for (int i = 0; i < 19; ++i) words.push_back(word_of('k', 79));
  words.push_back(word_of('b', 10));
  words.push_back(word_of('c', 120));
  words.push_back("dd");
  load_message(joined(words), true);
  start_sender();
  step("totals", [&] {
    EXPECT_EQ(trainer.first_page_flag, 2);  // no page break
    // The yellow letters of the long word start again in its entry column
    // 12, on row 24: the 70th goes below row 24 and scrolls rows 1 to 24
    // up by one; the rest of the word and "dd" follow on the new row 24.
    EXPECT_EQ(row_bytes(1, 1, 4), ">> a");
    EXPECT_EQ(row_bytes(21, 1, 12), word_of('b', 10) + "  ");
    EXPECT_EQ(row_bytes(22), word_of('c', 80));
    EXPECT_EQ(row_bytes(23), word_of('c', 80));
    EXPECT_EQ(row_bytes(24), word_of('c', 51) + " dd +*" + std::string(23, ' '));
    EXPECT_EQ(row_bytes(25), centred(totals(23)));
  });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, SingleWordEndingOnRow23FromTheTopIsSentOnItsOwnPage) {
  // An Escape in the start mark before its first sign leaves the cursor in
  // column 1: the 1700 cells of word 1 and its blank then end on row 23.
  load_message(word_of('e', 1699) + " bb", true);
  start_sender([&] { at_sound(1, "lead-in of the start mark", [&] { press("Esc"); }); });
  step("totals", [&] {
    EXPECT_EQ(trainer.first_page_flag, 2);
    EXPECT_EQ(row_bytes(2, 1, 6), "bb +*\xC4");
    EXPECT_EQ(row_bytes(25), centred(totals(2)));
  });
  run();
  // Every "E" of word 1 sounded.
  int e_sounds = 0;
  for (const auto& s : sounds_since_mark()) e_sounds += s == code(".");
  EXPECT_EQ(e_sounds, 1699);
  expect_no_error_box();
}

TEST_F(SenderScenario, ElapsedSecondsCountOnAcrossMidnight) {
  new_run({2024, 2, 1, 23, 59, 57});
  load_message("aa bb cc dd ee");
  start_sender();
  step("totals", [&] {
    EXPECT_LT(trainer.now_seconds, trainer.start_seconds);  // the timer did wrap
    EXPECT_GE(page_seconds(), 5);
    EXPECT_LE(page_seconds(), 30);
    EXPECT_EQ(row_bytes(25), centred(totals(5)));
  });
  run();
}

// ---------------------------------------------------------------- viewer

TEST_F(SenderScenario, ViewerOfNothingLoadedShowsAnEmptyPageAndItsHint) {
  keys("F5");
  keys("B");
  step("viewer", [&] {
    EXPECT_EQ(row_bytes(2), frame_top());
    EXPECT_EQ(attribute(10, 40), text_attribute(1, 1));
    expect_hint(" Elke toets retour ");
    press("Esc");
  });
  step("messages screen", [&] { EXPECT_TRUE(at_messages_screen()); });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, ViewerShowsAFullPageWithItsMarkerAndWaitsForAKey) {
  // 79 letters and a blank fill a row: word 21 brings the cursor to row 23.
  std::vector<std::string> words;
  for (int i = 0; i < 21; ++i) words.push_back(word_of(static_cast<char>('A' + i), 79));
  load_message(joined(words));
  keys("B");
  step("full page", [&] {
    for (int r = 2; r <= 22; ++r)
      EXPECT_EQ(row_bytes(r), words[static_cast<size_t>(r - 2)] + " ") << r;
    EXPECT_EQ(attribute(2, 1), text_attribute(14, 1));
    EXPECT_EQ(row_bytes(24, 76, 5), "\xC4 >>\xD9");
    EXPECT_EQ(attribute(24, 77), text_attribute(27, 1));
    EXPECT_TRUE(blinking(24, 78));
    EXPECT_EQ(row_bytes(25), centred(loaded_hint("MSG.TXT", 21)));
    press("Esc");
  });
  step("empty page after the last word", [&] {
    EXPECT_EQ(row_bytes(2), frame_top());
    EXPECT_EQ(row_bytes(24), frame_bottom());
    expect_hint(" Elke toets retour ");
    press("Enter");
  });
  step("messages screen", [&] { EXPECT_TRUE(at_messages_screen()); });
  run();
  expect_no_error_box();
}

TEST_F(SenderScenario, ViewerPrintsWordAndBlankApartTheSenderAsOneItem) {
  // 77 letters fill row 2 from column 4. The viewer keeps them on row 2 and
  // its blank opens row 3; the sender, after ">> ab ", moves the word and
  // its blank together to row 3, and "cd " on to row 4.
  const std::string long_word = word_of('x', 77);
  load_message("ab " + long_word + " cd");
  keys("B");
  step("viewer", [&] {
    EXPECT_EQ(row_bytes(2), "ab " + long_word);
    EXPECT_EQ(row_bytes(3, 1, 5), " cd  ");
    press("Enter");
  });
  start_sender();
  step("sender", [&] {
    EXPECT_EQ(row_bytes(2, 1, 7), ">> ab \xC4");
    EXPECT_EQ(row_bytes(3, 1, 78), long_word + " ");
    EXPECT_EQ(row_bytes(4, 1, 6), "cd +* ");
  });
  run();
  expect_no_error_box();
}

}  // namespace
