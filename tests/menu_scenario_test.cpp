// The start-up screen and the main menu's key dispatch, on the whole trainer.
#include <gtest/gtest.h>

#include <optional>

#include "platform/headless/sim_script.h"
#include "tests/support/expected_screen.h"
#include "tests/support/scenario.h"

namespace {

struct MenuLineCase {
  int row, col;
  const char* text;
  uint8_t attr;  // colour on blue
};

const MenuLineCase menu_lines[] = {
    {4, 38, "Random", 0x1C},
    {5, 30, "Tekst groepen .....  F1", 0x17},
    {6, 30, "Komplete groepen ... F2", 0x17},
    {7, 38, "Baken", 0x1C},
    {9, 30, "Callgever .......... F3", 0x17},
    {10, 30, "Tekst ingeven ...... F4", 0x17},
    {12, 38, "Tekst", 0x1C},
    {13, 30, "Berichten  ......... F5", 0x17},
    {15, 35, "Instellingen", 0x1C},
    {16, 30, "WPM ................ F6", 0x17},
    {17, 30, "Toon ............... F7", 0x17},
    {18, 30, "Space .............. F8", 0x17},
    {20, 30, "Lessen ............. F9", 0x1A},
    {22, 30, "Einde ............. F10", 0x19},
};

// The first menu after a start at 10:00 on Thursday 1 February 2024.
ExpectedScreen start_menu_screen() {
  ExpectedScreen s;
  s.put(1, 1, std::string(80, ' '), 0x07);
  s.put(1, 2, "Do 01.02.2024", 0x07);
  s.put(1, 17, "10:00", 0x07);
  s.put(1, 23, "\x03", 0x86);  // brown, blinking
  s.put(1, 36, "Tikkerdoos", 0x0A);
  s.put(1, 52, "Space: 10  WPM: 12 Toon: 40 ", 0x07);
  s.frame(2, 1, 24, 80, 0x55);
  s.frame(3, 19, 23, 63, 0x11);
  for (const auto& line : menu_lines) s.put(line.row, line.col, line.text, line.attr);
  s.put(25, 1, std::string(80, ' '), 0x03);
  s.put(25, 20, "Doe keuze ", 0x03);
  s.put(25, 30, "I", 0x0E);
  s.put(25, 31, "nfo Schermgrootte: ", 0x03);
  s.put(25, 50, "Cursors \x11 \x10", 0x0E);
  s.put(25, 61, " ", 0x03);
  return s;
}

using MenuScenario = Scenario;

const std::string ini_file = "Inifiles/Fontnr.ini";

}  // namespace

TEST_F(MenuScenario, StartUpShowsHeaderMenuAndHint) {
  step("start screen", [&] {
    expect_screen(device, start_menu_screen());
    PageImage page = text_snapshot();
    EXPECT_EQ(page.palette[1], 8);
    EXPECT_EQ(page.palette[5], 17);
    EXPECT_TRUE(device.window_shown());
    EXPECT_EQ(device.window_title(), "Zoemklas by QX7KRN");
  });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(box_titles().empty());
}

