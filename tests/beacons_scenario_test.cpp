// The call-sign beacon (F3) and the own-text beacon (F4), driven through the
// whole trainer on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/headless/sim_script.h"
#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "platform/audio_sink.h"
#include "platform/sound_stream.h"
#include "tests/support/scenario.h"

namespace {

class BeaconScenario : public Scenario {
 protected:
  bool at_menu() const { return row_bytes(9, 30, 23) == "Callgever .......... F3"; }

  // The field emptied with End, then the text (one key per character) and
  // Enter, in parts that fit in the key buffer.
  void enter(const std::string& text) {
    keys("End");
    const std::string typed = text + "\r";
    for (size_t from = 0; from < typed.size(); from += key_buffer_size)
      type(typed.substr(from, key_buffer_size));
  }
  // F4 with a text and a repeat entry; the ready screen still waits.
  void open_text_beacon(const std::string& text, const std::string& repeat) {
    keys("F4");
    enter(text);
    enter(repeat);
  }
  // F3 with a call and a repeat entry; the confirmation still waits.
  void open_callsign_beacon(const std::string& call, const std::string& repeat) {
    keys("F3");
    enter(call);
    enter(repeat);
  }

  // The countdown's five cells on row 13 from column 37.
  std::string countdown() const { return row_bytes(13, 37, 5); }

  // The music string of one character from its dots and dashes, at tone 40
  // and gap level 10; the speed shows only in the lead-in's tempo.
  static std::string code(const std::string& elements) {
    std::string music;
    for (char e : elements) music += e == '.' ? "L25N40P24" : "L8N40P24";
    return music + "P28P28P28";
  }
  static inline const std::string lead_in_12wpm = "MFT86P12";

  // The countdown and the header clock, read about ten times a second for
  // six seconds from the next key wait on; the time of the first reading.
  struct PauseReadings {
    std::vector<std::string> countdowns, clocks;
    long long first_ms = -1;
  };
  void read_pauses(PauseReadings& out) {
    for (int i = 0; i < 60; ++i) {
      step("reading", [this, &out] {
        if (out.first_ms < 0) out.first_ms = device.now_us() / 1000;
        out.countdowns.push_back(countdown());
        out.clocks.push_back(row_bytes(1, 17, 5));
      });
      wait_ms(100);
    }
  }

