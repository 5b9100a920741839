// The desktop device under a real X server (Xvfb): what the window shows,
// which keys arrive as what, moving, closing and the error box. Each test
// starts the probe program, waits for it with polling (never a fixed
// sleep), and reads the screen back from the X server.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/desktop/x_test_support.h"

namespace {

using namespace xtest;

class DesktopTest : public ::testing::Test, protected XSession {
 protected:
  void SetUp() override { ASSERT_TRUE(open()) << "run under Xvfb (private_display.sh)"; }
  void TearDown() override { close(); }

  // F10 at the trainer's menu, again while the program runs: the menu's key
  // wait drops a key that came before it began. Its exit status.
  std::optional<int> end_with_f10(Child& child, Window w) {
    for (int attempt = 0; attempt < 12 && !child.ended(); ++attempt) {
      keys(w, {"F10"});
      child.exit_status(std::chrono::seconds(5));
    }
    return child.exit_status(std::chrono::seconds(0));
  }

  struct KeyCase {
    const char* xdotool;
    const char* arrives;  // the probe's line
  };
  // Presses each key into the probe's window and reads what arrived.
  void expect_keys_arrive(Child& child, Window w, const std::vector<KeyCase>& cases) {
    for (const KeyCase& k : cases) {
      keys(w, {k.xdotool});
      auto line = child.line_starting("key");
      ASSERT_TRUE(line) << k.xdotool;
      EXPECT_EQ(*line, k.arrives) << k.xdotool;
    }
  }
};

const std::string probe = TK_DESKTOP_PROBE;

struct PageCase {
  const char* name;
  std::vector<std::string> font_args;
  int cell_width, cell_height;
};

class DesktopPageTest : public DesktopTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(DesktopPageTest, ShowsThePageInTheScreenFontAndColours) {
  const PageCase& c = GetParam();
  std::vector<std::string> args = {probe, "page"};
  args.insert(args.end(), c.font_args.begin(), c.font_args.end());
  Child child(args);
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(wait_until([&] {
    Geometry g = geometry(w);
    return g.width == 80 * c.cell_width && g.height == 25 * c.cell_height;
  })) << "window " << geometry(w).width << " x " << geometry(w).height;

  // The page is printed in several steps and a frame may show it half
  // done: wait until every sampled pixel shows what it should.
  int cx = c.cell_width / 2, cy = c.cell_height / 2;
  struct Probe {
    int row, column, x, y;
    Rgb expected;
  };
  std::vector<Probe> probes = {
      {1, 1, cx, cy, {255, 255, 85}},  // the full block in yellow
      {1, 2, cx, cy, {0, 0, 85}},      // colour 1 shown as palette entry 8
      {1, 3, cx, cy, {0, 85, 170}},    // colour 5 shown as palette entry 17
      {1, 5, cx, 0, {0, 0, 0}},        // above the box line: background
      {2, 1, cx, cy, {0, 0, 0}},       // an untouched cell
      {25, 80, cx, cy, {255, 85, 85}},
      {25, 80, c.cell_width - 1, c.cell_height - 1, {255, 85, 85}},
  };
  const Rgb light_green{85, 255, 85};
  if (c.cell_height == 16) probes.push_back({1, 5, cx, 7, light_green});
  auto shown = [&](const Probe& p) { return cell_pixel(w, c.cell_width, c.cell_height, p.row, p.column, p.x, p.y); };
  // The box line crosses the cell's middle column somewhere in light green.
  auto line_found = [&] {
    for (int y = 0; y < c.cell_height; ++y)
      if (cell_pixel(w, c.cell_width, c.cell_height, 1, 5, cx, y) == light_green) return true;
    return false;
  };
  auto all_shown = [&] {
    return line_found() &&
           std::all_of(probes.begin(), probes.end(), [&](const Probe& p) { return shown(p) == p.expected; });
  };
  EXPECT_TRUE(wait_until(all_shown));
  for (const Probe& p : probes)
    EXPECT_EQ(shown(p), p.expected) << "cell " << p.row << "," << p.column << " at " << p.x << "," << p.y;
  EXPECT_TRUE(line_found());

