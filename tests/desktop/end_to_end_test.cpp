// The real tikkerdoos under Xvfb, driven through every entry of its menu in
// one run, with its sound going into a wave file and a stand-in xdg-open
// that notes which file it was asked to open, and with what environment.
// Keys typed while the program is busy are dropped by its next key wait, so
// every key waits for a state that can be seen: the window's pixels, its
// size, or files in the run folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/wav_file.h"
#include "tests/desktop/x_test_support.h"
#include "tests/support/environment_entries.h"

namespace {

using namespace xtest;
namespace fs = std::filesystem;

const Rgb black{0, 0, 0}, blue{0, 0, 85}, cyan{0, 170, 170}, red{170, 0, 0}, grey{170, 170, 170},
    work_area{0, 85, 170}, light_blue{85, 85, 255}, light_green{85, 255, 85}, light_cyan{85, 255, 255},
    light_red{255, 85, 85}, yellow{255, 255, 85}, white{255, 255, 255};

// Every colour a sharp image can hold: the sixteen, with 1 and 5 remapped.
const std::vector<Rgb> screen_colours = {black,       blue,         {0, 170, 0},  cyan,           red,
                                         work_area,   {170, 85, 0}, grey,         {85, 85, 85},   light_blue,
                                         light_green, light_cyan,   light_red,    {255, 85, 255}, yellow,
                                         white,       {0, 0, 170},  {170, 0, 170}};

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


std::vector<std::string> file_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The run folder: the program, a font, the shipped messages and lessons,
// the sound configuration and a stand-in xdg-open first on PATH. The
// renderer's variable is left to the program, as for a user who never set it.
class RunFolder {
 public:
  RunFolder() {
    fs::remove_all(path_);
    for (const char* folder : {"Inifiles", "temp", "bin"}) fs::create_directories(path_ / folder);
    for (const char* folder : {"Morsetxt", "Morseles"})
      fs::copy(fs::path(TK_DATA_DIR) / folder, path_ / folder, fs::copy_options::recursive);
    fs::copy_file(TK_TIKKERDOOS, path_ / "tikkerdoos");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path_ / "Lucon.ttf");

    // Its environment is copied before the line that the test waits for.
    std::ofstream(path_ / "bin" / "xdg-open")
        << "#!/bin/sh\ncat /proc/$$/environ > '" << started_environment().string() << "'\n"
        << "printf '%s\\n' \"$1\" >> '" << opened().string() << "'\n";
    fs::permissions(path_ / "bin" / "xdg-open", fs::perms::owner_all);
    setenv("PATH", ((path_ / "bin").string() + ":" + getenv("PATH")).c_str(), 1);

    // Sample-exact: no limiter, no dither, both channels the same.
    std::ofstream(path_ / "wave.conf")
        << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
        << "output-limiter = false\ndither = false\nhrtf = false\n\n[wave]\nfile = " << sound().string()
        << "\n";
    setenv("ALSOFT_CONF", (path_ / "wave.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("LP_NUM_THREADS");
  }
  ~RunFolder() { fs::remove_all(path_); }

  const fs::path& path() const { return path_; }
  std::string program() const { return (path_ / "tikkerdoos").string(); }
  fs::path ini() const { return path_ / "Inifiles" / "Fontnr.ini"; }
  fs::path opened() const { return path_ / "opened.txt"; }  // one line per xdg-open
  fs::path started_environment() const { return path_ / "environment"; }  // the last xdg-open's
  fs::path sound() const { return path_ / "sound.wav"; }

 private:
  fs::path path_ = fs::temp_directory_path() / ("tk_end_to_end_" + std::to_string(getpid()));
};

// One picture of the window as the X server has it, read in text cells.
class Screen {
 public:
  Screen(XSession& x, Window w) {
    XSession::Geometry g = x.geometry(w);
    width_ = g.width;
    height_ = g.height;
    cw_ = width_ / 80;
    ch_ = height_ / 25;
    if (width_ <= 0 || height_ <= 0) return;
    XImage* image =
        XGetImage(x.display_, DefaultRootWindow(x.display_), g.x, g.y, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (!image) return;
    pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
      for (int col = 0; col < width_; ++col) pixels_.push_back(XSession::rgb(image, col, y));
    XDestroyImage(image);
  }

  bool valid() const { return !pixels_.empty(); }
  const Rgb& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // The colour most of the cell shows (row and column from 1).
  Rgb background(int row, int column) const {
    if (!valid()) return {-1, -1, -1};
    std::vector<std::pair<Rgb, int>> counts;
    for (int y = 0; y < ch_; ++y)
      for (int x = 0; x < cw_; ++x) {
        const Rgb& c = at((column - 1) * cw_ + x, (row - 1) * ch_ + y);
        auto it = std::find_if(counts.begin(), counts.end(), [&](auto& e) { return e.first == c; });
        if (it == counts.end())
          counts.push_back({c, 1});
        else
          ++it->second;
      }
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
  }

  // Whether some pixel of the cell is drawn in that colour.
  bool ink(int row, int column, const Rgb& colour) const {
    if (!valid()) return false;
    for (int y = 0; y < ch_; ++y)
      for (int x = 0; x < cw_; ++x)
        if (at((column - 1) * cw_ + x, (row - 1) * ch_ + y) == colour) return true;
    return false;
  }

  int inked_cells(int row, const Rgb& colour, int from = 1, int to = 80) const {
    int n = 0;
    for (int column = from; column <= to; ++column) n += ink(row, column, colour);
    return n;
  }

  // A checksum of the rows first to last.
  uint64_t rows_hash(int first, int last) const {
    uint64_t h = 1469598103934665603ull;
    for (int y = (first - 1) * ch_; y < last * ch_ && y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const Rgb& c = at(x, y);
        h = (h ^ static_cast<uint64_t>((c.r << 16) | (c.g << 8) | c.b)) * 1099511628211ull;
      }
    return h;
  }

  // Pixels in none of the screen's colours: what a smoothed image shows.
  bool has_blended_pixels() const {
    for (const Rgb& c : pixels_)
      if (std::find(screen_colours.begin(), screen_colours.end(), c) == screen_colours.end()) return true;
    return false;
  }

 private:
  int width_ = 0, height_ = 0, cw_ = 1, ch_ = 1;
  std::vector<Rgb> pixels_;
};

using State = std::function<bool(const Screen&)>;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.open()) << "run under Xvfb (private_display.sh)"; }
  void TearDown() override { x_.close(); }

