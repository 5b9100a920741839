// The Morse keying on the headless device: settings, code table, sender and
// the settings text parser.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "morse/morse.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "tests/support/scenario.h"

namespace {

// One-character string holding the Escape key. It is pushed into the keyboard buffer, and it is
// also what send_morse_text leaves in its argument after stopping on Escape.
const std::string esc(1, key_escape);
// Table text for a dot at the default tone 40: a note of length 25, then pause P24 between
// elements. A dash differs only in its length, 8.
const std::string dit = "L25N40P24";
const std::string dah = "L8N40P24";
// Three P28 pauses, which the sender appends after every character while the gap level shows as
// 10.
const std::string gap3 = "P28P28P28";

class MorseKeyingTest : public DeviceTest {
 protected:
  // morse is state outside the fixture, so each test starts from a fresh MorseState rather than
  // the settings a previous test left.
  MorseKeyingTest() { morse = MorseState{}; }

  // Row 1 from column 52, where the settings stand (28 cells).
  std::string status_row() const { return row_bytes(1, 52, 28); }

  // Message boxes the device has shown, used to check the error dialog raised by an out-of-range
  // character.
  std::vector<DeviceEvent> boxes() const { return device.events_of(DeviceEvent::Kind::box); }

  // The settings as the first menu leaves them.
  void defaults() {
    // apply_morse_settings takes its command by reference and rewrites it, so it needs a named
    // string. An empty one sets tempo 76, tone N40 and gap P28, as the first settings case shows.
    std::string none;
    apply_morse_settings(none);
  }
};

// ---------------------------------------------------------------- settings

struct SettingsCase {
  const char* name;
  int16_t speed_before;    // 0: untouched start state
  const char* gap_before;
  const char* command;
  int16_t speed_after;
  const char* tone_after;
  // What apply_morse_settings leaves in its argument: PARIS after any non-empty command, and empty
  // after an empty one.
  const char* command_after;
  const char* status;      // row 1 from column 52
};

// The listed speeds fit tempo = 6 x WPM + 4. WPM9 gives 58, and WPM without a number counts as 5
// and gives 34. WPM50 would be 304, so it stops at 255, which the status shows as WPM 41; a start
// tempo of 255 likewise comes out as 250, which is 6 x 41 + 4.
const SettingsCase settings_cases[] = {
    {"first empty call", 0, "", "", 76, "N40", "", "Space: 10  WPM: 12 Toon: 40 "},
    {"wpm 9", 0, "", "WPM9", 58, "N40", "PARIS", "Space: 10  WPM: 9 Toon: 40 "},
    {"lower-case wpm 20", 0, "", "wpm20", 124, "N40", "PARIS", "Space: 10  WPM: 20 Toon: 40 "},
    {"wpm without number", 0, "", "WPM", 34, "N40", "PARIS", "Space: 10  WPM: 5 Toon: 40 "},
    {"wpm 50 held at 255", 0, "", "WPM50", 255, "N40", "PARIS", "Space: 10  WPM: 41 Toon: 40 "},
    {"tone 70", 0, "", "Toon 70", 76, "N70", "PARIS", "Space: 10  WPM: 12 Toon: 70 "},
    {"tone without number", 0, "", "TOON", 76, "N40", "PARIS", "Space: 10  WPM: 12 Toon: 40 "},
    {"tone 100", 0, "", "TOON100", 76, "N80", "PARIS", "Space: 10  WPM: 12 Toon: 80 "},
    {"tone 87 passes", 0, "", "TOON87", 76, "N87", "PARIS", "Space: 10  WPM: 12 Toon: 87 "},
    {"tone -3", 0, "", "TOON-3", 76, "N40", "PARIS", "Space: 10  WPM: 12 Toon: 40 "},
    {"tone 12.5 rounds to even", 0, "", "TOON12.5", 76, "N12", "PARIS",
     "Space: 10  WPM: 12 Toon: 12 "},
    {"tone at tempo 255", 255, "", "TOON50", 250, "N50", "PARIS", "Space: 10  WPM: 41 Toon: 50 "},
    {"other command refreshes", 0, "", "paris", 76, "N40", "PARIS", "Space: 10  WPM: 12 Toon: 40 "},
    {"gap P5 is level 3", 0, "P5", "", 76, "N40", "", "Space: 3  WPM: 12 Toon: 40 "},
    {"gap P2 is level 1", 0, "P2", "", 76, "N40", "", "Space: 1  WPM: 12 Toon: 40 "},
    {"gap P4 is level 10", 0, "P4", "", 76, "N40", "", "Space: 10  WPM: 12 Toon: 40 "},
    {"gap p5 (case) is level 10", 0, "p5", "", 76, "N40", "", "Space: 10  WPM: 12 Toon: 40 "},
};

TEST_F(MorseKeyingTest, ApplySettingsCommands) {
  for (const auto& c : settings_cases) {
    SCOPED_TRACE(c.name);
    // Each case starts fresh so no tempo, tone or gap leaks from the case before. text_cls clears
    // the status row that the case then reads back.
    morse = MorseState{};
    morse.speed_tempo = c.speed_before;
    morse.gap_pause = c.gap_before;
    text_cls();
    std::string command = c.command;
    apply_morse_settings(command);
    EXPECT_EQ(morse.speed_tempo, c.speed_after);
    EXPECT_EQ(morse.tone_note, c.tone_after);
    EXPECT_EQ(command, c.command_after);
    std::string status = c.status;
    // The status drawn on screen and the string settings_status_text returns must agree.
    EXPECT_EQ(status_row().substr(0, status.size()), status);
    EXPECT_EQ(settings_status_text(), status);
    // An empty start gap comes out as P28; a gap set before the call is kept as it was.
    EXPECT_EQ(morse.gap_pause, std::string(*c.gap_before ? c.gap_before : "P28"));
  }
}

TEST_F(MorseKeyingTest, EmptyCommandPutsCursorBackInYellowOnBlue) {
  // This colour does not survive. After the empty command the cursor position is restored, but the
  // next print uses yellow on blue (14, 1).
  text_color(2, 3);
  text_locate(10, 20);
  defaults();
  EXPECT_EQ(text_cursor_row(), 10);
  EXPECT_EQ(text_cursor_column(), 20);
  text_print("X");
  EXPECT_EQ(attribute(10, 20), text_attribute(14, 1));
  // The status at columns 52 to 79 of row 1 is drawn in attribute (7, 0), and row 25 stays blank
  // because no PARIS prompt is shown.
  EXPECT_EQ(attribute(1, 52), text_attribute(7, 0));
  EXPECT_EQ(attribute(1, 79), text_attribute(7, 0));
  EXPECT_EQ(row_bytes(25), std::string(80, ' '));
}

TEST_F(MorseKeyingTest, SpeedCommandShowsParisAndWaitsOnRow25InWhiteOnRed) {
  text_locate(10, 20);
  std::string command = "WPM9";
  apply_morse_settings(command);
  // A non-empty command writes " paris " in columns 1 to 7 of row 25 and parks the cursor at
  // column 2, so the next print lands on the p in white on red (15, 4).
  EXPECT_EQ(row_bytes(25, 1, 7), " paris ");
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(attribute(25, c), text_attribute(7, 0)) << c;
  EXPECT_EQ(text_cursor_row(), 25);
  EXPECT_EQ(text_cursor_column(), 2);
  text_print("X");
  EXPECT_EQ(attribute(25, 2), text_attribute(15, 4));
}

// ---------------------------------------------------------------- code table

TEST_F(MorseKeyingTest, CodeTableAtTheDefaultTone) {
  defaults();
  EXPECT_EQ(morse.morse_table['A'], dit + dah);
  EXPECT_EQ(morse.morse_table['E'], dit);
  EXPECT_EQ(morse.morse_table['0'], dah + dah + dah + dah + dah);
  EXPECT_EQ(morse.morse_table['?'], dit + dit + dah + dah + dit + dit);
  EXPECT_EQ(morse.morse_table['>'], dah + dit + dah + dit + dah);
  EXPECT_EQ(morse.morse_table['*'], dit + dit + dit + dah + dit + dah);
  // The word space is a pause only, with no note in it.
  EXPECT_EQ(morse.morse_table[' '], "P48");

  // 46 filled entries; exactly these 55 codes stay empty.
  std::set<int> empty;
  // Codes 0 to 31, 33 to 41, 58, 59, 60, 64 and 91 to 100 give 32 + 9 + 4 + 10 = 55 empty slots.
  // The other 46 of the 101 slots from 0 to 100 hold codes.
  for (int code = 0; code <= 31; ++code) empty.insert(code);
  for (int code = 33; code <= 41; ++code) empty.insert(code);
  for (int code : {58, 59, 60, 64}) empty.insert(code);
  for (int code = 91; code <= 100; ++code) empty.insert(code);
  ASSERT_EQ(empty.size(), 55u);
  for (int code = 0; code <= 100; ++code)
    EXPECT_EQ(morse.morse_table[code].empty(), empty.count(code) == 1) << "code " << code;
}

TEST_F(MorseKeyingTest, EveryCharacterSpellsItsElements) {
  // International Morse Code (ITU-R M.1677), plus the four procedure signs.
  const std::pair<char, const char*> codes[] = {
      {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},
      {'F', "..-."},  {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},
      {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},    {'N', "-."},    {'O', "---"},
      {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
      {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
      {'Z', "--.."},  {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
      {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."},
      {'/', "-..-."}, {',', "--..--"}, {'-', "-....-"}, {'.', ".-.-.-"}, {'+', ".-.-."},
      {'=', "-...-"},
  };
  defaults();
  for (const auto& [character, elements] : codes) {
    std::string music;
    // Each pattern is spelled from the dit and dah pieces, so any entry built at another tone or
    // length fails.
    for (const char* e = elements; *e; ++e) music += *e == '.' ? dit : dah;
    EXPECT_EQ(morse.morse_table[character], music) << character;
  }
}

TEST_F(MorseKeyingTest, ToneChangeRebuildsEveryEntry) {
  defaults();
  std::string command = "Toon 70";
  apply_morse_settings(command);
  // Only the note number changes; the lengths 25 and 8 and the P24 pauses stay.
  EXPECT_EQ(morse.morse_table['A'], "L25N70P24L8N70P24");
  for (int code = 0; code <= 100; ++code) {
    const std::string& entry = morse.morse_table[code];
    EXPECT_EQ(entry.find("N40"), std::string::npos) << code;
    // The space entry is P48 alone and has no note, so it cannot contain N70.
    if (!entry.empty() && code != ' ') {
      EXPECT_NE(entry.find("N70"), std::string::npos) << code;
    }
  }
}

// ---------------------------------------------------------------- sender

TEST_F(MorseKeyingTest, SendEchoesThenRePrintsInYellow) {
  defaults();
  text_locate(5, 10);
  std::string text = "paris";
  send_morse_text(text);
  // The argument is upper-cased in place, while the echo on screen stays lower case.
  EXPECT_EQ(text, "PARIS");
  EXPECT_EQ(row_bytes(5, 10, 5), "paris");
  // The echoed cells are then printed over in yellow on blue (14, 1), and the cursor ends just
  // past them at column 15.
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(attribute(5, c), text_attribute(14, 1)) << c;
  EXPECT_EQ(text_cursor_row(), 5);
  EXPECT_EQ(text_cursor_column(), 15);
  // The lead-in's tempo is the speed tempo plus 10: 76 + 10 gives T86 here, and WPM20's 124 gives
  // T134 in the empty-text test. Each character then sounds its table entry followed by gap3.
  const std::vector<std::string> expected = {
      "MFT86P12",
      morse.morse_table['P'] + gap3,
      morse.morse_table['A'] + gap3,
      morse.morse_table['R'] + gap3,
      morse.morse_table['I'] + gap3,
      morse.morse_table['S'] + gap3,
  };
  EXPECT_EQ(device.sound_strings(), expected);
}

TEST_F(MorseKeyingTest, ConsecutiveSendsLineUp) {
  defaults();
  text_locate(4, 16);
  std::string first = "AB ", second = "CD ";
  send_morse_text(first);
  send_morse_text(second);
  // The second echo starts where the first one left the cursor, and both echo in lower case.
  EXPECT_EQ(row_bytes(4, 16, 6), "ab cd ");
}

TEST_F(MorseKeyingTest, EmptyTextPlaysTheLeadInAlone) {
  std::string command = "WPM20";
  apply_morse_settings(command);
  text_locate(7, 33);
  std::string text;
  send_morse_text(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(text_cursor_row(), 7);
  EXPECT_EQ(text_cursor_column(), 33);
  EXPECT_EQ(device.sound_strings(), std::vector<std::string>{"MFT134P12"});
}

TEST_F(MorseKeyingTest, EscapeWaitingInTheBufferStopsBeforeTheFirstCharacter) {
  defaults();
  text_locate(5, 1);
  key_push(esc);
  std::string text = "paris";
  send_morse_text(text);
  // Stopping replaces the text with the Escape it read, and no character sounds after the lead-in.
  EXPECT_EQ(text, esc);
  EXPECT_EQ(device.sound_strings(), std::vector<std::string>{"MFT86P12"});
  // None of the echoed cells is re-printed, so all of them keep attribute (3, 1).
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(attribute(5, c), text_attribute(3, 1)) << c;
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(MorseKeyingTest, OtherKeyIsDroppedAndEscapeSeenOneCharacterLater) {
  defaults();
  text_locate(5, 1);
  key_push("Q");
  key_push(esc);
  std::string text = "paris";
  send_morse_text(text);
  EXPECT_EQ(text, esc);
  // Q is read and thrown away after P sounds. The Escape behind it is read before A, so only P
  // plays and only column 1 turns yellow.
  const std::vector<std::string> expected = {"MFT86P12", morse.morse_table['P'] + gap3};
  EXPECT_EQ(device.sound_strings(), expected);
  EXPECT_EQ(attribute(5, 1), text_attribute(14, 1));
  EXPECT_EQ(attribute(5, 2), text_attribute(3, 1));
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(MorseKeyingTest, EscapeAfterTheLastKeyReadStaysInTheBuffer) {
  defaults();
  text_locate(5, 1);
  // The last character is read at once; its sound then takes over half a
  // second, during which Escape arrives.
  device.press_at(100, esc);
  std::string text = "E";
  send_morse_text(text);
  EXPECT_EQ(text, "E");
  // The call returns after the 100 ms press, yet the sender does not read the keyboard after its
  // last character. So the text stays E and the Escape is still waiting.
  EXPECT_GT(now_seconds(), 0.1);
  EXPECT_EQ(key_waiting(), 1);
  EXPECT_EQ(key_inkey(), esc);
}

TEST_F(MorseKeyingTest, CharactersWithoutCodeSoundOnlyTheGaps) {
  defaults();
  text_locate(5, 1);
  std::string text = " !_";
  send_morse_text(text);
  // The space sounds its P48 entry. ! and _ have empty entries, so only the three gap pauses sound
  // for them, yet all three characters are echoed and re-printed.
  const std::vector<std::string> expected = {"MFT86P12", "P48" + gap3, gap3, gap3};
  EXPECT_EQ(device.sound_strings(), expected);
  EXPECT_EQ(row_bytes(5, 1, 3), " !_");
  EXPECT_EQ(attribute(5, 3), text_attribute(14, 1));
}

struct PlacementCase {
  const char* name;
  int row, column, length;
  int yellow_row, yellow_column;  // where the re-print starts
};

const PlacementCase placement_cases[] = {
    {"echo ends in column 80", 5, 76, 5, 5, 76},
    {"echo does not fit, starts on the next row", 5, 78, 5, 6, 1},
    {"echo longer than a row", 5, 11, 100, 7, 11},
};

TEST_F(MorseKeyingTest, EchoPlacement) {
  for (const auto& c : placement_cases) {
    SCOPED_TRACE(c.name);
    morse = MorseState{};
    defaults();
    text_color(7, 0);
    text_cls();
    text_locate(c.row, c.column);
    std::string text(static_cast<size_t>(c.length), 'e');
    // Stop after the first character: its place is what counts here.
    key_push("x");
    key_push(esc);
    send_morse_text(text);
    EXPECT_EQ(attribute(c.yellow_row, c.yellow_column), text_attribute(14, 1));
    // Column 80 has no right neighbour on the row to check.
    if (c.yellow_column < 80) {
      EXPECT_EQ(attribute(c.yellow_row, c.yellow_column + 1), text_attribute(3, 1));
    }
    EXPECT_EQ(row_bytes(c.yellow_row, c.yellow_column, 1), "e");
  }
}

TEST_F(MorseKeyingTest, ByteAbove100RaisesError9AndSendingGoesOnAfterYes) {
  defaults();
  text_locate(5, 1);
  // { is code 123, past the last table slot, 100.
  std::string text = "e{e";
  send_morse_text(text);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].lines.at(0), "Unhandled Error #9");
  bool has_text = false;
  for (const auto& line : shown[0].lines) has_text |= line == "Subscript out of range";
  EXPECT_TRUE(has_text);
  // The { plays nothing at all, not even the gap pauses, unlike a character whose entry is empty.
  const std::vector<std::string> expected = {"MFT86P12", dit + gap3, dit + gap3};
  EXPECT_EQ(device.sound_strings(), expected);
  // The character without a slot is still re-printed.
  EXPECT_EQ(attribute(5, 2), text_attribute(14, 1));
  EXPECT_EQ(attribute(5, 3), text_attribute(14, 1));
}

TEST_F(MorseKeyingTest, ByteAbove100WithNoEndsTheProgram) {
  // Answer No to the error box, which ends the program; run reports the exit status.
  device.answer_box(false);
  // The literal is split after \xc8 because e is a hex digit and would otherwise join the escape.
  std::string text = "e\xc8" "e";
  int status = run([&] {
    defaults();
    send_morse_text(text);
    ADD_FAILURE() << "the program should have ended";
  });
  EXPECT_EQ(status, 0);
  // Only the lead-in and the first e sound before the program ends.
  const std::vector<std::string> expected = {"MFT86P12", dit + gap3};
  EXPECT_EQ(device.sound_strings(), expected);
}

// ---------------------------------------------------------------- parser

struct ParserCase {
  const char* text;
  const char* gap_after;  // after the call, gap_pause emptied before it
  const char* tone_after;
  int16_t speed_after;
  // Whether the PARIS prompt is on row 25 after the call. In the listed cases it shows only when a
  // WPM keyword with a usable number was found.
  bool paris_shown;
};

// XSPACE3 still sets the gap, so the keyword is found inside a longer word. With SPACE3 SPACE5
// only the first one counts. SPACE0 gives the P28 default, and WPM0 keeps tempo 76.
const ParserCase parser_cases[] = {
    {"SPACE5", "P7", "N55", 76, false},
    {"SPACE 3", "P5", "N55", 76, false},
    {"space4", "P6", "N55", 76, false},
    {"SPACE10", "P28", "N55", 76, false},
    {"SPACE0", "P28", "N55", 76, false},
    {"SPACE-2", "P28", "N55", 76, false},
    {"SPACEAB", "P28", "N55", 76, false},
    {"SPACE", "P28", "N55", 76, false},
    {"SPACE2.5", "P3", "N55", 76, false},
    {"SPACE3.5", "P6", "N55", 76, false},
    {"TOON5", "P28", "N40", 76, false},
    {"TOON80", "P28", "N70", 76, false},
    {"TOON45", "P28", "N45", 76, false},
    {"TOON0", "P28", "N55", 76, false},
    {"TOON 45.5", "P28", "N45.5", 76, false},  // the tone is not rounded
    {"TOON8.9", "P28", "N40", 76, false},
    {"TOON9", "P28", "N9", 76, false},
    {"TOON70.5", "P28", "N70", 76, false},
    {"TOON-3", "P28", "N40", 76, false},
    {"WPM20", "P28", "N55", 124, true},
    {"WPM0", "P28", "N55", 76, false},
    {"XSPACE3", "P5", "N55", 76, false},
    {"SPACE3 SPACE5", "P5", "N55", 76, false},
    {"no keyword at all", "P28", "N55", 76, false},
    {"toon 20 space 9 wpm 15", "P19", "N20", 94, true},
};

TEST_F(MorseKeyingTest, ParseSettingsText) {
  for (const auto& c : parser_cases) {
    SCOPED_TRACE(c.text);
    morse = MorseState{};
    // Starting from tempo 76 and tone N55 means a case that leaves the tone alone shows N55 rather
    // than a default. gap_pause starts empty, so P28 in a result was set by the call.
    morse.speed_tempo = 76;
    morse.tone_note = "N55";
    text_cls();
    std::string text = c.text;
    parse_settings_text(text);
    // The parser reads its argument without changing it.
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(morse.gap_pause, c.gap_after);
    EXPECT_EQ(morse.tone_note, c.tone_after);
    EXPECT_EQ(morse.speed_tempo, c.speed_after);
    EXPECT_EQ(row_bytes(25, 2, 5) == "paris", c.paris_shown);
    EXPECT_EQ(status_row().substr(0, 6), "Space:");
  }
}

TEST_F(MorseKeyingTest, ParserWithoutKeywordGivesTheDefaults) {
  std::string text = "hello";
  parse_settings_text(text);
  // With a fresh MorseState and no keyword, the parser fills in tempo 76, tone N40 and gap P28 and
  // builds the table. This differs from the no-keyword case above, where the preset N55 stays.
  EXPECT_EQ(morse.speed_tempo, 76);
  EXPECT_EQ(morse.tone_note, "N40");
  EXPECT_EQ(morse.gap_pause, "P28");
  EXPECT_EQ(morse.morse_table['A'], dit + dah);
  EXPECT_EQ(status_row(), "Space: 10  WPM: 12 Toon: 40 ");
}

}  // namespace
