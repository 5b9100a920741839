// The simulator: script parsing, key names, and the report it writes, with
// small programs in place of the trainer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/sim_script.h"
#include "platform/headless/wav_file.h"
#include "platform/platform.h"
#include "tests/support/comma_locale.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A screen row: the text and blanks up to 80 characters (not bytes).
std::string padded(const std::string& text) {
  size_t characters = 0;
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;
  return text + std::string(80 - characters, ' ');
}

// Polls until a key comes; returns it.
std::string wait_for_key() {
  std::string key;
  do {
    key = key_inkey();
  } while (key.empty());
  return key;
}

// Waits for input for ever, as a menu does.
void wait_for_ever() {
  for (;;) {
    key_inkey();
  }
}

}  // namespace

TEST(SimScript, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* script;
    int line;
  };
  const Case cases[] = {
      {"jump", 1},
      {"# comment\n\nwait x", 3},
      {"wait -1", 1},
      {"wait", 1},
      {"answer maybe", 1},
      {"idle\nkey", 2},
      {"key Enter Foo", 1},
      {"screen now", 1},
      {"idle\nwait 86400.5", 2},
  };
  for (const auto& c : cases) {
    bool ran = false;
    try {
      run_sim_script(c.script, SimOptions{}, [&] { ran = true; });
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const SimScriptError& error) {
      EXPECT_EQ(error.line, c.line) << c.script;
    }
    EXPECT_FALSE(ran) << c.script;
  }
}

TEST(SimScript, StartTimeIsReadAndChecked) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"2024-02-01 10:00:00", true}, {"2024-02-29 23:59:59", true},
      {"2023-02-29 10:00:00", false}, {"2024-13-01 10:00:00", false},
      {"2024-02-01 24:00:00", false}, {"2024-02-01", false},
      {"2024-02-01 10:00:00x", false},
  };
  for (const auto& c : cases) {
    LocalTime start;
    EXPECT_EQ(sim_parse_start(c.text, start), c.valid) << c.text;
  }
  LocalTime start;
  ASSERT_TRUE(sim_parse_start("1999-12-31 23:59:58", start));
  EXPECT_EQ(start.year, 1999);
  EXPECT_EQ(start.day, 31);
  EXPECT_EQ(start.second, 58);
}

// One run that meets every kind of report line.
TEST(SimScript, ReportsScreenEventsAndExitInOrder) {
  unsigned failing_line = 0;
  auto program = [&] {
    window_hide();
    window_set_title("Sim");
    window_move(10, 20);
    window_show();
    text_color(14, 1);
    text_locate(2, 3);
    text_print("Hallo \x03");
    wait_for_key();
    sound_play("MBT120L4N33");
    sound_tone(800, 2);
    shell_run_options("dir");
    failing_line = __LINE__ + 1;
    clock_delay(-1);
    wait_for_ever();
  };
  const std::string script =
      "# a comment line\n"
      "idle\n"
      "screen\n"
      "cursor\n"
      "answer no  # the box ends the program\n"
      "key a\n"
      "idle\n"
      "cursor\n";
  std::string output = run_sim_script(script, SimOptions{}, program);

  std::vector<std::string> expected = {
      "window t=0.000 hide",
      "window t=0.000 title \"Sim\"",
      "window t=0.000 move 10 20",
      "window t=0.000 show",
      // Idle: the third empty poll in a row with the page unchanged.
      "screen t=0.002",
      padded(""),
      padded("  Hallo \u2665"),
  };
  for (int row = 3; row <= 25; ++row) expected.push_back(padded(""));
  expected.insert(expected.end(), {
      "cursor 2 10",
      // The key is pressed during the poll at 0.002 and read at 0.003.
      "sound t=0.003 \"MBT120L4N33\"",
      "tone t=0.003 800 2",
      "run t=0.003 hidden \"dir\"",
      "box t=0.003 \"Unhandled Error #5\" \"Line: " + std::to_string(failing_line) +
          " (in main module)\" \"Illegal function call\" \"Continue?\" -> no",
      "exit 0",
  });
  EXPECT_EQ(lines_of(output), expected);
  // The same script always gives the same report.
  EXPECT_EQ(run_sim_script(script, SimOptions{}, program), output);
}

TEST(SimScript, NumbersDoNotFollowTheLocale) {
  CommaDecimalLocale comma;
  if (!comma.active()) GTEST_SKIP() << CommaDecimalLocale::missing;
  auto program = [] {
    sound_tone(800, 2.5);
    wait_for_ever();
  };
  auto lines = lines_of(run_sim_script("wait 0.5\nscreen", SimOptions{}, program));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "tone t=0.000 800 2.5");
  EXPECT_EQ(lines[1], "screen t=0.500");
}

TEST(SimScript, ColorsShowEveryAttributeInHex) {
  auto program = [] {
    text_color(14, 1);
    text_locate(25, 79);
    text_print("AB");
    text_color(23, 0);
    text_locate(1, 1);
    text_print("x");
    wait_for_ever();
  };
  auto lines = lines_of(run_sim_script("idle\ncolors", SimOptions{}, program));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], "colors t=0.002");
  std::string first = "87";  // 23 is colour 7 blinking
  for (int i = 0; i < 79; ++i) first += "07";
  EXPECT_EQ(lines[1], first);
  std::string last;
  for (int i = 0; i < 78; ++i) last += "07";
  EXPECT_EQ(lines[25], last + "1e1e");
  EXPECT_EQ(lines[26], "exit 0");
}