  // The blinking cell shows white, then its red background, then white again.
  const Rgb white{255, 255, 255}, red{170, 0, 0};
  auto blink = [&] { return cell_pixel(w, c.cell_width, c.cell_height, 1, 4, cx, cy); };
  EXPECT_TRUE(wait_until([&] { return blink() == red; }));
  EXPECT_TRUE(wait_until([&] { return blink() == white; }));

  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DesktopPageTest,
                         ::testing::Values(PageCase{"builtin", {}, 8, 16},
                                           PageCase{"dejavu20", {"DejaVuSansMono.ttf", "20"}, 12, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window thread sleeps until something is to be seen: a change the
// program makes while it sleeps wakes it and is drawn, in the window and
// scaled in full screen, and a blinking cell keeps blinking.
TEST_F(DesktopTest, APageChangeWhileTheWindowSleepsIsShown) {
  Child child({probe, "later"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(wait_until([&] {
    Geometry g = geometry(w);
    return g.x == 30 && g.y == 40 && g.width == 640 && g.height == 400;
  }));
  const Rgb yellow{255, 255, 85}, light_red{255, 85, 85}, white{255, 255, 255}, red{170, 0, 0}, black{0, 0, 0};
  auto cell = [&](int row, int column) { return cell_pixel(w, 8, 16, row, column, 4, 8); };
  ASSERT_TRUE(wait_until([&] { return cell(1, 1) == yellow; }));
  EXPECT_EQ(cell(2, 2), black);

  keys(w, {"c"});
  ASSERT_TRUE(child.line_starting("changed c"));
  EXPECT_TRUE(wait_until([&] { return cell(2, 2) == yellow; })) << cell(2, 2);
  EXPECT_EQ(cell(2, 3), black);
  EXPECT_EQ(cell(1, 1), yellow);

  // Full screen keeping the proportions: 640 x 400 twice as large, 112 rows
  // of bar above. A cell's middle lies at twice its place in the image.
  for (int step = 0; step < 3; ++step) keys(w, {"alt+Return"});
  int screen_w = DisplayWidth(display_, DefaultScreen(display_));
  ASSERT_EQ(screen_w, 1280);
  ASSERT_TRUE(wait_until([&] { return geometry(w).width == 1280 && geometry(w).height == 1024; }));
  auto scaled = [&](int row, int column) { return pixel(2 * ((column - 1) * 8 + 4), 112 + 2 * ((row - 1) * 16 + 8)); };
  ASSERT_TRUE(wait_until([&] { return scaled(2, 2) == yellow; })) << scaled(2, 2);
  keys(w, {"d"});
  ASSERT_TRUE(child.line_starting("changed d"));
  EXPECT_TRUE(wait_until([&] { return scaled(20, 60) == light_red; })) << scaled(20, 60);
  EXPECT_EQ(scaled(20, 59), black);
  EXPECT_EQ(scaled(1, 1), yellow);
  EXPECT_EQ(pixel(640, 50), black);  // the bar

  keys(w, {"b"});
  ASSERT_TRUE(child.line_starting("changed b"));
  EXPECT_TRUE(wait_until([&] { return scaled(10, 10) == white; })) << scaled(10, 10);
  EXPECT_TRUE(wait_until([&] { return scaled(10, 10) == red; })) << scaled(10, 10);
  EXPECT_TRUE(wait_until([&] { return scaled(10, 10) == white; })) << scaled(10, 10);
  EXPECT_EQ(scaled(20, 60), light_red);

  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, KeysArriveAsTheirCodes) {
  Child child({probe, "keys"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  expect_keys_arrive(child, w, {
      {"F1", "key 0 59"},        {"shift+F1", "key 0 84"}, {"ctrl+F4", "key 0 97"},
      {"alt+F6", "key 0 109"},   {"alt+1", "key 0 120"},   {"alt+0", "key 0 129"},
      {"ctrl+a", "key 1"},       {"Delete", "key 0 83"},   {"Insert", "key 0 82"},
      {"Escape", "key 27"},      {"Return", "key 13"},     {"BackSpace", "key 8"},
      {"Up", "key 0 72"},        {"Down", "key 0 80"},     {"Left", "key 0 75"},
      {"Right", "key 0 77"},     {"F10", "key 0 68"},      {"a", "key 97"},
  });
  // Alt+F4 reaches no buffer: it ends the program.
  keys(w, {"alt+F4"});
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_FALSE(child.printed("key 0 107"));
}

// Keys of a European keyboard, on key codes the server's keyboard leaves
// free: xdotool then presses them as they are, without changing the
// keyboard under the program while it reads the key. The keys go again
// at the end.
class ExtraKeys {
 public:
  ExtraKeys(Display* display, const std::vector<std::pair<const char*, const char*>>& pairs)
      : display_(display) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per);
    size_t next = 0;
    for (int code = max; code >= min && next < pairs.size(); --code) {
      const KeySym* syms = map + static_cast<ptrdiff_t>(code - min) * per;
      if (std::any_of(syms, syms + per, [](KeySym s) { return s != NoSymbol; })) continue;
      KeySym pair[2] = {XStringToKeysym(pairs[next].first), XStringToKeysym(pairs[next].second)};
      XChangeKeyboardMapping(display_, code, 2, pair, 1);
      codes_.push_back(code);
      ++next;
    }
    XFree(map);
    XSync(display_, False);
  }
  ~ExtraKeys() {
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (int code : codes_) XChangeKeyboardMapping(display_, code, 2, none, 1);
    XSync(display_, False);
  }
  size_t bound() const { return codes_.size(); }

 private:
  Display* display_;
  std::vector<int> codes_;
};

// X hands a typed character on in Latin-1; the program gets it in code page
// 437, or as its Latin-1 byte where that page lacks it. A character beyond
// Latin-1 never comes.
TEST_F(DesktopTest, TypedLettersWithAccentsArriveInCodePage437) {
  ExtraKeys extra(display_, {{"eacute", "Eacute"}, {"ntilde", "Ntilde"}, {"currency", "EuroSign"}});
  ASSERT_EQ(extra.bound(), 3u);
  Child child({probe, "keys"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  expect_keys_arrive(child, w, {
      {"eacute", "key 130"}, {"Eacute", "key 144"},  {"ntilde", "key 164"},
      {"Ntilde", "key 165"}, {"currency", "key 164"},
  });
  keys(w, {"EuroSign", "a"});
  auto line = child.line_starting("key");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "key 97");
  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, MovePlacesTheOuterCorner) {
  Child child({probe, "move", "200", "150"});
  auto line = child.line_starting("pos");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "pos 200 150");
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(wait_until([&] { return geometry(w).x == 200 && geometry(w).y == 150; }));
  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, UserResizeSnapsBack) {
  Child child({probe, "move", "200", "150"});
  ASSERT_TRUE(child.line_starting("pos"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  XResizeWindow(display_, w, 300, 200);
  XFlush(display_);
  EXPECT_TRUE(wait_until([&] { return geometry(w).width == 640 && geometry(w).height == 400; }));
  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, AltEnterStepsThroughFullScreenAndBackToTheOldPlace) {
  Child child({probe, "move", "200", "150"});
  ASSERT_TRUE(child.line_starting("pos"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  auto at = [&](int x, int y, int width, int height) {
    return wait_until([&] {
      Geometry g = geometry(w);
      return g.x == x && g.y == y && g.width == width && g.height == height;
    });
  };
  int screen_w = DisplayWidth(display_, DefaultScreen(display_));
  int screen_h = DisplayHeight(display_, DefaultScreen(display_));
  for (int step = 1; step <= 4; ++step) {
    keys(w, {"alt+Return"});
    EXPECT_TRUE(at(0, 0, screen_w, screen_h)) << "full-screen mode " << step;
  }
  keys(w, {"alt+Return"});
  EXPECT_TRUE(at(200, 150, 640, 400));
  EXPECT_FALSE(child.printed("key"));
  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

// A named pipe that a command reads one byte from, so that it runs until
// the test lets it end. The test keeps the pipe open from the start: the
// command never waits to open it, and the byte waits for the command.
class Gate {
 public:
  Gate() {
    std::filesystem::remove(path_);
    if (mkfifo(path_.c_str(), 0600) == 0) fd_ = ::open(path_.c_str(), O_RDWR);
  }
  ~Gate() {
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove(path_);
  }
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  void let_through() { (void)!::write(fd_, "x", 1); }

 private:
  std::string path_ = std::filesystem::temp_directory_path() / ("tk_gate_" + std::to_string(getpid()));
  int fd_ = -1;
};

TEST_F(DesktopTest, AShownCommandLeavesFullScreenWhileItRuns) {
  Gate gate;
  ASSERT_TRUE(gate.is_open());
  Child child({probe, "command", gate.path()});
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  int screen_w = DisplayWidth(display_, DefaultScreen(display_));
  auto full = [&] { return geometry(w).width == screen_w; };
  auto windowed = [&] {
    Geometry g = geometry(w);
    return g.x == 200 && g.y == 150 && g.width == 640 && g.height == 400;
  };
  ASSERT_TRUE(wait_until(windowed));
  keys(w, {"alt+Return"});
  ASSERT_TRUE(wait_until(full));
  keys(w, {"r"});
  ASSERT_TRUE(child.line_starting("running"));
  EXPECT_TRUE(wait_until(windowed));
  EXPECT_FALSE(child.printed("ran"));
  gate.let_through();
  ASSERT_TRUE(child.line_starting("ran"));
  EXPECT_TRUE(wait_until(full));
  send_close_request(w);
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, PauseHoldsUntilAKeyThatIsDiscardedAndCtrlBreakEnds) {
  Child child({probe, "keys"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window w = find_window("tk-probe");
  ASSERT_NE(w, 0u);
  keys(w, {"Pause"});
  keys(w, {"b"});  // ends the pause, never reaches the buffer
  keys(w, {"c"});
  auto line = child.line_starting("key");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "key 99");
  keys(w, {"ctrl+Pause"});
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_FALSE(child.printed("key 98"));
}

TEST_F(DesktopTest, CloseRequestEndsTheProgramWithStatus0) {
  struct Case {
    const char* mode;
    const char* title;
  } cases[] = {
      {"idle", "Untitled"},  // in a loop of key reads, no title set yet
      {"delay", "tk-probe"},  // in ten minutes of clock_delay
  };
  for (const Case& c : cases) {
    Child child({probe, c.mode});
    ASSERT_TRUE(child.line_starting("ready")) << c.mode;
    Window w = find_window(c.title);
    ASSERT_NE(w, 0u) << c.mode;
    send_close_request(w);
    EXPECT_EQ(child.exit_status(), 0) << c.mode;
    EXPECT_TRUE(child.printed("exit 0")) << c.mode;
    EXPECT_FALSE(child.printed("delayed")) << c.mode;
  }
}

// A program that only reads keys and the clock sleeps in its key reads, yet
// sees each new second: of the time of day and of clock_timer in whole
// seconds. Waits for three in a row of each, one second apart: a machine
// that stalls the program breaks a run and the next one starts, while a
// loop that leaves seconds out never makes one. How soon after its change
// a second is seen: bench/header_clock_bench.
TEST_F(DesktopTest, AKeyAndClockLoopSeesEverySecond) {
  Child child({probe, "seconds"});
  ASSERT_TRUE(child.line_starting("ready"));
  struct Run {
    long last = -1;
    int length = 0;
  } clock, timer;
  while (clock.length < 3 || timer.length < 3) {
    auto line = child.line_starting("");
    ASSERT_TRUE(line) << child.output();
    int h, m, s;
    long second;
    Run* run;
    if (std::sscanf(line->c_str(), "clock %d:%d:%d", &h, &m, &s) == 3) {
      second = h * 3600L + m * 60 + s;
      run = &clock;
    } else if (std::sscanf(line->c_str(), "timer %ld", &second) == 1) {
      run = &timer;
    } else {
      FAIL() << *line;
    }
    bool next = run->last >= 0 && (second - run->last + 86400) % 86400 == 1;
    run->length = next ? run->length + 1 : 1;
    run->last = second;
  }
  send_close_request(find_window("tk-probe"));
  EXPECT_EQ(child.exit_status(), 0);
}

TEST_F(DesktopTest, ErrorBoxAnswersYesAndNo) {
  struct Case {
    const char* key;
    bool continued;
  } cases[] = {{"y", true}, {"n", false}, {"Return", true}, {"Escape", false}};
  for (const Case& c : cases) {
    Child child({probe, "box"});
    ASSERT_TRUE(child.line_starting("ready"));
    Window box = find_window("Unhandled Error #5");
    ASSERT_NE(box, 0u) << c.key;
    keys(box, {c.key});
    EXPECT_EQ(child.exit_status(), 0) << c.key;
    EXPECT_EQ(child.printed("continued"), c.continued) << c.key;
  }
}

TEST_F(DesktopTest, ErrorBoxAnswersAMouseClick) {
  Child child({probe, "box"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window box = find_window("Unhandled Error #5");
  ASSERT_NE(box, 0u);
  // Yes and No are 80 pixels wide, 12 apart, centred 16 pixels above the
  // bottom and 26 high: the middle of No lies 46 right of the centre.
  Geometry g = geometry(box);
  run_tool({"xdotool", "mousemove", "--window", std::to_string(box), std::to_string(g.width / 2 + 46),
            std::to_string(g.height - 29), "click", "1"});
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_FALSE(child.printed("continued"));
}

TEST_F(DesktopTest, ErrorBoxButtonsChangeWithCursorKeys) {
  Child child({probe, "box"});
  ASSERT_TRUE(child.line_starting("ready"));
  Window box = find_window("Unhandled Error #5");
  ASSERT_NE(box, 0u);
  keys(box, {"Right", "Return"});  // from Yes to No
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_FALSE(child.printed("continued"));
}

#ifdef TK_TIKKERDOOS
namespace fs = std::filesystem;

// The real program in a run folder of its own, with its data folders and a
// font, removed again at the end.
class RunFolder {
 public:
  RunFolder() {
    fs::remove_all(path_);
    for (const char* folder : {"Inifiles", "Morsetxt", "Morseles", "temp"}) fs::create_directories(path_ / folder);
    fs::copy_file(TK_TIKKERDOOS, path_ / "tikkerdoos");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", path_ / "Lucon.ttf");
    setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card on a CI machine
  }
  ~RunFolder() { fs::remove_all(path_); }
  std::string program() const { return (path_ / "tikkerdoos").string(); }
  fs::path ini() const { return path_ / "Inifiles" / "Fontnr.ini"; }
  std::string ini_bytes() const {
    std::ifstream in(ini(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path path_ = fs::temp_directory_path() / ("tk_desktop_run_" + std::to_string(getpid()));
};

// The start-up screen, then F10.
TEST_F(DesktopTest, TikkerdoosShowsTheMenuAndEndsWithF10) {
  RunFolder run;
  Child child({run.program()});
  Window w = find_window("Zoemklas by QX7KRN");
  ASSERT_NE(w, 0u);
  // No settings file: a 15-pixel font (DejaVu Sans Mono: 9 x 15 cells) at (10, 10).
  const int cw = 9, ch = 15;
  ASSERT_TRUE(wait_until([&] {
    Geometry g = geometry(w);
    return g.x == 10 && g.y == 10 && g.width == 80 * cw && g.height == 25 * ch;
  }));
  auto ink_in_cell = [&](int row, int column, Rgb color) {
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x)
        if (cell_pixel(w, cw, ch, row, column, x, y) == color) return true;
    return false;
  };
  const Rgb light_green{85, 255, 85}, light_red{255, 85, 85}, panel{0, 0, 85}, work_area{0, 85, 170};
  // The menu is drawn last; wait for its last line, in light blue.
  ASSERT_TRUE(wait_until([&] { return ink_in_cell(22, 30, {85, 85, 255}); }));
  // Title row: "Tikkerdoos" in light green from column 36 on black.
  EXPECT_TRUE(ink_in_cell(1, 36, light_green));
  EXPECT_TRUE(ink_in_cell(1, 45, light_green));
  EXPECT_FALSE(ink_in_cell(1, 35, light_green));
  EXPECT_EQ(cell_pixel(w, cw, ch, 1, 35, cw / 2, ch / 2), (Rgb{0, 0, 0}));
  // Work area in colour 5, the menu box in colour 1 (both remapped), its
  // heading "Random" in light red from column 38.
  EXPECT_EQ(cell_pixel(w, cw, ch, 2, 1, cw / 2, ch / 2), work_area);
  EXPECT_EQ(cell_pixel(w, cw, ch, 3, 19, cw / 2, ch / 2), panel);
  EXPECT_EQ(cell_pixel(w, cw, ch, 23, 63, cw / 2, ch / 2), panel);
  EXPECT_EQ(cell_pixel(w, cw, ch, 3, 64, cw / 2, ch / 2), work_area);
  EXPECT_TRUE(ink_in_cell(4, 38, light_red));
  EXPECT_FALSE(ink_in_cell(4, 37, light_red));

  EXPECT_EQ(end_with_f10(child, w), 0);
  // F10 writes back the (missing, so empty) size and the window's corner.
  EXPECT_EQ(run.ini_bytes(), "\r\n 10 \r\n 10 \r\n");
}

TEST_F(DesktopTest, TikkerdoosInFullScreenStoresTheWindowsPlaceAtF10) {
  RunFolder run;
  std::ofstream(run.ini(), std::ios::binary) << "16\r\n 200 \r\n 150 \r\n";
  Child child({run.program()});
  Window w = find_window("Zoemklas by QX7KRN");
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(wait_until([&] { return geometry(w).x == 200 && geometry(w).y == 150; }));
  int screen_w = DisplayWidth(display_, DefaultScreen(display_));
  keys(w, {"alt+Return"});
  ASSERT_TRUE(wait_until([&] { return geometry(w).x == 0 && geometry(w).width == screen_w; }));
  EXPECT_EQ(end_with_f10(child, w), 0);
  EXPECT_EQ(run.ini_bytes(), "16\r\n 200 \r\n 150 \r\n");
}

TEST_F(DesktopTest, TikkerdoosInFullScreenShowsTheWholeMenuAtOnce) {
  // Nothing on the page changes after Alt+Enter: the frames drawn for the
  // new size alone must fill the screen, down to the work area's last cell.
  RunFolder run;
  Child child({run.program()});
  Window w = find_window("Zoemklas by QX7KRN");
  ASSERT_NE(w, 0u);
  const int cw = 9, ch = 15;
  ASSERT_TRUE(wait_until([&] { return cell_pixel(w, cw, ch, 24, 80, cw / 2, ch / 2) == (Rgb{0, 85, 170}); }));
  int screen_w = DisplayWidth(display_, DefaultScreen(display_));
  int screen_h = DisplayHeight(display_, DefaultScreen(display_));
  // Once the start-up is drawn the window thread sleeps; the resize alone
  // must wake it for whole frames.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  keys(w, {"alt+Return"});
  ASSERT_TRUE(wait_until([&] { return geometry(w).width == screen_w && geometry(w).height == screen_h; }));
  // Stretched: row 24, column 80 lies at the right edge, a 25th above the bottom.
  const int x = screen_w - cw / 2, y = screen_h * 47 / 50;
  EXPECT_TRUE(wait_until([&] { return pixel(x, y) == (Rgb{0, 85, 170}); })) << pixel(x, y);
  EXPECT_EQ(end_with_f10(child, w), 0);
}

TEST(DesktopWithoutDisplay, TikkerdoosSaysSoAndFails) {
  Child child({"env", "-u", "DISPLAY", TK_TIKKERDOOS}, true);
  auto line = child.line_starting("tikkerdoos:");
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("no X display"), std::string::npos) << *line;
  auto status = child.exit_status();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
}
#endif

}  // namespace
