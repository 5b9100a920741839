// The window settings file: read at every start, written by the font-size
// keys (then a restart) and by F10 (then the end).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/fonts.h"
#include "support/full_disk.h"
#include "support/trainer_session.h"

using namespace tk_test;

namespace {

class WindowSettings : public ::testing::Test {
 protected:
  void SetUp() override { folder.add_font(); }
  WorkFolder folder;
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
    folder.add_ini_folder();
    std::filesystem::remove(folder.ini_path());
    if (c.file) folder.write_ini(c.file);
    TrainerSession session;
    HeadlessDevice& d = session.device();
    session.then([&] {
      EXPECT_EQ(d.cell_height(), c.cell_height);
      EXPECT_EQ(d.window_x(), c.x);
      EXPECT_EQ(d.window_y(), c.y);
      EXPECT_EQ(row_bytes(d, 1, 36, 10), "Tikkerdoos");
    });
    EXPECT_EQ(session.run(), 0);
    EXPECT_EQ(session.box_titles(), std::vector<std::string>(c.boxes_62, box_62));
  }
}

TEST_F(WindowSettings, MissingFontShowsInvalidHandleBeforeTheWindow) {
  std::filesystem::remove(folder.path() / "Lucon.ttf");
  TrainerSession session;
  HeadlessDevice& d = session.device();
  bool shown_at_box = true;
  d.set_event_listener([&](const DeviceEvent& e) {
    if (e.kind == DeviceEvent::Kind::box) shown_at_box = d.window_shown();
  });
  // Yes keeps the built-in font and goes on to the menu.
  session.then([&] {
    EXPECT_EQ(d.cell_width(), 8);
    EXPECT_EQ(d.cell_height(), 16);
    EXPECT_EQ(row_bytes(d, 1, 36, 10), "Tikkerdoos");
    EXPECT_EQ(d.window_x(), 10);
  });
  EXPECT_EQ(session.run(), 0);
  ASSERT_EQ(session.box_titles(), std::vector<std::string>{"Unhandled Error #258"});
  EXPECT_EQ(d.events_of(DeviceEvent::Kind::box)[0].lines.at(2), "Invalid handle");
  EXPECT_FALSE(shown_at_box);
}

TEST_F(WindowSettings, SizeBeyondAnyFontShowsInvalidHandle) {
  // Too large a height is the same failure as a missing font, however large.
  const char* sizes[] = {"2049", "99999999999", "1E+30"};
  for (const char* size : sizes) {
    SCOPED_TRACE(size);
    folder.add_ini_folder();
    folder.write_ini(std::string(size) + "\r\n 200 \r\n 150 \r\n");
    TrainerSession session;
    HeadlessDevice& d = session.device();
    session.then([&] {
      EXPECT_EQ(d.cell_height(), 16);
      EXPECT_EQ(d.window_x(), 200);
    });
    EXPECT_EQ(session.run(), 0);
    EXPECT_EQ(session.box_titles(), std::vector<std::string>{"Unhandled Error #258"});
  }
}

TEST_F(WindowSettings, FontSizeKeysWriteTheFileAndRestart) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    std::string key;
    const char* written;
    int cell_height;  // after the restart
  };
  const Case cases[] = {
      {"smaller without file", nullptr, key_left, "15\r\n 10 \r\n 10 \r\n", 15},
      {"smaller at 15", "15\r\n 10 \r\n 10 \r\n", key_left, "15\r\n 10 \r\n 10 \r\n", 15},
      {"larger without file", nullptr, key_right, " 16\r\n 10 \r\n 10 \r\n", 16},
      {"larger", " 16\r\n 200 \r\n 150 \r\n", key_right, " 17\r\n 200 \r\n 150 \r\n", 17},
      {"smaller", " 20\r\n-30 \r\n 40 \r\n", key_left, " 19\r\n-30 \r\n 40 \r\n", 19},
      {"larger at 50", "50\r\n 10 \r\n 10 \r\n", key_right, "50\r\n 10 \r\n 10 \r\n", 50},
      {"smaller from 60", "60\r\n 10 \r\n 10 \r\n", key_left, "50\r\n 10 \r\n 10 \r\n", 50},
      {"larger from 60", "60\r\n 10 \r\n 10 \r\n", key_right, "50\r\n 10 \r\n 10 \r\n", 50},
      {"fraction kept", "16.5\r\n 10 \r\n 10 \r\n", key_right, " 17.5\r\n 10 \r\n 10 \r\n", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.add_ini_folder();
    std::filesystem::remove(folder.ini_path());
    if (c.file) folder.write_ini(c.file);
    TrainerSession session;
    HeadlessDevice& d = session.device();
    long long pressed_us = 0;
    session.then([&] {
      pressed_us = d.now_us();
      key_push(c.key);
    });
    session.then([&] {
      EXPECT_EQ(folder.ini(), c.written);
      EXPECT_EQ(d.cell_height(), c.cell_height);
      EXPECT_GE(d.now_us() - pressed_us, 400000);
      EXPECT_EQ(row_bytes(d, 1, 36, 10), "Tikkerdoos");
      EXPECT_EQ(row_bytes(d, 22, 30, 23), "Einde ............. F10");
    });
    EXPECT_EQ(session.run(), 0);
    EXPECT_TRUE(session.box_titles().empty());
  }
}