TEST_F(MenuScenario, StartUpKeepsTheWorkingFolderWithAndWithoutItsRoot) {
  step("working folder", [&] {
    EXPECT_EQ(trainer.current_dir, env_current_dir());
    ASSERT_EQ(trainer.current_dir.front(), '/');
    EXPECT_EQ(trainer.current_dir_no_drive, trainer.current_dir.substr(1));
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuScenario, EachRunStartsFromTheStartValues) {
  // Left over from an earlier run in the same process.
  morse.speed_tempo = 124;
  trainer.typed_text = "PA3XYZ";
  step("start values", [&] {
    EXPECT_EQ(row_bytes(1, 52, 28), "Space: 10  WPM: 12 Toon: 40 ");
    EXPECT_EQ(trainer.typed_text, "");
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuScenario, MenuScreenIsKeptOnPage19) {
  step("page 19", [&] {
    text_page_copy(0, 2);  // keep what is shown
    text_page_copy(19, 0);
    // Copied before the key wait drew the clock.
    ExpectedScreen menu = start_menu_screen();
    menu.put(1, 17, "     ", 0x07);
    expect_screen(device, menu);
    text_page_copy(2, 0);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuScenario, HeaderClockKeepsRunningAtTheMenu) {
  new_run(LocalTime{2024, 2, 1, 10, 0, 59});
  step("clock at start", [&] { EXPECT_EQ(row_bytes(1, 17, 5), "10:00"); });
  wait_ms(1500);
  step("clock a minute on", [&] { EXPECT_EQ(row_bytes(1, 17, 5), "10:01"); });
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuScenario, IgnoredKeysChangeNothing) {
  // Ctrl+F8 arrives upper-cased as Shift+F10.
  const char* ignored[] = {"Esc", "Enter",    "a",       "5",     "Up",    "Down",   "F11",
                           "F12", "Shift+F1", "Ctrl+F1", "Alt+A", "Alt+1", "Ctrl+F8"};
  for (const char* key : ignored) {
    SCOPED_TRACE(key);
    new_run();
    keys(key);
    // The menu still takes its keys: F10 ends the program.
    step("menu unchanged, then F10", [&] {
      expect_screen(device, start_menu_screen());
      EXPECT_EQ(key_waiting(), 0);
      press("F10");
    });
    expect_end();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(box_titles().empty());
  }
}

TEST_F(MenuScenario, EndKeysSaveTheWindowSettingsAndEnd) {
  // Ctrl+F7 arrives upper-cased as F10.
  for (const char* key : {"F10", "Ctrl+F7"}) {
    SCOPED_TRACE(key);
    new_run();
    remove_file(ini_file);
    keys(key);
    expect_end();
    EXPECT_EQ(run(), 0);
    // No file before: an empty size line and the window where it stands.
    EXPECT_EQ(read_file(ini_file), "\r\n 10 \r\n 10 \r\n");
  }
}

TEST_F(MenuScenario, AltF6ActsAsCursorRight) {
  keys("Alt+F6");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read_file(ini_file), " 16\r\n 10 \r\n 10 \r\n");
  EXPECT_EQ(device.cell_height(), 16);
}

TEST_F(MenuScenario, KeysTypedWhileTheMenuIsDrawnAreDropped) {
  // Cursor left would have written a size of 15 before F10 wrote the file.
  press("F10 Left");
  step("start screen, then F10", [&] {
    expect_screen(device, start_menu_screen());
    EXPECT_FALSE(has_file(ini_file));
    press("F10");
  });
  expect_end();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read_file(ini_file), "\r\n 10 \r\n 10 \r\n");
}

TEST_F(MenuScenario, GroupKeysSetTheLetterSetMode) {
  struct Case {
    const char* key;
    int16_t mode;
  };
  const Case cases[] = {{"F1", mode_letters}, {"F2", mode_complete_groups}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    new_run();
    keys(c.key);
    step("letter set mode", [&] { EXPECT_EQ(trainer.exercise_mode, c.mode); });
    EXPECT_EQ(run(), 0);
  }
}

TEST_F(MenuScenario, SettingsDialogEndsInTheMenuOnlyRedraw) {
  // The dialog's red entry box lies inside the menu box, which the redraw
  // covers again; the hint line and the settings on row 1 are rewritten.
  struct Case {
    const char* name;
    const char* keys;
    const char* status;
  };
  const Case cases[] = {
      {"speed accepted", "F6 2 0 Enter", "Space: 10  WPM: 20 Toon: 40 "},
      {"speed left with Escape", "F6 Esc", "Space: 10  WPM: 12 Toon: 40 "},
      {"tone accepted", "F7 5 5 Enter", "Space: 10  WPM: 12 Toon: 55 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    keys(c.keys);
    step("menu redrawn", [&] {
      ExpectedScreen menu = start_menu_screen();
      menu.put(1, 52, c.status, 0x07);
      expect_screen(device, menu);
    });
    EXPECT_EQ(run(), 0);
  }
}

TEST_F(MenuScenario, ArmedHandlerTakesTheErrorOnceThenBoxesAgain) {
  // Without "Inifiles" the end key fails at its first write. With the
  // printer's handler armed that error goes to the handler: its message, a
  // key, the full menu; the next time nothing is armed and the boxes show.
  std::optional<ArmedHandler> armed;  // kept across the steps of the run
  remove_file("Inifiles");
  expect_boxes({"Unhandled Error #76", "Unhandled Error #52", "Unhandled Error #52",
                "Unhandled Error #52"});
  step("F10 with a handler armed", [&] {
    armed.emplace(handler_message_printout);
    press("F10");
  });
  step("the handler's message", [&] {
    EXPECT_EQ(error_target, 0);
    EXPECT_EQ(row_bytes(25, 8, 65),
              "Foutmelding. Printer niet gereed / op on line? Elke toets verder.");
    press("Esc");
  });
  step("the full menu again, F10", [&] {
    EXPECT_EQ(error_target, 0);
    EXPECT_TRUE(box_titles().empty());
    expect_screen(device, start_menu_screen());
    press("F10");
  });
  expect_end();
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuScenario, SimulatorShowsTheStartScreen) {
  const std::string out = run_sim_script("idle\nwait 0.05\nscreen\nkey Ctrl+F7\nwait 1\n", SimOptions{}, trainer_main);
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(out.substr(from, nl - from));
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("screen t=", 0) != 0) ++at;
  ASSERT_LT(at + 25, lines.size());
  EXPECT_EQ(lines[at + 1],
            " Do 01.02.2024  10:00 \u2665            Tikkerdoos      Space: 10  WPM: 12 Toon: 40  ");
  EXPECT_EQ(lines[at + 6], "\u2502                 \u2502          Komplete groepen ... F2          "
                           "\u2502                \u2502");
  EXPECT_EQ(lines[at + 25], std::string(19, ' ') + "Doe keuze Info Schermgrootte: Cursors \u25C4 \u25BA" +
                                std::string(20, ' '));
  EXPECT_EQ(lines.back(), "exit 0");
  EXPECT_EQ(read_file(ini_file), "\r\n 10 \r\n 10 \r\n");
}
