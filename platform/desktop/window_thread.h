#pragma once
// The device's window thread: the main window with its X and freeglut
// state, the event loop that serves keys, requests and frames, and the box
// window. The logic thread reaches it only through the request queue, the
// font and the news that the page changed (and reads the start of the
// clock, and waits for input); the rest is the window thread's alone.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "box_window.h"
#include "desktop_device.h"
#include "desktop_keys.h"
#include "key_read_wait.h"
#include "page_drawing.h"
#include "platform/fonts.h"
#include "platform/fullscreen.h"
#include "request_queue.h"
#include "screen_image.h"
#include "wake_up.h"
#include "x11_window.h"

// What the main window shows, so that a frame draws only what changed:
// the page in a blink phase and a font. Forgotten when the window must be
// drawn whole (exposed, resized, shown, another full-screen form).
struct ShownPage {
  static constexpr uint64_t none = ~0ull;
  PageImage page;
  bool blink = false;
  bool blinks = false;  // it looks different in the other phase
  uint64_t font = none;
  int window_w = 0, window_h = 0;  // the size it was drawn in

  bool known() const { return font != none; }
  void forget() { font = none; }
};

struct DesktopDevice::Impl {
  using Clock = std::chrono::steady_clock;

  explicit Impl(AudioSink& sink) : audio(sink) {}
  ~Impl();

  AudioSink& audio;
  Clock::time_point start = Clock::now();
  WakeUp wake;
  RequestQueue requests{wake};
  // Set by the logic thread when page 0 changed, taken by the window thread.
  std::atomic<bool> page_news{true};

  // The logic thread's key reads and waits sleep here for what the window
  // thread delivers: a key, or a stop or pause request or the end of a pause.
  std::mutex input_mutex;
  std::condition_variable input_arrived;
  bool logic_waits = false;  // under input_mutex
  // Logic thread only: how long its next empty key read may wait, the time
  // of day clock_timer counts from, and the moment it was read (at a change
  // of the second), from which elapsed_ms counts.
  KeyReadWait key_read_wait;
  long start_seconds_of_day = 0;
  Clock::time_point clock_start = start;

  // The screen font; the logic thread copies a newly selected one in.
  std::mutex font_mutex;
  FontFace font = font_builtin();
  uint64_t font_version = 0;

  // Window thread only.
  Display* display = nullptr;
  Window xwindow = 0;
  int glut_window = 0;
  bool closed = false;
  bool shown = true;
  int fullscreen = in_window;     // a FullscreenMode; commands save it as an int
  long saved_x = 0, saved_y = 0;  // the window's place before full screen
  long last_x = 0, last_y = 0;
  int window_w = 640, window_h = 400;
  int image_w = 640, image_h = 400;
  PageDrawing page_drawing;
  ShownPage drawn;
  PageImage latest_page;   // page 0 as last read
  bool page_stale = true;  // it changed since
  // Mesa's software drawable takes a new window size only after a buffer
  // swap, so the first whole frame after a resize is drawn again.
  bool redraw_after_resize = false;
  Clock::time_point next_frame = Clock::now();
  BreakWatcher break_watcher;
  bool pause_until_key = false;
  BoxWindow box;

  void post(std::function<void()> request) { requests.post(std::move(request)); }
  // Runs f on the window thread and hands its result back.
  template <class F>
  auto call(F f) -> decltype(f()) {
    return requests.call(std::move(f));
  }

  long long elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  // Logic thread: until a moment at most, while no key waits and no stop or
  // pause is requested.
  void wait_for_input(Clock::time_point until);
  // Logic thread: ms at most, while no stop is requested and the pause
  // state is `paused`; returns the milliseconds waited.
  double wait_for_request(double ms, bool paused);
  // Whether the logic thread sleeps in one of those two waits: what a test
  // looks at to deliver during a wait rather than before it.
  bool logic_thread_waits();
  // Window thread: a key, a stop or a pause request or the end of a pause
  // was delivered.
  void input_posted();

  // The window thread's life: open, loop until the program has ended and
  // every request has run, close.
  void open_window(int argc, char** argv);
  void event_loop();
  void close_window();

  // Requests of the logic thread.
  void show_window(bool show);
  void set_title(const std::string& title);
  void show_pointer();
  void resize_to_font();
  void move_window(long x, long y);
  void read_position();
  // The place the program is told: in full screen the one the window goes
  // back to, so that it is what gets stored.
  void program_position(long& x, long& y);
  void set_fullscreen(int mode);
  void open_box(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                std::promise<int>* answer);

  // From the event loop and freeglut's callbacks.
  long long draw_frame_when_due();
  void draw_screen();
  bool size_settled();
  void sleep_until_woken(long long timeout_ms);
  void set_window_size();
  void cycle_fullscreen();
  void deliver(const KeyEvent& event);
  void serve_break_watcher();
};