TEST_F(WindowSettings, RestartBringsTheDefaultsBackAndKeepsTheWindow) {
  folder.add_ini_folder();
  folder.write_ini(" 16\r\n 200 \r\n 150 \r\n");
  TrainerSession session;
  HeadlessDevice& d = session.device();
  bool hidden_again = false;
  session.then([&] {
    morse.speed_tempo = 124;  // 20 words per minute
    morse.tone_note = "N50";
    trainer.typed_text = "PA3XYZ";
    trainer.group_count = 50;
    d.set_event_listener([&](const DeviceEvent&) {
      if (!d.window_shown()) hidden_again = true;
    });
    key_push(key_right);
  });
  session.then([&] {
    EXPECT_EQ(row_bytes(d, 1, 52, 28), "Space: 10  WPM: 12 Toon: 40 ");
    EXPECT_EQ(morse.speed_tempo, 76);
    EXPECT_EQ(morse.tone_note, "N40");
    EXPECT_EQ(trainer.typed_text, "");
    EXPECT_EQ(trainer.group_count, 0);
    EXPECT_EQ(trainer.ini_folder, "Inifiles\\");
    EXPECT_EQ(trainer.date_text, "Do 01.02.2024");
    EXPECT_EQ(d.window_x(), 200);
    EXPECT_EQ(d.window_y(), 150);
    EXPECT_EQ(d.window_title(), "Zoemklas by QX7KRN");
    EXPECT_EQ(error_target, 0);
  });
  EXPECT_EQ(session.run(), 0);
  EXPECT_FALSE(hidden_again);
}