  // Times of the music strings since the start of the run, in ms.
  std::vector<long long> sound_times() const {
    std::vector<long long> times;
    for (const auto& e : device.events_of(DeviceEvent::Kind::sound)) times.push_back(e.t_ms);
    return times;
  }
};

// ---------------------------------------------------------------- prompts

TEST_F(BeaconScenario, TextBeaconPromptsAndReadyScreen) {
  keys("F4");
  step("text prompt", [&] {
    EXPECT_EQ(row_bytes(23, 1, 8), " Tekst: ");
    EXPECT_EQ(attribute(23, 1), text_attribute(11, 4));
    // An empty 70-cell field from column 9, its end mark in column 79.
    EXPECT_EQ(row_bytes(23, 9, 2), "\x16\xfa");
    EXPECT_EQ(row_bytes(23, 79, 1), "\x11");
    // The menu stays until the ready screen.
    EXPECT_TRUE(at_menu());
    press("c q Space d x Enter");
  });
  step("repeat prompt", [&] {
    std::string expected(80, ' ');
    expected.replace(19, 24, "Repeattijd in seconden: ");
    expected.replace(43, 4, "\x16\xfa\xfa\x11");
    EXPECT_EQ(row_bytes(23), expected);
    EXPECT_EQ(attribute(23, 20), text_attribute(11, 4));
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    EXPECT_EQ(trainer.typed_text, "CQ DX");
    EXPECT_EQ(trainer.work_text, "cq dx");
    press("3 Enter");
  });
  step("ready screen", [&] {
    EXPECT_FALSE(at_menu());
    EXPECT_EQ(attribute(5, 30), text_attribute(5, 5));
    EXPECT_EQ(row_bytes(11, 2, 78), centred(" cq dx ").substr(1, 78));
    EXPECT_EQ(attribute(11, 38), text_attribute(3, 1));
    EXPECT_EQ(attribute(11, 44), text_attribute(3, 1));
    EXPECT_EQ(row_bytes(23), centred("Bericht zenden. Elke toets start."));
    EXPECT_EQ(row_bytes(23, 24, 7), "Bericht");
    EXPECT_EQ(attribute(23, 24), text_attribute(11, 4));
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    // The menu's hint line stays until the beacon starts.
    EXPECT_EQ(row_bytes(25, 20, 10), "Doe keuze ");
    EXPECT_EQ(trainer.repeat_seconds, 3);
    // Escape starts the beacon like any other key.
    press("Esc");
  });
  step("beacon runs", [&] {
    const std::string hint = "Berichtgever  ESCStop";
    EXPECT_EQ(row_bytes(25), centred(hint));
    EXPECT_EQ(row_bytes(25, 30, 21), hint);
    EXPECT_EQ(foreground(25, 30), 3);
    EXPECT_EQ(foreground(25, 44), 14);
    EXPECT_EQ(foreground(25, 47), 3);
    EXPECT_EQ(row_bytes(11, 38, 5), "cq dx");
    press("A");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  keys("F4");
  step("the text is offered again", [&] {
    EXPECT_EQ(row_bytes(23, 9, 6), "CQ DX\xfa");
    press("Esc");
  });
  step("full menu after Escape", [&] {
    EXPECT_TRUE(at_full_menu());
    EXPECT_EQ(trainer.typed_text, "CQ DX");
  });
  run();
}

TEST_F(BeaconScenario, AcceptedEmptyTextShowsTwoBlanks) {
  open_text_beacon("", "1");
  step("ready screen", [&] {
    EXPECT_EQ(trainer.typed_text, "");
    EXPECT_EQ(trainer.work_text, "");
    EXPECT_EQ(attribute(11, 40), text_attribute(3, 1));
    EXPECT_EQ(attribute(11, 41), text_attribute(3, 1));
    EXPECT_EQ(attribute(11, 39), text_attribute(5, 5));
    EXPECT_EQ(attribute(11, 42), text_attribute(5, 5));
  });
  run();
}

TEST_F(BeaconScenario, CallPromptsAndConfirmation) {
  keys("F3");
  step("call prompt", [&] {
    EXPECT_EQ(row_bytes(23, 30, 8), " Call : ");
    EXPECT_EQ(attribute(23, 30), text_attribute(14, 4));
    // An empty 9-cell field from column 38, its end mark in column 47.
    EXPECT_EQ(row_bytes(23, 38, 10), "\x16\xfa\xfa\xfa\xfa\xfa\xfa\xfa\xfa\x11");
    EXPECT_TRUE(at_menu());
    press("p a 3 x y z Enter");
  });
  step("repeat prompt over the call prompt", [&] {
    std::string expected(80, ' ');
    const std::string prompt = "Callgever call: PA3XYZ. Repeattijd in seconden: ";
    expected.replace(9, prompt.size(), prompt);
    expected.replace(58 - 1, 4, "\x16\xfa\xfa\x11");
    EXPECT_EQ(row_bytes(23), expected);
    EXPECT_EQ(attribute(23, 10), text_attribute(14, 4));
    EXPECT_EQ(trainer.call_sign, "PA3XYZ");
    press("2 Enter");
  });
  step("confirmation", [&] {
    EXPECT_EQ(row_bytes(23), centred("Starten Callgever pa3xyz. Elke toets verder"));
    EXPECT_EQ(attribute(23, 20), text_attribute(12, 4));
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    EXPECT_TRUE(at_menu());
    EXPECT_EQ(row_bytes(25, 20, 10), "Doe keuze ");
    press("Esc");
  });
  step("Escape goes back to the call prompt with the call", [&] {
    EXPECT_EQ(row_bytes(23, 30, 18), " Call : PA3XYZ\xfa\xfa\xfa\x11");
    EXPECT_EQ(attribute(22, 1), text_attribute(12, 4));
    press("Enter");
  });
  step("repeat prompt again", [&] {
    EXPECT_EQ(row_bytes(23, 10, 48), "Callgever call: PA3XYZ. Repeattijd in seconden: ");
    press("2 Enter");
  });
  step("confirmation again", [&] {
    EXPECT_EQ(row_bytes(23), centred("Starten Callgever pa3xyz. Elke toets verder"));
    press("Enter");
  });
  step("beacon runs", [&] {
    std::string hint_row(80, ' ');
    hint_row.replace(35, 9, "Callgever");
    hint_row.replace(69, 9, "[ESC]Stop");
    EXPECT_EQ(row_bytes(25), hint_row);
    EXPECT_EQ(attribute(25, 36), text_attribute(3, 0));
    EXPECT_EQ(attribute(25, 70), text_attribute(7, 0));
    EXPECT_EQ(attribute(25, 78), text_attribute(7, 0));
    EXPECT_EQ(row_bytes(11, 37, 6), "pa3xyz");
    press("A");
  });
  step("full menu", [&] {
    EXPECT_TRUE(at_full_menu());
    EXPECT_EQ(trainer.call_sign, "PA3XYZ");
    EXPECT_EQ(trainer.work_text, "PA3XYZ");
  });
  run();
}

struct CallCase {
  const char* name;
  const char* keys;  // at the call field
  const char* call;  // stored
};

TEST_F(BeaconScenario, EmptyCallBecomesTheDefaultAndIsOfferedNextTime) {
  const CallCase cases[] = {
      {"empty", "Enter", "QX7KRN"},
      {"blanks only", "Space Space Space Enter", "QX7KRN"},
      {"lower case", "e i 5 Enter", "EI5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    keys("F3");
    keys(c.keys);
    step("repeat prompt", [&] {
      const std::string call = c.call;
      EXPECT_EQ(row_bytes(23, 10, static_cast<int>(call.size() + 42)),
                "Callgever call: " + call + ". Repeattijd in seconden: ");
      EXPECT_EQ(trainer.call_sign, call);
      press("Esc");
    });
    step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
    keys("F3");
    step("the call is offered", [&] {
      const std::string call = c.call;
      EXPECT_EQ(row_bytes(23, 38, static_cast<int>(call.size() + 1)), call + "\xfa");
      press("Enter");
    });
    enter("1");
    step("confirmation in lower case", [&] {
      EXPECT_EQ(row_bytes(23),
                centred("Starten Callgever " + text_lower(c.call) + ". Elke toets verder"));
    });
    run();
  }
}

TEST_F(BeaconScenario, CancelledPromptsGoToTheFullMenu) {
  const char* cancel_keys[] = {"Esc", "Up", "F1", "Alt+1"};
  for (const char* key : cancel_keys) {
    SCOPED_TRACE(key);
    for (int beacon : {3, 4}) {
      SCOPED_TRACE(beacon);
      new_run();
      keys("F" + std::to_string(beacon));
      keys(key);
      step("full menu after the text or call", [&] { EXPECT_TRUE(at_full_menu()); });
      keys("F" + std::to_string(beacon));
      keys("End a b Enter");
      keys(std::string("5 ") + key);
      step("full menu after the repeat time", [&] {
        EXPECT_TRUE(at_full_menu());
        EXPECT_EQ(trainer.repeat_seconds, 0);
        // The text or call of the first field is kept all the same.
        EXPECT_EQ(beacon == 3 ? trainer.call_sign : trainer.typed_text, "AB");
      });
      run();
    }
  }
}

struct RepeatCase {
  const char* name;
  const char* entry;
  bool starts;
  int seconds;
};

TEST_F(BeaconScenario, RepeatTimeEntries) {
  const RepeatCase cases[] = {
      {"0", "0", false, 0},
      {"empty", "", false, 0},
      {"letters", "ab", false, 0},
      {"9E9 beyond 16 bits", "9E9", false, 0},
      {"4E4 beyond 16 bits", "4E4", false, 0},
      {"5", "5", true, 5},
      {"2.5 to even", "2.5", true, 2},
      {"1.5 to even", "1.5", true, 2},
      {"0.4 passes the zero test", "0.4", true, 0},
      {"negative", "-7", true, -7},
      {"999", "999", true, 999},
      {"1E4 within 16 bits", "1E4", true, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int beacon : {3, 4}) {
      SCOPED_TRACE(beacon);
      new_run();
      if (beacon == 3)
        open_callsign_beacon("", c.entry);
      else
        open_text_beacon("e", c.entry);
      step("after the repeat time", [&] {
        if (c.starts) {
          EXPECT_NE(row_bytes(23).find(beacon == 3 ? "Starten Callgever" : "Bericht zenden."),
                    std::string::npos);
          EXPECT_EQ(trainer.repeat_seconds, c.seconds);
        } else {
          EXPECT_TRUE(at_full_menu());
          EXPECT_EQ(trainer.repeat_seconds, 0);
        }
      });
      run();
      EXPECT_TRUE(error_boxes().empty());
    }
  }
}

// ---------------------------------------------------------------- the display

struct BoxCase {
  const char* text;
  int outer_left, outer_right, inner_left, inner_right, text_column;
};

TEST_F(BeaconScenario, BoxesAroundTheText) {
  const BoxCase cases[] = {
      {"pa3abc/p4", 32, 48, 34, 46, 36},
      {"the quick brown fox jumps over the lazy dog 0123456789 the quick brown", 1, 78, 3, 76,
       5},
      {"pa3abc", 33, 46, 35, 44, 37},
      {"", 36, 43, 38, 41, 40},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    SCOPED_TRACE(text.size());
    new_run();
    // At the top speed the long text passes quicker in virtual time.
    keys("F6");
    type("35\r");
    open_text_beacon(text, "5");
    keys("A");
    step("first pause", [&] {
      const auto blue = text_attribute(1, 1);
      const auto work = text_attribute(5, 5);
      EXPECT_EQ(row_bytes(9, c.outer_left, 1), "\xda");
      EXPECT_EQ(row_bytes(9, c.outer_right, 1), "\xbf");
      EXPECT_EQ(row_bytes(15, c.outer_left, 1), "\xc0");
      EXPECT_EQ(row_bytes(15, c.outer_right, 1), "\xd9");
      EXPECT_EQ(row_bytes(10, c.inner_left, 1), "\xda");
      EXPECT_EQ(row_bytes(10, c.inner_right, 1), "\xbf");
      EXPECT_EQ(row_bytes(14, c.inner_left, 1), "\xc0");
      EXPECT_EQ(row_bytes(14, c.inner_right, 1), "\xd9");
      for (int r = 9; r <= 15; ++r) {
        EXPECT_EQ(attribute(r, c.outer_left), blue) << r;
        EXPECT_EQ(attribute(r, c.outer_right), blue) << r;
        if (c.outer_left > 1) {
          EXPECT_EQ(attribute(r, c.outer_left - 1), work) << r;
        }
        EXPECT_EQ(attribute(r, c.outer_right + 1), work) << r;
      }
      EXPECT_EQ(attribute(8, c.outer_left + 1), work);
      EXPECT_EQ(attribute(16, c.outer_left + 1), work);
      EXPECT_EQ(attribute(10, c.inner_left), blue);
      // The whole text sent: yellow, one blank column from the inner border.
      const int length = static_cast<int>(text.size());
      EXPECT_EQ(row_bytes(11, c.text_column, length), text);
      for (int col = c.text_column; col < c.text_column + length; ++col)
        EXPECT_EQ(attribute(11, col), text_attribute(14, 1)) << col;
      EXPECT_EQ(row_bytes(11, c.text_column - 1, 1), " ");
      EXPECT_EQ(row_bytes(11, c.text_column + length, 1), " ");
      EXPECT_EQ(c.text_column - 2, c.inner_left);
      // The countdown just began: two blanks, 5, two blanks.
      EXPECT_EQ(countdown(), "  5  ");
      for (int col = 37; col <= 41; ++col) EXPECT_EQ(attribute(13, col), text_attribute(11, 1));
      press("Esc");
    });
    step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
    run();
  }
}

TEST_F(BeaconScenario, TextTurnsYellowAsItIsSent) {
  open_text_beacon("abc", "5");
  std::vector<std::string> shown;
  std::vector<std::vector<int>> colours;
  auto look = [&] {
    shown.push_back(row_bytes(11, 39, 3));
    colours.push_back({foreground(11, 39), foreground(11, 40), foreground(11, 41)});
    EXPECT_EQ(background(11, 39), 1);
  };
  step("start", [&] {
    press("A");
    at_sound(1, "lead-in", look);
    at_sound(3, "the b", look);
    at_sound(4, "the c", look);
  });
  step("pause", look);
  run();
  const std::vector<std::string> expected_text(4, "abc");
  EXPECT_EQ(shown, expected_text);
  const std::vector<std::vector<int>> expected_colours = {
      {3, 3, 3}, {14, 3, 3}, {14, 14, 3}, {14, 14, 14}};
  EXPECT_EQ(colours, expected_colours);
}

// A letter with an accent is typed as its code page 437 byte, which has no
// Morse code: the error box, whose Yes skips it; the letters around it go.
TEST_F(BeaconScenario, LetterWithAnAccentBringsUpTheErrorBoxAndYesSkipsIt) {
  open_text_beacon("e\u00e9e", "5");
  step("ready screen", [&] {
    EXPECT_EQ(trainer.typed_text, "E\x82" "E");
    EXPECT_EQ(row_bytes(11, 38, 5), " e\x82" "e ");
    mark_sounds();
    press("A");
  });
  expect_boxes({"Unhandled Error #9"});
  step("pause", [&] {
    EXPECT_EQ(row_bytes(11, 39, 3), "e\x82" "e");
    EXPECT_EQ(foreground(11, 40), 14);
    press("Esc");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  const auto boxes = error_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(std::find(boxes[0].lines.begin(), boxes[0].lines.end(), "Subscript out of range"),
            boxes[0].lines.end());
  const std::vector<std::string> sent = {lead_in_12wpm, code("."), code(".")};
  EXPECT_EQ(sounds_since_mark(), sent);
}

TEST_F(BeaconScenario, CountdownOfFiveThenTheNextTransmission) {
  open_text_beacon("te", "5");
  step("start", [&] {
    mark_sounds();
    press("A");
  });
  // Over the first pause and into the second.
  PauseReadings readings;
  read_pauses(readings);
  step("end", [&] { press("Esc"); });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();

  std::vector<std::string> shown;
  for (const auto& r : readings.countdowns)
    if (shown.empty() || shown.back() != r) shown.push_back(r);
  ASSERT_GE(shown.size(), 6u);
  const std::vector<std::string> expected = {"  5  ", "  4  ", "  3  ", "  2  ", "  1  ",
                                             "  5  "};
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 6), expected);
  for (const auto& clock : readings.clocks) EXPECT_EQ(clock, "10:00");

  const std::vector<std::string> sent = {lead_in_12wpm, code("-"), code("."),
                                         lead_in_12wpm, code("-"), code(".")};
  EXPECT_EQ(sounds_since_mark(), sent);
  // Five whole seconds of the rounded clock: 4 to 5 seconds, give or take
  // a clock tick.
  const auto times = sound_times();
  ASSERT_GE(times.size(), 6u);
  const long long pause_ms = times[times.size() - 3] - readings.first_ms;
  EXPECT_GE(pause_ms, 3900);
  EXPECT_LE(pause_ms, 5100);
}

// ---------------------------------------------------------------- keys

TEST_F(BeaconScenario, KeyInAPauseEndsTheBeaconAndIsConsumed) {
  for (const char* key : {"A", "F6", "Esc"}) {
    SCOPED_TRACE(key);
    new_run();
    open_text_beacon("ee", "5");
    step("start", [&] {
      mark_sounds();
      press("A");
    });
    step("pause", [&] {
      EXPECT_EQ(countdown(), "  5  ");
      press(key);
    });
    // F6 would have opened the speed dialog.
    step("full menu", [&] {
      EXPECT_TRUE(at_full_menu());
      EXPECT_EQ(row_bytes(21, 38, 6), "      ");
      EXPECT_EQ(row_bytes(25, 20, 10), "Doe keuze ");
      EXPECT_EQ(trainer.work_text, "EE");
    });
    run();
    const std::vector<std::string> sent = {lead_in_12wpm, code("."), code(".")};
    EXPECT_EQ(sounds_since_mark(), sent);
  }
}

TEST_F(BeaconScenario, OtherKeyInATransmissionIsDropped) {
  open_text_beacon("eee", "5");
  step("start", [&] {
    mark_sounds();
    press("A");
    // Read (and dropped) before the second e.
    at_sound(2, "first e", [] { press("B"); });
  });
  step("pause", [&] {
    EXPECT_EQ(key_waiting(), 0);
    EXPECT_EQ(countdown(), "  5  ");
    EXPECT_EQ(row_bytes(11, 39, 3), "eee");
    press("Esc");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  const std::vector<std::string> sent = {lead_in_12wpm, code("."), code("."), code(".")};
  EXPECT_EQ(sounds_since_mark(), sent);
}

TEST_F(BeaconScenario, EscapeInATransmissionEndsAtOnce) {
  open_callsign_beacon("", "5");
  step("start", [&] {
    mark_sounds();
    press("A");
    // Read before the third character.
    at_sound(3, "the X", [] { press("Esc"); });
  });
  // No pause follows: the next wait is the menu's.
  step("full menu", [&] {
    EXPECT_TRUE(at_full_menu());
    EXPECT_EQ(trainer.work_text, "\x1b");
    EXPECT_EQ(trainer.call_sign, "QX7KRN");
  });
  run();
  const std::vector<std::string> sent = {lead_in_12wpm, code("--.-"), code("-..-")};
  EXPECT_EQ(sounds_since_mark(), sent);
}

TEST_F(BeaconScenario, BackToBackTransmissionsEndedByAKeyInTheirPause) {
  // With 0 every pass of the pause reaches the interval; a key read in that
  // very pass still ends the beacon.
  for (const char* repeat : {"0.4", "-3"}) {
    SCOPED_TRACE(repeat);
    new_run();
    open_text_beacon("e", repeat);
    step("start", [&] {
      mark_sounds();
      press("A");
      // After the key read of the third e: the pause reads it.
      at_sound(6, "third e", [] { press("B"); });
    });
    step("full menu", [&] {
      EXPECT_TRUE(at_full_menu());
      EXPECT_EQ(key_waiting(), 0);
      EXPECT_EQ(trainer.work_text, "E");
    });
    run();
    const std::vector<std::string> sent = {lead_in_12wpm, code("."), lead_in_12wpm,
                                           code("."),     lead_in_12wpm, code(".")};
    EXPECT_EQ(sounds_since_mark(), sent);
    // No whole second of pause between them.
    const auto times = sound_times();
    ASSERT_GE(times.size(), 6u);
    const size_t first = times.size() - 6;
    EXPECT_LT(times[first + 2] - times[first + 1], 1000);
    EXPECT_LT(times[first + 4] - times[first + 3], 1000);
  }
}

TEST_F(BeaconScenario, EmptyTextWithRepeatZeroEndedByAKey) {
  open_text_beacon("", "0.4");
  step("start", [&] {
    mark_sounds();
    press("A");
  });
  // The pause now goes round without a key read in a transmission.
  step("beacon runs", [&] {
    EXPECT_EQ(row_bytes(9, 36, 1), "\xda");
    EXPECT_EQ(row_bytes(9, 43, 1), "\xbf");
    EXPECT_EQ(row_bytes(13, 37, 1), " ");
    EXPECT_EQ(attribute(13, 37), text_attribute(11, 1));
    press("Enter");
  });
  step("full menu", [&] {
    EXPECT_TRUE(at_full_menu());
    EXPECT_EQ(trainer.work_text, "");
  });
  run();
  // Only the sender's silent lead-in, again and again.
  const auto sent = sounds_since_mark();
  ASSERT_GE(sent.size(), 2u);
  for (const auto& s : sent) EXPECT_EQ(s, lead_in_12wpm);
}

TEST_F(BeaconScenario, SimulatorGivesUpOnABeaconThatNeverWaits) {
  // A call sent again at once: only Escape during a transmission ends it, so
  // the script's last idle would never return.
  const std::string script =
      "idle\nkey F3\nidle\nkey Enter\nidle\ntype 0.4\nkey Enter\nidle\nkey A\nidle\nscreen\n";
  try {
    run_sim_script(script, SimOptions{}, trainer_main);
    ADD_FAILURE() << "the idle waited for good";
  } catch (const SimIdleGaveUp& gave_up) {
    EXPECT_EQ(gave_up.line, 10);
    const std::string& report = gave_up.report;
    const size_t gave_up_at = report.find("\nidle t=");
    ASSERT_NE(gave_up_at, std::string::npos) << report.substr(report.size() - 500);
    EXPECT_EQ(report.substr(gave_up_at), "\nidle t=" + report.substr(gave_up_at + 8, 8) +
                                               " gave up: the program did not wait for a key in "
                                               "an hour of virtual time\nexit 0\n");
    // The call went out again and again in that hour.
    size_t sounds_played = 0;
    for (size_t at = report.find("\nsound t="); at != std::string::npos;
         at = report.find("\nsound t=", at + 1))
      ++sounds_played;
    EXPECT_GT(sounds_played, 1000u);
  }
}

TEST_F(BeaconScenario, BackToBackShortTransmissionsKeepTheSoundQueueShort) {
  // Each lead-in is too short to wait by itself; without a bound the queue
  // would grow by one every pass of the pause.
  open_text_beacon("", "0.4");
  keys("A");
  wait_ms(20000);
  step("after 20 seconds", [&] {
    const long long queued_ms = sound_frames_ms(
        static_cast<long long>(sound_stream().blocks_waiting()) * sound_block_frames);
    EXPECT_LE(queued_ms, 1500);
    EXPECT_GT(sounds().size(), 20u);
    press("Enter");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
}

// ---------------------------------------------------------------- midnight

TEST_F(BeaconScenario, PauseAcrossMidnightEndsAfterItsInterval) {
  new_run({2024, 2, 1, 23, 59, 55});
  open_text_beacon("e", "5");
  wait_ms(3000);
  step("start at 23:59:58", [&] {
    mark_sounds();
    press("A");
  });
  PauseReadings readings;
  read_pauses(readings);
  step("end", [&] { press("Esc"); });
  run();

  const std::vector<std::string> sent = {lead_in_12wpm, code("."), lead_in_12wpm, code(".")};
  const auto heard = sounds_since_mark();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard, sent);
  // The pause began at 23:59:58 and ended after its 5 seconds, past midnight.
  EXPECT_GE(readings.first_ms, 3000);
  EXPECT_LT(readings.first_ms, 4000);
  const auto times = sound_times();
  const long long pause_ms = times[times.size() - 2] - readings.first_ms;
  EXPECT_GE(pause_ms, 3900);
  EXPECT_LE(pause_ms, 5100);
  // The countdown never jumps: it only counts down from 5 to 1.
  for (const auto& r : readings.countdowns) {
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r.substr(0, 2), "  ") << r;
    EXPECT_GE(r[2], '1') << r;
    EXPECT_LE(r[2], '5') << r;
    EXPECT_EQ(r.substr(3), "  ") << r;
  }
  EXPECT_EQ(readings.clocks.front(), "23:59");
  EXPECT_EQ(readings.clocks.back(), "00:00");
}

// ---------------------------------------------------------------- sound

TEST_F(BeaconScenario, SoundOfTwoCallTransmissionsAt20Wpm) {
  keys("F6");
  type("20\r");
  open_callsign_beacon("", "1");
  step("start", [&] {
    mark_sounds();
    press("A");
    // After the key read of the last N of the second call: the pause reads it.
    at_sound(14, "second N", [] { press("A"); });
  });
  // Past the first pause, which must end by itself.
  wait_ms(2000);
  step("full menu", [&] {
    EXPECT_TRUE(at_full_menu());
    EXPECT_EQ(trainer.work_text, "QX7KRN");
  });
  run();

  const std::string lead = "MFT134P12";
  const char* call[] = {"--.-", "-..-", "--...", "-.-", ".-.", "-."};
  std::vector<std::string> expected;
  for (int transmission = 0; transmission < 2; ++transmission) {
    expected.push_back(lead);
    for (const char* elements : call) expected.push_back(code(elements));
  }
  EXPECT_EQ(sounds_since_mark(), expected);
}

}  // namespace