TEST(SimScript, WaitLetsVirtualTimePassAndTheEndClosesTheProgram) {
  auto program = [] {
    for (;;) {
      key_inkey();
      text_locate(1, 1);
      text_print(clock_time_string());
    }
  };
  auto lines = lines_of(run_sim_script("wait 62.5\nscreen", SimOptions{}, program));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], "screen t=62.500");
  EXPECT_EQ(lines[1], padded("10:01:02"));
  EXPECT_EQ(lines[26], "exit 0");
}

TEST(SimScript, IdleGivesUpAfterAnHourWithoutAKeyWait) {
  // The page changes after every poll, so the program never waits for a key;
  // after two hours it ends by itself.
  auto program = [] {
    const float end = clock_timer() + 7200;
    for (int n = 0; clock_timer() < end; ++n) {
      key_inkey();
      text_locate(1, 1);
      text_print(std::to_string(n));
      clock_delay(1);
    }
  };
  try {
    run_sim_script("wait 1\n# then\nidle\nscreen", SimOptions{}, program);
    ADD_FAILURE() << "the idle waited for good";
  } catch (const SimIdleGaveUp& gave_up) {
    EXPECT_EQ(gave_up.line, 3);
    EXPECT_EQ(std::string(gave_up.what()),
              "script line 3: idle gave up: the program did not wait for a key in an hour of "
              "virtual time");
    // Closed at once; the screen line after the idle never ran.
    EXPECT_EQ(lines_of(gave_up.report),
              (std::vector<std::string>{
                  "idle t=3601.001 gave up: the program did not wait for a key in an hour of "
                  "virtual time",
                  "exit 0"}));
  }
}

TEST(SimScript, TypedKeysBeyondFifteenAreLost) {
  auto program = [] {
    std::string keys = wait_for_key();
    for (std::string key; !(key = key_inkey()).empty();) keys += key;
    text_print(keys);
    wait_for_ever();
  };
  auto lines = lines_of(
      run_sim_script("idle\ntype abcdefghij klmnopqrst\nidle\nscreen", SimOptions{}, program));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], padded("abcdefghij klmn"));
}

TEST(SimScript, CloseKeysEndTheProgramAndPauseSwallowsTheNextKey) {
  struct Case {
    const char* script;
    std::string row1;  // what the program read before it ended
  };
  const Case cases[] = {
      {"idle\nkey x\nidle\nkey Alt+F4 y\nidle\nscreen", "x"},
      {"idle\nkey x\nidle\nkey Ctrl+Break\nidle\nscreen", "x"},
      // A key waiting when the request comes is never read.
      {"idle\nkey x Alt+F4\nidle\nscreen", ""},
      {"idle\nkey Pause q r\nwait 0.1\nclose", "r"},
      {"idle\nkey a\nidle\nclose\nkey b", "a"},
      // A paused program waits for the key that ends the pause.
      {"idle\nkey Pause\nidle\nkey q\nidle\nkey r\nidle", "r"},
  };
  for (const auto& c : cases) {
    std::string read;
    auto program = [&] {
      for (;;) read += wait_for_key();
    };
    auto lines = lines_of(run_sim_script(c.script, SimOptions{}, program));
    EXPECT_EQ(read, c.row1) << c.script;
    EXPECT_EQ(lines, std::vector<std::string>{"exit 0"}) << c.script;
  }
}

TEST(SimScript, AnswersBeforeTheFirstWaitGoToTheStartUpBoxes) {
  // Fails before its first key poll, as a start-up without its font does.
  auto program = [] {
    text_color(99);
    text_color(98);
    wait_for_ever();
  };
  struct Case {
    const char* script;
    std::vector<std::string> answers;  // "yes" or "no", box by box
  };
  const Case cases[] = {
      {"answer no\nidle", {"no"}},
      {"# the first box goes on, the second ends\nanswer yes\nscreen\nanswer no\nidle", {"yes", "no"}},
      {"idle\nanswer no", {"yes", "yes"}},  // too late for the start-up
  };
  for (const auto& c : cases) {
    std::vector<std::string> answers;
    for (const auto& line : lines_of(run_sim_script(c.script, SimOptions{}, program)))
      if (line.rfind("box ", 0) == 0) answers.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(answers, c.answers) << c.script;
  }
}

TEST(SimScript, WavFileHoldsEverySampleQueued) {
  std::string path = ::testing::TempDir() + "/sim_test.wav";
  SimOptions options;
  options.wav_file = path;
  WavSound while_running;
  run_sim_script("idle", options, [&] {
    sound_play("MBT120L64N33");  // 1/32 s, padded in front to one block
    sound_play("MBT120L1N33");   // two seconds
    clock_delay(1);
    // Written as it is played, its sizes still open.
    EXPECT_TRUE(wav_read(path, while_running));
    wait_for_ever();
  });
  EXPECT_GE(while_running.samples.size(), 4096u * 2 * 10);
  EXPECT_EQ(while_running.samples.size() % (4096 * 2), 0u);

  WavSound sound;
  ASSERT_TRUE(wav_read(path, sound));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::remove(path.c_str());
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.rate, 44100);
  // Every block that reached the file, the first ones as they were.
  EXPECT_EQ(sound.samples.size() % (4096 * 2), 0u);
  EXPECT_GE(sound.samples.size(), 4096u * 2 * 22);
  ASSERT_GE(sound.samples.size(), while_running.samples.size());
  EXPECT_TRUE(std::equal(while_running.samples.begin(), while_running.samples.end(),
                         sound.samples.begin()));
  // Closed: the sizes are written in.
  auto le32 = [&](size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  EXPECT_EQ(le32(40), sound.samples.size() * 2);
  EXPECT_EQ(le32(4), 36 + sound.samples.size() * 2);
  EXPECT_EQ(bytes.size(), 44 + sound.samples.size() * 2);
}