TEST_F(WindowSettings, FontSizeKeysWithoutIniFolderShowBoxesThenRestart) {
  TrainerSession session;
  HeadlessDevice& d = session.device();
  session.press(key_left).then([&] {
    EXPECT_EQ(row_bytes(d, 22, 30, 23), "Einde ............. F10");
    EXPECT_EQ(d.cell_height(), 15);
  });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.box_titles(), (std::vector<std::string>{box_76, box_52, box_52, box_52}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Inifiles"));
}

TEST_F(WindowSettings, EndKeyWithoutIniFolderShowsBoxesThenEnds) {
  TrainerSession session;
  session.press(key_f10).then([] { ADD_FAILURE() << "still at the menu"; });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.box_titles(), (std::vector<std::string>{box_76, box_52, box_52, box_52}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Inifiles"));
}

TEST_F(WindowSettings, NoAtTheFirstBoxEndsTheProgram) {
  TrainerSession session;
  session.device().answer_box(false);
  session.press(key_right).then([] { ADD_FAILURE() << "still at the menu"; });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.box_titles(), std::vector<std::string>{box_76});
}

TEST_F(WindowSettings, EmptyFileReadsAsNoSizeBeforeEachWrite) {
  // Start-up boxes each of its three items; the read before the write boxes
  // the first field once more and goes on with an empty size text.
  struct Case {
    const char* name;
    std::string key;
    const char* written;
    size_t boxes;
  };
  const Case cases[] = {
      {"cursor right", key_right, " 16\r\n 10 \r\n 10 \r\n", 4},
      {"cursor left", key_left, "15\r\n 10 \r\n 10 \r\n", 4},
      {"F10", key_f10, "\r\n 10 \r\n 10 \r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.add_ini_folder();
    folder.write_ini("");
    TrainerSession session;
    // The empty file puts the window at (0, 0); it stands at (10, 10) here.
    session.then([&] { window_move(10, 10); }).press(c.key).then([] {});
    EXPECT_EQ(session.run(), 0);
    EXPECT_EQ(folder.ini(), c.written);
    EXPECT_EQ(session.box_titles(), std::vector<std::string>(c.boxes, box_62));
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
    folder.add_ini_folder();
    folder.write_ini(c.file);
    TrainerSession session;
    session.press(key_f10).then([] { ADD_FAILURE() << "still at the menu"; });
    EXPECT_EQ(session.run(), 0);
    EXPECT_EQ(folder.ini(), c.written);
  }
}

TEST_F(WindowSettings, CloseDuringTheFontSizeWaitLeavesTheFile) {
  folder.add_ini_folder();
  folder.write_ini(" 16\r\n 200 \r\n 150 \r\n");
  TrainerSession session;
  HeadlessDevice& d = session.device();
  session.then([&] {
    d.close_at(d.now_us() / 1000 + 200);
    key_push(key_right);
  });
  session.then([] { ADD_FAILURE() << "still running"; });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(folder.ini(), " 16\r\n 200 \r\n 150 \r\n");
  EXPECT_TRUE(session.box_titles().empty());
}

TEST_F(WindowSettings, KeysTypedDuringTheFontSizeWaitAreDropped) {
  folder.add_ini_folder();
  TrainerSession session;
  HeadlessDevice& d = session.device();
  session.press({key_right, key_right, key_right}).then([&] {
    EXPECT_EQ(folder.ini(), " 16\r\n 10 \r\n 10 \r\n");
    EXPECT_EQ(d.cell_height(), 16);
  });
  EXPECT_EQ(session.run(), 0);
}

TEST_F(WindowSettings, RestartsKeepOneFontLoaded) {
  // At 50 cursor right writes 50 again: every round loads the largest font.
  folder.add_ini_folder();
  folder.write_ini("50\r\n 10 \r\n 10 \r\n");
  TrainerSession session;
  HeadlessDevice& d = session.device();
  constexpr int restarts = 20;
  size_t most_loaded = 0;
  for (int i = 0; i < restarts; ++i)
    session.then([&] {
      most_loaded = std::max(most_loaded, font_table_count());
      key_push(key_right);
    });
  session.then([&] {
    EXPECT_EQ(d.cell_height(), 50);
    EXPECT_EQ(font_table_count(), 1u);
  });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(most_loaded, 1u);
  EXPECT_EQ(folder.ini(), "50\r\n 10 \r\n 10 \r\n");
}

TEST_F(WindowSettings, FullDiskLeavesTheFileAsItWas) {
  const std::string stored = " 20\r\n 200 \r\n 150 \r\n";
  struct Case {
    const char* name;
    std::string key;
  };
  const Case cases[] = {{"F10", key_f10}, {"cursor right", key_right}, {"cursor left", key_left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.add_ini_folder();
    folder.write_ini(stored);
    TrainerSession session;
    HeadlessDevice& d = session.device();
    // After a restart the size is still the stored one.
    session.press(c.key).then([&] { EXPECT_EQ(d.cell_height(), 20); });
    {
      FullDisk full;
      EXPECT_EQ(session.run(), 0);
    }
    EXPECT_EQ(session.box_titles(), (std::vector<std::string>{box_75, box_75, box_75}));
    EXPECT_EQ(folder.ini(), stored);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "Inifiles"),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(WindowSettings, PipeAsTheFileIsRefusedWithoutWaiting) {
  // Opened for input, a pipe without a writer would wait for one for good.
  folder.add_ini_folder();
  ASSERT_EQ(mkfifo(folder.ini_path().c_str(), 0644), 0);
  TrainerSession session;
  HeadlessDevice& d = session.device();
  session.then([&] {
    EXPECT_EQ(row_bytes(d, 1, 36, 10), "Tikkerdoos");
    EXPECT_EQ(d.cell_height(), 15);
    key_push(key_f10);
  });
  session.then([] { ADD_FAILURE() << "still at the menu"; });
  EXPECT_EQ(session.run(), 0);
  // Start-up: the open, then the three reads of a file not open; F10: the
  // open and the read before the write, then the write's open and prints.
  EXPECT_EQ(session.box_titles(),
            (std::vector<std::string>{box_70, box_52, box_52, box_52, box_70, box_52, box_70, box_52,
                                      box_52, box_52}));
  struct stat st;
  ASSERT_EQ(stat(folder.ini_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(WindowSettings, QuotedSizeOverSeveralLinesIsWrittenBackOnOneLine) {
  // The quote runs to the end of the file, so the position items are missing.
  folder.add_ini_folder();
  folder.write_ini("\"16\r\n 200 \r\n 150 \r\n");
  TrainerSession session;
  session.press(key_f10).then([] { ADD_FAILURE() << "still at the menu"; });
  EXPECT_EQ(session.run(), 0);
  EXPECT_EQ(session.box_titles(), (std::vector<std::string>{box_62, box_62}));
  EXPECT_EQ(folder.ini(), "16 200  150 \r\n 0 \r\n 0 \r\n");
}