  Screen grab() { return Screen(x_, window_); }

  // Polls until the state shows; fails early on an error box or the end.
  bool wait_for(const std::string& what, const State& state, std::chrono::milliseconds limit = patience) {
    auto end = Clock::now() + limit;
    while (true) {
      if (!alive(what)) return false;
      if (state(grab())) return true;
      if (Clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ADD_FAILURE() << "never seen: " << what;
    return false;
  }

  // Presses keys at a key wait until the state they lead to shows. Keys that
  // arrive just before the wait starts are dropped by it, so they are sent
  // again when the screen still shows the state before them.
  bool press(const std::string& what, const std::vector<std::string>& keys, const State& before,
             const State& after, std::chrono::seconds retry_after = std::chrono::seconds(5)) {
    auto end = Clock::now() + patience;
    x_.keys(window_, keys);
    auto pressed = Clock::now();
    while (true) {
      if (!alive(what)) return false;
      Screen s = grab();
      if (after(s)) return true;
      if (Clock::now() >= end) break;
      if (Clock::now() - pressed > retry_after && before(s)) {
        x_.keys(window_, keys);
        pressed = Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ADD_FAILURE() << "never seen: " << what;
    return false;
  }

  // Keys for a field, whose editor keeps what was typed ahead.
  void type(const std::vector<std::string>& keys) { x_.keys(window_, keys); }

  // The rows 2 to 25 once they stop changing (row 1 has the running clock).
  uint64_t settled_hash(int first, int last) {
    uint64_t previous = 0, now = grab().rows_hash(first, last);
    while (now != previous) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      previous = now;
      now = grab().rows_hash(first, last);
    }
    return now;
  }

  bool alive(const std::string& what) {
    program_->drain();
    if (x_.window_titled_from("Unhandled Error")) {
      ADD_FAILURE() << "an error box appeared, at: " << what;
      return false;
    }
    if (program_->ended()) {
      ADD_FAILURE() << "the program ended, at: " << what << "\n" << program_->output();
      return false;
    }
    return true;
  }

  // The menu drawn whole and its picture noted.
  bool note_menu() {
    if (!wait_for("the menu's last line", [](const Screen& s) { return s.ink(22, 30, light_blue); }))
      return false;
    menu_hash_ = settled_hash(2, 25);
    return true;
  }
  State menu() {
    return [this](const Screen& s) { return s.rows_hash(2, 25) == menu_hash_; };
  }

  XSession x_;
  Window window_ = 0;
  Child* program_ = nullptr;
  uint64_t menu_hash_ = 0;
};

// Screens told apart by a few cells.
bool input_band(const Screen& s) { return s.background(23, 1) == red; }
bool dialog(const Screen& s) { return s.background(21, 40) == red; }
bool count_prompt(const Screen& s) { return input_band(s) && s.ink(23, 20, light_cyan); }
bool ready_screen(const Screen& s) {
  return input_band(s) && s.ink(23, 24, light_red) && !s.ink(23, 20, light_cyan);
}
bool groups_sending(const Screen& s) {
  return s.background(4, 18) == blue && (s.ink(4, 18, cyan) || s.ink(4, 18, yellow));
}
bool groups_totals(const Screen& s) {
  return s.background(4, 30) == blue && s.inked_cells(25, yellow) > 0 && s.inked_cells(25, grey) == 0;
}
bool call_prompt(const Screen& s) { return input_band(s) && s.ink(23, 31, yellow) && !s.ink(23, 10, yellow); }
bool call_repeat_prompt(const Screen& s) { return input_band(s) && s.ink(23, 10, yellow); }
bool call_confirmation(const Screen& s) {
  return input_band(s) && s.inked_cells(23, light_red) > 0 && s.inked_cells(23, yellow) == 0;
}
bool text_prompt(const Screen& s) { return input_band(s) && s.ink(23, 2, light_cyan); }
bool text_ready(const Screen& s) {
  return input_band(s) && s.background(12, 40) == work_area && s.ink(23, 24, light_cyan);
}
bool beacon_on(const Screen& s) { return s.background(23, 1) == work_area && s.background(12, 40) == blue; }
bool beacon_pause(const Screen& s) { return beacon_on(s) && s.inked_cells(13, light_cyan, 37, 42) > 0; }
bool messages(const Screen& s) { return s.ink(10, 37, light_green) && s.background(5, 5) == work_area; }
bool chooser(const Screen& s) { return s.background(3, 50) == red; }
State selected(int row) {
  return [row](const Screen& s) { return chooser(s) && s.background(row, 32) == grey; };
}
bool blue_page(const Screen& s) { return s.background(5, 5) == blue && s.background(20, 70) == blue; }
bool viewer_end(const Screen& s) {
  return blue_page(s) && s.inked_cells(2, yellow, 1, 10) > 0 && s.inked_cells(25, cyan) > 0;
}
bool sender_on(const Screen& s) { return blue_page(s) && s.inked_cells(25, grey) > 0; }
bool sender_word(const Screen& s) { return sender_on(s) && s.inked_cells(2, yellow, 4, 10) > 0; }
bool sender_totals(const Screen& s) {
  return blue_page(s) && s.inked_cells(25, grey) == 0 && s.inked_cells(25, cyan) > 0;
}
bool lesson_prompt(const Screen& s) {
  return input_band(s) && s.ink(23, 3, light_cyan) && !s.ink(23, 5, light_cyan) &&
         s.background(12, 40) == blue;
}

TEST_F(EndToEndTest, EveryMenuEntryInOneRun) {
  RunFolder run;
  const std::vector<std::string> start_environment = environment_entries();
  Child program({run.program()}, true);
  program_ = &program;
  window_ = x_.find_window("Zoemklas by QX7KRN");
  ASSERT_NE(window_, 0u) << program.output();
  // No settings file: a 15-pixel font (9 x 15 cells) at (10, 10).
  ASSERT_TRUE(wait_until([&] { return x_.geometry(window_) == XSession::Geometry{10, 10, 720, 375}; }));
  ASSERT_TRUE(note_menu());

  // 35 words per minute keeps every sending below short.
  ASSERT_TRUE(press("the speed dialog", {"F6"}, menu(), dialog));
  type({"3", "5", "Return"});
  ASSERT_TRUE(wait_for("the menu after PARIS at 35 WPM", menu()));

  // F1 and F2: the 36 groups offered, stopped in the first, then printed.
  // The sender reads a key before each character, so the Escape sent once
  // the first group shows stops it however slow the machine is: more than
  // a minute of groups lies ahead. Sent again only if it went missing.
  size_t printed = 0;
  for (const char* key : {"F1", "F2"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(press("the count prompt", {key}, menu(), count_prompt));
    type({"Return"});
    ASSERT_TRUE(wait_for("the ready screen", ready_screen));
    ASSERT_TRUE(press("the first group", {"space"}, ready_screen, groups_sending));
    ASSERT_TRUE(press("the totals", {"Escape"}, groups_sending, groups_totals, std::chrono::seconds(20)));
    ASSERT_TRUE(press("the print file handed over", {"p"}, groups_totals,
                      [&](const Screen&) { return file_lines(run.opened()).size() > printed; }));
    ++printed;
    ASSERT_TRUE(wait_for("the menu after printing", menu()));
    std::vector<std::string> opened = file_lines(run.opened());
    ASSERT_EQ(opened.size(), printed);
    fs::path print_file = opened.back();
    EXPECT_TRUE(print_file.is_absolute()) << print_file;
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(print_file, run.path() / "temp" / "Randompr.txt", ec)) << print_file;
    EXPECT_FALSE(file_bytes(print_file).empty());
  }

  // Any key in the pause ends a beacon, and a pause of 999 seconds outlasts
  // the test: the key goes once the countdown shows. A key during a
  // transmission would be dropped.
  auto end_beacon = [&]() {
    return wait_for("the beacon's pause", beacon_pause) &&
           press("the menu after the beacon's pause", {"space"}, beacon_pause, menu());
  };

  // F3: the default call, repeated after 999 seconds.
  ASSERT_TRUE(press("the call prompt", {"F3"}, menu(), call_prompt));
  type({"Return"});
  ASSERT_TRUE(wait_for("the repeat prompt", call_repeat_prompt));
  type({"9", "9", "9", "Return"});
  ASSERT_TRUE(wait_for("the call beacon's confirmation", call_confirmation));
  ASSERT_TRUE(press("the call beacon", {"space"}, call_confirmation, beacon_on));
  ASSERT_TRUE(end_beacon());

  // F4: a text of its own.
  ASSERT_TRUE(press("the text prompt", {"F4"}, menu(), text_prompt));
  type({"t", "e", "s", "t", "Return", "9", "9", "9", "Return"});
  ASSERT_TRUE(wait_for("the text beacon's ready screen", text_ready));
  ASSERT_TRUE(press("the text beacon", {"space"}, text_ready, beacon_on));
  ASSERT_TRUE(end_beacon());

  // F5: the list holds ".", "..", CIJFERS, QSO_EN, QSO_NL and WEER; the
  // third is loaded, viewed (one page) and sent until Escape.
  ASSERT_TRUE(press("the messages screen", {"F5"}, menu(), messages));
  ASSERT_TRUE(press("the file list", {"a"}, messages, selected(4)));
  for (int row = 4; row < 6; ++row)
    ASSERT_TRUE(press("the next item", {"Down"}, selected(row), selected(row + 1)));
  auto loaded = [](const Screen& s) { return messages(s) && s.inked_cells(17, white) == 7; };  // " CIJFERS "
  ASSERT_TRUE(press("the message loaded", {"Return"}, selected(6), loaded));
  ASSERT_TRUE(press("the viewer", {"b"}, loaded, viewer_end));
  ASSERT_TRUE(press("the messages screen after the viewer", {"space"}, viewer_end, loaded));
  ASSERT_TRUE(press("the sender's first word", {"c"}, loaded, sender_word));
  ASSERT_TRUE(press("the sender's totals", {"Escape"}, sender_on,
                    [&](const Screen& s) { return sender_totals(s) || menu()(s); }));
  ASSERT_TRUE(press("the menu after sending", {"space"}, sender_totals, menu()));

  // F7 and F8, each demonstrated with PARIS.
  ASSERT_TRUE(press("the tone dialog", {"F7"}, menu(), dialog));
  type({"5", "0", "Return"});
  ASSERT_TRUE(wait_for("the menu after the tone", menu()));
  ASSERT_TRUE(press("the gap dialog", {"F8"}, menu(), dialog));
  type({"5", "Return"});
  ASSERT_TRUE(wait_for("the menu after the gap", menu()));

  // F9: lesson 3, its letter set kept in the editor and one group asked
  // for; the ready screen shows the set on the hint line, and Escape twice
  // goes back to the menu.
  std::string lesson = file_bytes(run.path() / "Morseles" / "les3.txt");
  lesson = lesson.substr(0, lesson.find_first_of(",\r\n"));
  ASSERT_FALSE(lesson.empty());
  ASSERT_EQ(lesson.find(' '), std::string::npos);
  ASSERT_TRUE(press("the lesson prompt", {"F9"}, menu(), lesson_prompt));
  type({"3", "Return", "Return", "Delete", "1", "Return"});
  ASSERT_TRUE(wait_for("the lesson's ready screen", [&](const Screen& s) {
    return ready_screen(s) && s.inked_cells(25, cyan) == static_cast<int>(lesson.size());
  }));
  ASSERT_TRUE(press("the count prompt again", {"Escape"}, ready_screen, count_prompt));
  type({"Escape"});
  ASSERT_TRUE(wait_for("the menu after the lesson", menu()));

  // I: four different pages (rows 2 to 22: a page marker blinks on row 23).
  std::vector<uint64_t> pages = {grab().rows_hash(2, 22)};
  for (const char* key : {"i", "space", "space", "space"}) {
    uint64_t shown = pages.back();
    auto same = [&, shown](const Screen& s) { return s.rows_hash(2, 22) == shown; };
    ASSERT_TRUE(press("the next help page", {key}, same, [&](const Screen& s) { return !same(s); }));
    pages.push_back(settled_hash(2, 22));
  }
  for (size_t i = 1; i < pages.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(pages[i], pages[j]) << "help page " << i << " and " << j;
  uint64_t last_page = pages.back();
  ASSERT_TRUE(press(
      "the menu after the help", {"space"}, [&](const Screen& s) { return s.rows_hash(2, 22) == last_page; },
      menu()));

  // Cursor right: a restart with the font one pixel larger, in the same
  // place. The menu stays up during the restart's pause: a second key
  // would make the font larger still, so it comes only while the settings
  // file that the key writes before the restart is still missing.
  ASSERT_TRUE(press(
      "the restart", {"Right"}, [&](const Screen& s) { return menu()(s) && !fs::exists(run.ini()); },
      [&](const Screen&) { return x_.geometry(window_).height == 25 * 16; }, std::chrono::seconds(15)));
  XSession::Geometry bigger = x_.geometry(window_);
  EXPECT_EQ(bigger.x, 10);
  EXPECT_EQ(bigger.y, 10);
  EXPECT_GT(bigger.width, 720);
  EXPECT_EQ(bigger.width % 80, 0);
  ASSERT_TRUE(note_menu());

  // Alt+Enter: full screen stretched (sharp), then the same smoothed.
  const int screen_w = DisplayWidth(x_.display_, DefaultScreen(x_.display_));
  const int screen_h = DisplayHeight(x_.display_, DefaultScreen(x_.display_));
  auto full_screen = [&] { return x_.geometry(window_) == XSession::Geometry{0, 0, screen_w, screen_h}; };
  ASSERT_TRUE(press("full screen", {"alt+Return"}, menu(), [&](const Screen& s) {
    return full_screen() && s.valid() && s.at(screen_w / 2, screen_h / 2) != black;
  }));
  EXPECT_FALSE(grab().has_blended_pixels());
  ASSERT_TRUE(press(
      "full screen smoothed", {"alt+Return"}, [&](const Screen& s) { return !s.has_blended_pixels(); },
      [&](const Screen& s) { return full_screen() && s.has_blended_pixels(); }));

  // F10 ends the program and stores the size and the window's own place.
  for (int attempt = 0; attempt < 4 && !program.ended(); ++attempt) {
    type({"F10"});
    program.exit_status(std::chrono::seconds(5));
  }
  auto status = program.exit_status();
  ASSERT_TRUE(status) << "F10 did not end the program";
  EXPECT_EQ(*status, 0) << program.output();
  EXPECT_FALSE(x_.window_titled_from("Unhandled Error"));
  EXPECT_EQ(file_bytes(run.ini()), "16\r\n 10 \r\n 10 \r\n");
  EXPECT_EQ(file_lines(run.opened()).size(), 2u);
  // A started program gets the environment the program was started with.
  const std::vector<std::string> started = environment_entries(file_bytes(run.started_environment()));
  EXPECT_TRUE(started == start_environment)
      << "xdg-open got, of its own:" << entries_missing(started, start_environment)
      << "; and lacked:" << entries_missing(start_environment, started);

  // The sound: silence at first (the first sound of all, the speed dialog's
  // PARIS, begins with its lead-in: 1/12 of a whole note at tempo 224),
  // then tones, the same on both channels.
  WavSound wave;
  ASSERT_TRUE(wav_read(run.sound().string(), wave));
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.rate, 44100);
  EXPECT_EQ(wave.bits, 16);
  const size_t frames = wave.samples.size() / 2;
  ASSERT_GT(frames, 0u);
  size_t first_sound = 0;
  while (first_sound < frames && wave.samples[2 * first_sound] == 0 && wave.samples[2 * first_sound + 1] == 0)
    ++first_sound;
  const size_t lead_in_frames = 44100 * 60 * 4 / 224 / 12;
  EXPECT_GE(first_sound, lead_in_frames);
  size_t sounding = 0, channels_differ = 0;
  for (size_t i = 0; i < frames; ++i) {
    sounding += wave.samples[2 * i] != 0;
    channels_differ += wave.samples[2 * i] != wave.samples[2 * i + 1];
  }
  EXPECT_GE(sounding, 44100u) << "less than a second of tone";
  EXPECT_EQ(channels_differ, 0u);
}

}  // namespace
