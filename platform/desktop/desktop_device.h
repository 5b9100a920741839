#pragma once
// The device of the real program: a freeglut window with the text screen,
// the keyboard, the error boxes and real time. freeglut, GL and X live on
// the thread that calls run(); the program's logic runs on a thread of its
// own and reaches the window only through requests queued here.
#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"

class DesktopDevice : public Device {
 public:
  explicit DesktopDevice(AudioSink& audio);
  ~DesktopDevice() override;

  // False when there is no X display to open the window on; message says why.
  static bool display_available(std::string& message);

  // Opens the window, runs program through platform_run_program on a logic
  // thread and the window's event loop on this one until the program ends.
  // Returns the program's exit status.
  int run(const std::function<void()>& program, int argc, char** argv);

  long long elapsed_ms() override;
  LocalTime start_local_time() override;
  LocalTime local_now() override;
  double sleep_until_request(double ms, bool paused) override;
  void poll_idle(bool busy) override;
  void poll_yield() override;
  void page_changed() override;

  void window_show(bool shown) override;
  void window_set_title(const std::string& title) override;
  void window_move(long x, long y) override;
  long window_x() override;
  long window_y() override;
  void window_mouse_show() override;
  void window_font(const FontFace* face) override;

  bool error_box(const std::string& title, const std::string& text) override;
  void critical_box(const std::string& title, const std::string& text) override;

  bool run_command(const std::string& command, bool shown) override;

  AudioSink& audio() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
