// The window settings file: read at every start, written by the font-size
// keys (then a restart) and by F10 (then the end).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "tests/support/full_disk.h"
#include "tests/support/no_free_inode.h"
#include "tests/support/scenario.h"

namespace {

class WindowSettings : public Scenario {
 protected:
  // The file as a case gives it; nullptr: no file.
  void set_ini(const char* bytes) {
    remove_file(ini_file);
    if (bytes) write_file(ini_file, bytes);
  }
  std::string ini() const { return read_file(ini_file); }

  static inline const std::string ini_file = "Inifiles/Fontnr.ini";
};

const std::string box_62 = "Unhandled Error #62";
const std::string box_76 = "Unhandled Error #76";
const std::string box_52 = "Unhandled Error #52";
const std::string box_70 = "Unhandled Error #70";
const std::string box_75 = "Unhandled Error #75";

}  // namespace

TEST_F(WindowSettings, StartUpTakesSizeAndPlaceFromTheFile) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    int cell_height;
    long x, y;
    int boxes_62;
  };
  const Case cases[] = {
      {"no file", nullptr, 15, 10, 10, 0},
      {"plain items", "16\r\n200\r\n150\r\n", 16, 200, 150, 0},
      {"as the program writes it", " 16\r\n 200 \r\n 150 \r\n", 16, 200, 150, 0},
      {"size below 15", "12\r\n 200 \r\n 150 \r\n", 15, 200, 150, 0},
      {"fraction is cut", "16.9\r\n 200 \r\n 150 \r\n", 16, 200, 150, 0},
      {"no upper bound", "60\r\n 200 \r\n 150 \r\n", 60, 200, 150, 0},
      {"size that is no number", "groot\r\n 200 \r\n 150 \r\n", 15, 200, 150, 0},
      {"empty size line", "\r\n 200 \r\n 150 \r\n", 15, 200, 150, 0},
      {"half pixels round to even", "16\r\n200.5\r\n201.5\r\n", 16, 200, 202, 0},
      {"negative place", "16\r\n-30 \r\n-5 \r\n", 16, -30, -5, 0},
      {"position that is no number", "16\r\nlinks\r\n 150 \r\n", 16, 0, 150, 0},
      {"size alone", "16\r\n", 16, 0, 0, 2},
      {"empty file", "", 15, 0, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    set_ini(c.file);
    expect_boxes(std::vector<std::string>(c.boxes_62, box_62));
    step("menu after start-up", [&] {
      EXPECT_EQ(device.cell_height(), c.cell_height);
      EXPECT_EQ(device.window_x(), c.x);
      EXPECT_EQ(device.window_y(), c.y);
      EXPECT_EQ(row_bytes(1, 36, 10), "Tikkerdoos");
    });
    EXPECT_EQ(run(), 0);
  }
}

TEST_F(WindowSettings, MissingFontShowsInvalidHandleBeforeTheWindow) {
  remove_file("Lucon.ttf");
  expect_boxes({"Unhandled Error #258"});
  bool shown_at_box = true;
  watch_events([&](const DeviceEvent& e) {
    if (e.kind == DeviceEvent::Kind::box) shown_at_box = device.window_shown();
  });
  // Yes keeps the built-in font and goes on to the menu.
  step("menu in the built-in font", [&] {
    EXPECT_EQ(device.cell_width(), 8);
    EXPECT_EQ(device.cell_height(), 16);
    EXPECT_EQ(row_bytes(1, 36, 10), "Tikkerdoos");
    EXPECT_EQ(device.window_x(), 10);
  });
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(box_titles(), std::vector<std::string>{"Unhandled Error #258"});
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box)[0].lines.at(2), "Invalid handle");
  EXPECT_FALSE(shown_at_box);
}

TEST_F(WindowSettings, SizeBeyondAnyFontShowsInvalidHandle) {
  // Too large a height is the same failure as a missing font, however large.
  const char* sizes[] = {"2049", "99999999999", "1E+30"};
  for (const char* size : sizes) {
    SCOPED_TRACE(size);
    new_run();
    set_ini((std::string(size) + "\r\n 200 \r\n 150 \r\n").c_str());
    expect_boxes({"Unhandled Error #258"});
    step("menu in the built-in font", [&] {
      EXPECT_EQ(device.cell_height(), 16);
      EXPECT_EQ(device.window_x(), 200);
    });
    EXPECT_EQ(run(), 0);
  }
}

