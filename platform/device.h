#pragma once
// Everything that touches the outside world sits behind Device. The model
// (text screen, keys, files, numbers, sound rendering) never sees more.
// Implementations: HeadlessDevice (virtual time, tests, simulator) and
// DesktopDevice (freeglut window, FreeType, OpenAL, real time).
#include <cstdint>
#include <string>
#include <vector>

class AudioSink;
struct FontFace;

struct LocalTime {
  int year = 2024, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // Time. elapsed_ms is monotonic from the device's start, or from the
  // moment start_local_time read the time of day once it did.
  virtual long long elapsed_ms() = 0;
  // Local time of day at start-up, read at a change of the second.
  virtual LocalTime start_local_time() = 0;
  virtual LocalTime local_now() = 0;
  // The program thread sleeps ms at most (virtual time just advances) and
  // returns the milliseconds slept. A device that can wake the program
  // thread returns as soon as a stop is requested or the pause state is no
  // longer `paused`; the others sleep one step of 9 ms at most, after which
  // the caller looks at the requests.
  virtual double sleep_until_request(double ms, bool paused) = 0;
  // key_inkey found the buffer empty / non-empty: yield once. The empty
  // form may sleep until a key or a request comes, a millisecond at most
  // once, and longer while the program only polls keys and the clock until
  // it can see a change (virtual: a small fixed step). busy: since the last
  // empty read the program called the device for more than the clock.
  virtual void poll_idle(bool busy) = 0;
  virtual void poll_yield() = 0;

  // Screen: page 0 changed in what it shows (the device may read
  // text_snapshot()).
  virtual void page_changed() {}

  // Window.
  virtual void window_show(bool shown) = 0;
  virtual void window_set_title(const std::string& title) = 0;
  virtual void window_move(long x, long y) = 0;
  virtual long window_x() = 0;
  virtual long window_y() = 0;
  virtual void window_mouse_show() = 0;
  // The screen font changed (nullptr: the built-in 8 x 16 font). The face
  // stays valid until the next window_font call, no longer.
  virtual void window_font(const FontFace* face) = 0;

  // Boxes. error_box returns true for Yes.
  virtual bool error_box(const std::string& title, const std::string& text) = 0;
  virtual void critical_box(const std::string& title, const std::string& text) = 0;

  // Processes: runs a command line and waits for it; false when no way of
  // starting it succeeded.
  virtual bool run_command(const std::string& command, bool shown) = 0;

  // Sound output the sound stream feeds.
  virtual AudioSink& audio() = 0;
  // Told of every music string and tone the program plays (the simulator
  // logs them); called before the sound is checked or rendered.
  virtual void on_sound_play(const std::string& music_string) { (void)music_string; }
  virtual void on_sound_tone(double frequency, double ticks) { (void)frequency; (void)ticks; }
};
