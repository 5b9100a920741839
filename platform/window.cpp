/*
 * Keeps whether the window is shown and passes each window operation on to the platform device.
 * Every operation first opens an OperationStep and returns at once, doing nothing, when
 * step_failed reports a failure. The two position readers return 0 in that case. window_mouse_show
 * reaches the device only while the window is shown. window_reset puts that state back to shown.
 */
#include "window.h"

#include "errors.h"
#include "runtime.h"

namespace {

// Kept here because the pointer may only be shown while the window is.
struct WindowState {
  bool shown = true;
};

WindowState window_state;

}  // namespace

void window_hide(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  window_state.shown = false;
  platform_device().window_show(false);
}

void window_show(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  window_state.shown = true;
  platform_device().window_show(true);
}

void window_set_title(const std::string& title, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  platform_device().window_set_title(title);
}

void window_move(long x, long y, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  platform_device().window_move(x, y);
}

long window_screen_x(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  return platform_device().window_x();
}

long window_screen_y(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  return platform_device().window_y();
}

void window_mouse_show(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  // A hidden window drops the pointer request; shown turns true again through window_show or
  // window_reset.
  if (!window_state.shown) return;
  platform_device().window_mouse_show();
}

void window_reset() { window_state = WindowState{}; }