TEST_F(WindowSettings, FontSizeKeysWriteTheFileAndRestart) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    const char* key;
    const char* written;
    int cell_height;  // after the restart
  };
  const Case cases[] = {
      {"smaller without file", nullptr, "Left", "15\r\n 10 \r\n 10 \r\n", 15},
      {"smaller at 15", "15\r\n 10 \r\n 10 \r\n", "Left", "15\r\n 10 \r\n 10 \r\n", 15},
      {"larger without file", nullptr, "Right", " 16\r\n 10 \r\n 10 \r\n", 16},
      {"larger", " 16\r\n 200 \r\n 150 \r\n", "Right", " 17\r\n 200 \r\n 150 \r\n", 17},
      {"smaller", " 20\r\n-30 \r\n 40 \r\n", "Left", " 19\r\n-30 \r\n 40 \r\n", 19},
      {"larger at 50", "50\r\n 10 \r\n 10 \r\n", "Right", "50\r\n 10 \r\n 10 \r\n", 50},
      {"smaller from 60", "60\r\n 10 \r\n 10 \r\n", "Left", "50\r\n 10 \r\n 10 \r\n", 50},
      {"larger from 60", "60\r\n 10 \r\n 10 \r\n", "Right", "50\r\n 10 \r\n 10 \r\n", 50},
      {"fraction kept", "16.5\r\n 10 \r\n 10 \r\n", "Right", " 17.5\r\n 10 \r\n 10 \r\n", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    set_ini(c.file);
    long long pressed_us = 0;
    step(std::string("press ") + c.key, [&] {
      pressed_us = device.now_us();
      press(c.key);
    });
    step("menu after the restart", [&] {
      EXPECT_EQ(ini(), c.written);
      EXPECT_EQ(device.cell_height(), c.cell_height);
      EXPECT_GE(device.now_us() - pressed_us, 400000);
      EXPECT_EQ(row_bytes(1, 36, 10), "Tikkerdoos");
      EXPECT_EQ(row_bytes(22, 30, 23), "Einde ............. F10");
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(box_titles().empty());
  }
}

TEST_F(WindowSettings, RestartBringsTheDefaultsBackAndKeepsTheWindow) {
  set_ini(" 16\r\n 200 \r\n 150 \r\n");
  bool hidden_again = false;
  step("change the settings, then Right", [&] {
    morse.speed_tempo = 124;  // 20 words per minute
    morse.tone_note = "N50";
    trainer.typed_text = "PA3XYZ";
    trainer.group_count = 50;
    watch_events([&](const DeviceEvent&) {
      if (!device.window_shown()) hidden_again = true;
    });
    press("Right");
  });
  step("menu after the restart", [&] {
    EXPECT_EQ(row_bytes(1, 52, 28), "Space: 10  WPM: 12 Toon: 40 ");
    EXPECT_EQ(morse.speed_tempo, 76);
    EXPECT_EQ(morse.tone_note, "N40");
    EXPECT_EQ(trainer.typed_text, "");
    EXPECT_EQ(trainer.group_count, 0);
    EXPECT_EQ(trainer.ini_folder, "Inifiles\\");
    EXPECT_EQ(trainer.date_text, "Do 01.02.2024");
    EXPECT_EQ(device.window_x(), 200);
    EXPECT_EQ(device.window_y(), 150);
    EXPECT_EQ(device.window_title(), "Zoemklas by QX7KRN");
    EXPECT_EQ(error_target, 0);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(hidden_again);
}

TEST_F(WindowSettings, FontSizeKeysWithoutIniFolderShowBoxesThenRestart) {
  remove_file("Inifiles");
  expect_boxes({box_76, box_52, box_52, box_52});
  keys("Left");
  step("menu after the restart", [&] {
    EXPECT_EQ(row_bytes(22, 30, 23), "Einde ............. F10");
    EXPECT_EQ(device.cell_height(), 15);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(has_file("Inifiles"));
}

TEST_F(WindowSettings, EndKeyWithoutIniFolderShowsBoxesThenEnds) {
  remove_file("Inifiles");
  expect_boxes({box_76, box_52, box_52, box_52});
  keys("F10");
  expect_end();
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(has_file("Inifiles"));
}

TEST_F(WindowSettings, NoAtTheFirstBoxEndsTheProgram) {
  remove_file("Inifiles");
  device.answer_box(false);
  expect_boxes({box_76});
  keys("Right");
  expect_end();
  EXPECT_EQ(run(), 0);
}

TEST_F(WindowSettings, EmptyFileReadsAsNoSizeBeforeEachWrite) {
  // Start-up boxes each of its three items; the read before the write boxes
  // the first field once more and goes on with an empty size text.
  struct Case {
    const char* key;
    const char* written;
    size_t boxes;
  };
  const Case cases[] = {
      {"Right", " 16\r\n 10 \r\n 10 \r\n", 4},
      {"Left", "15\r\n 10 \r\n 10 \r\n", 4},
      {"F10", "\r\n 10 \r\n 10 \r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    new_run();
    set_ini("");
    expect_boxes(std::vector<std::string>(c.boxes, box_62));
    // The empty file puts the window at (0, 0); it stands at (10, 10) here.
    step("window to (10, 10)", [] { window_move(10, 10); });
    keys(c.key);
    if (std::string(c.key) == "F10") expect_end();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ini(), c.written);
  }
}

TEST_F(WindowSettings, EndKeyWritesTheSizeAsReadWithoutBlanks) {
  struct Case {
    const char* name;
    const char* file;
    const char* written;
  };
  const Case cases[] = {
      {"size in print form", " 16\r\n 200 \r\n 150 \r\n", "16\r\n 200 \r\n 150 \r\n"},
      {"size below 15 kept as typed", "12\r\n-30 \r\n 40 \r\n", "12\r\n-30 \r\n 40 \r\n"},
      {"fraction", " 17.5\r\n 10 \r\n 10 \r\n", "17.5\r\n 10 \r\n 10 \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    set_ini(c.file);
    keys("F10");
    expect_end();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ini(), c.written);
  }
}

TEST_F(WindowSettings, CloseDuringTheFontSizeWaitLeavesTheFile) {
  set_ini(" 16\r\n 200 \r\n 150 \r\n");
  step("close in 200 ms, Right", [&] {
    device.close_at(device.now_us() / 1000 + 200);
    press("Right");
  });
  expect_end();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(ini(), " 16\r\n 200 \r\n 150 \r\n");
  EXPECT_TRUE(box_titles().empty());
}

TEST_F(WindowSettings, KeysTypedDuringTheFontSizeWaitAreDropped) {
  keys("Right Right Right");
  step("menu after one restart", [&] {
    EXPECT_EQ(ini(), " 16\r\n 10 \r\n 10 \r\n");
    EXPECT_EQ(device.cell_height(), 16);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(WindowSettings, RestartsKeepOneFontLoaded) {
  // At 50 cursor right writes 50 again: every round loads the largest font.
  set_ini("50\r\n 10 \r\n 10 \r\n");
  constexpr int restarts = 20;
  size_t most_loaded = 0;
  int fonts_selected = 0;  // the start's and each restart's
  watch_events([&](const DeviceEvent& e) {
    if (e.kind == DeviceEvent::Kind::window && e.text.rfind("font ", 0) == 0) ++fonts_selected;
  });
  for (int i = 0; i < restarts; ++i)
    step("restart " + std::to_string(i + 1), [&] {
      most_loaded = std::max(most_loaded, font_table_count());
      press("Right");
    });
  step("menu after the last restart", [&] {
    EXPECT_EQ(device.cell_height(), 50);
    EXPECT_EQ(font_table_count(), 1u);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fonts_selected, restarts + 1);
  EXPECT_EQ(most_loaded, 1u);
  EXPECT_EQ(ini(), "50\r\n 10 \r\n 10 \r\n");
}

TEST_F(WindowSettings, FullDiskLeavesTheFileAsItWas) {
  const std::string stored = " 20\r\n 200 \r\n 150 \r\n";
  for (const char* key : {"F10", "Right", "Left"}) {
    SCOPED_TRACE(key);
    new_run();
    set_ini(stored.c_str());
    expect_boxes({box_75, box_75, box_75});
    keys(key);
    // After a restart the size is still the stored one; F10 ends the program.
    if (std::string(key) == "F10")
      expect_end();
    else
      step("menu after the restart", [&] { EXPECT_EQ(device.cell_height(), 20); });
    {
      FullDisk full;
      EXPECT_EQ(run(), 0);
    }
    EXPECT_EQ(ini(), stored);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder() / "Inifiles"),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// Without a free inode no new file can take the old one's place: the open
// says so with 75, the three lines for the file that did not open each
// with 52, and the old file stays.
TEST_F(WindowSettings, NoFreeInodeLeavesTheFileAsItWas) {
  const std::string stored = " 20\r\n 200 \r\n 150 \r\n";
  for (const char* key : {"F10", "Right"}) {
    SCOPED_TRACE(key);
    new_run();
    set_ini(stored.c_str());
    const std::filesystem::path inifiles = folder() / "Inifiles";
    without_free_inodes(inifiles, [&] {
      expect_boxes({box_75, box_52, box_52, box_52});
      keys(key);
      // After a restart the size is still the stored one; F10 ends the program.
      if (std::string(key) == "F10")
        expect_end();
      else
        step("menu after the restart", [&] { EXPECT_EQ(device.cell_height(), 20); });
      EXPECT_EQ(run(), 0);
      EXPECT_EQ(ini(), stored);
      std::vector<std::string> entries;
      for (const auto& entry : std::filesystem::directory_iterator(inifiles))
        entries.push_back(entry.path().filename().string());
      std::sort(entries.begin(), entries.end());
      EXPECT_EQ(entries, (std::vector<std::string>{"Fontnr.ini", "used up"}));
    });
    if (IsSkipped()) return;  // no such file system here
  }
}

TEST_F(WindowSettings, PipeAsTheFileIsRefusedWithoutWaiting) {
  // Opened for input, a pipe without a writer would wait for one for good.
  remove_file(ini_file);
  ASSERT_EQ(mkfifo((folder() / ini_file).c_str(), 0644), 0);
  // Start-up: the open, then the three reads of a file not open; F10: the
  // open and the read before the write, then the write's open and prints.
  expect_boxes({box_70, box_52, box_52, box_52, box_70, box_52, box_70, box_52, box_52, box_52});
  step("menu", [&] {
    EXPECT_EQ(row_bytes(1, 36, 10), "Tikkerdoos");
    EXPECT_EQ(device.cell_height(), 15);
    press("F10");
  });
  expect_end();
  EXPECT_EQ(run(), 0);
  struct stat st;
  ASSERT_EQ(stat((folder() / ini_file).c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(WindowSettings, QuotedSizeOverSeveralLinesIsWrittenBackOnOneLine) {
  // The quote runs to the end of the file, so the position items are missing.
  set_ini("\"16\r\n 200 \r\n 150 \r\n");
  expect_boxes({box_62, box_62});
  keys("F10");
  expect_end();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(ini(), "16 200  150 \r\n 0 \r\n 0 \r\n");
}

TEST_F(WindowSettings, EndKeyWritesThroughALinkToAFileWithTheLongestName) {
  // The new file is made beside the link's target, whose name may be as
  // long as a name can be.
  for (size_t length : {size_t{236}, size_t{255}}) {
    SCOPED_TRACE(length);
    new_run();
    const std::string target = "Inifiles/" + std::string(length - 4, 'f') + ".ini";
    remove_file(ini_file);
    write_file(target, " 16\r\n 200 \r\n 150 \r\n");
    std::filesystem::create_symlink(target.substr(9), folder() / ini_file);
    keys("F10");
    expect_end();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder() / ini_file));
    EXPECT_EQ(read_file(target), "16\r\n 200 \r\n 150 \r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder() / "Inifiles"),
                            std::filesystem::directory_iterator()),
              2);
    remove_file(target);
  }
}
