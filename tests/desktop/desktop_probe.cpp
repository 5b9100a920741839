// A small program on the desktop device for the desktop tests: it shows a
// known page, reports keys, moves the window or raises an error, and says
// on standard output what it saw. No sound card: a sink that drops blocks.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/desktop/desktop_device.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/processes.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "platform/window.h"
#include "tests/support/no_sound.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void at(int row, int column, int fg, int bg, const std::string& bytes) {
  text_locate(row, column);
  text_color(fg, bg);
  text_print(bytes);
}

// Keys and requests are served while the program waits here.
[[noreturn]] void wait_for_ever() {
  while (true) {
    key_inkey();
  }
}

void show_page(int argc, char** argv) {
  {
    StepGroup step;
    if (argc >= 4) font_select(font_load(argv[2], std::atol(argv[3]), "monospace"));
    text_palette(1, 8);   // (0, 0, 85)
    text_palette(5, 17);  // (0, 85, 170)
    at(1, 1, 14, 1, "\xDB");   // full block, yellow
    at(1, 2, 7, 1, " ");       // remapped blue
    at(1, 3, 7, 5, " ");       // remapped magenta
    at(1, 4, 31, 4, "\xDB");   // blinking white on red
    at(1, 5, 10, 0, "\xC4");   // box line, light green on black
    at(25, 80, 12, 2, "\xDB"); // light red, last cell
    window_set_title("tk-probe");
    window_move(30, 40);  // fully on the screen, for the screenshot
    window_show();
  }
  say("ready");
  wait_for_ever();
}

// Changes the page half a second after a key, when the window thread has
// long gone back to sleep: "c" and "d" put blocks, "b" a blinking one.
// Nothing blinks before "b" and the cursor stays hidden.
void change_later() {
  at(1, 1, 14, 0, "\xDB");
  window_set_title("tk-probe");
  window_move(30, 40);
  window_show();
  say("ready");
  while (true) {
    std::string key = key_inkey();
    if (key.empty()) continue;
    clock_delay(0.5);
    if (key == "c") at(2, 2, 14, 0, "\xDB");
    if (key == "d") at(20, 60, 12, 0, "\xDB");
    if (key == "b") at(10, 10, 31, 4, "\xDB");
    say("changed " + key);
  }
}

void report_keys() {
  window_set_title("tk-probe");
  window_show();
  say("ready");
  while (true) {
    std::string key = key_inkey();
    if (key.empty()) continue;
    std::string line = "key";
    for (unsigned char c : key) line += " " + std::to_string(c);
    say(line);
  }
}

void move_window(long x, long y) {
  window_set_title("tk-probe");
  window_show();
  window_move(x, y);
  say("pos " + std::to_string(window_screen_x()) + " " + std::to_string(window_screen_y()));
  wait_for_ever();
}

// "r" runs a shown command that lasts until the test lets it end: it reads
// one byte from the test's pipe.
void run_on_key(const std::string& pipe) {
  window_set_title("tk-probe");
  window_move(200, 150);
  window_show();
  say("ready");
  while (true) {
    if (key_inkey() != "r") continue;
    say("running");
    shell_run("dd status=none bs=1 count=1 of=/dev/null if=" + pipe);
    say("ran");
  }
}

// Reads only keys and the clock, and says each new second it sees: of the
// time of day, and of clock_timer rounded to whole seconds.
void report_seconds() {
  window_set_title("tk-probe");
  window_show();
  say("ready");
  std::string shown_time;
  double shown_timer = -1;
  while (true) {
    key_inkey();
    std::string time = clock_time_string();
    double timer = std::nearbyint(clock_timer());
    if (time != shown_time) {
      shown_time = time;
      say("clock " + time);
    }
    if (timer != shown_timer) {
      shown_timer = timer;
      say("timer " + std::to_string(static_cast<long>(timer)));
    }
  }
}

// Ten minutes of clock_delay, which a close request must end at once.
void long_delay() {
  window_set_title("tk-probe");
  window_show();
  say("ready");
  clock_delay(600);
  say("delayed");
}

void raise_error() {
  window_set_title("tk-probe");
  window_show();
  say("ready");
  text_color(99);  // error 5, no handler armed: the box
  say("continued");
}

void program(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "page") show_page(argc, argv);
  if (mode == "later") change_later();
  if (mode == "keys") report_keys();
  if (mode == "move" && argc >= 4) move_window(std::atol(argv[2]), std::atol(argv[3]));
  if (mode == "box") raise_error();
  if (mode == "seconds") report_seconds();
  if (mode == "delay") long_delay();
  if (mode == "command" && argc >= 3) run_on_key(argv[2]);
  if (mode == "idle") {  // keeps the window's first title
    say("ready");
    wait_for_ever();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: Mesa's software renderer draws on the window
  // thread alone, with no threads of its own per core.
  env_set_own_default("LP_NUM_THREADS", "0");
  std::string why;
  if (!DesktopDevice::display_available(why)) {
    std::fprintf(stderr, "tk_desktop_probe: %s\n", why.c_str());
    return 1;
  }
  NoSound audio;
  DesktopDevice device(audio);
  platform_attach(&device);
  int status = device.run([argc, argv] { program(argc, argv); }, argc, argv);
  say("exit " + std::to_string(status));
  return status;
}
