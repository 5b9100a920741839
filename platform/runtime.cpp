#include "runtime.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <utility>

#include "audio_sink.h"
#include "clock.h"
#include "errors.h"
#include "files.h"
#include "fonts.h"
#include "keyboard.h"
#include "random.h"
#include "sound.h"
#include "text_screen.h"
#include "window.h"

void error_reset();

namespace {

struct Runtime {
  Device* device = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> paused{false};
  bool program_running = false;  // program thread only
  bool busy = true;  // since the last empty key read; program thread only
};

Runtime runtime;

}  // namespace

void platform_attach(Device* device) {
  runtime.device = device;
  runtime.stop = false;
  runtime.paused = false;
  runtime.busy = true;
  error_reset();
  text_reset();
  key_clear();
  file_table_reset();
  file_names_reset();
  num_random_reset();
  sound_reset();
  font_reset();
  window_reset();
  clock_reset();
}

Device& platform_device() {
  runtime.busy = true;
  return *runtime.device;
}

Device& platform_clock_device() { return *runtime.device; }

void platform_poll_idle() { runtime.device->poll_idle(std::exchange(runtime.busy, false)); }

void platform_request_stop() { runtime.stop = true; }
void platform_request_pause() { runtime.paused = true; }
void platform_release_pause() { runtime.paused = false; }
bool platform_stop_requested() { return runtime.stop; }
bool platform_pause_requested() { return runtime.paused; }

void platform_serve_requests() {
  // Outside platform_run_program there is no program to end or to halt.
  if (!runtime.program_running) return;
  while (runtime.paused && !runtime.stop) platform_device().sleep_until_request(1000, true);
  if (runtime.stop) throw ProgramEnd{0};
}

void platform_wait_ms(double ms) {
  // A close or pause request is served as it comes, or at the latest after
  // a step of 9 ms; the time paused does not count.
  platform_serve_requests();
  while (ms > 0) {
    ms -= platform_device().sleep_until_request(ms, false);
    platform_serve_requests();
  }
}

int platform_run_program(const std::function<void()>& program) {
  int status = 0;
  runtime.program_running = true;
  try {
    program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    platform_device().critical_box("Critical Error", error_text_table(7));
    status = 0;
  }
  runtime.program_running = false;
  // Outside the error rules: a failed last step or a stop request must not
  // keep the files open.
  file_table_reset();
  platform_device().audio().cut_off();
  return status;
}
