#pragma once
// Where the screen image goes in the window for each form of
// window_fullscreen_cycle. Pure arithmetic: the desktop device draws it.

// The forms Alt+Enter steps through, in this order, then back to the window.
enum FullscreenMode {
  in_window,
  stretched,
  stretched_smooth,
  proportional,
  proportional_smooth,
  fullscreen_mode_count
};

FullscreenMode fullscreen_next(FullscreenMode mode);

// The rectangle the image fills, x and y counted from the window's
// bottom-left corner as GL counts; the rest of the window is black.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool smooth = false;  // filtered instead of sharp pixels
  bool operator==(const Viewport&) const = default;
};

// In the window and stretched the image fills the whole window; keeping the
// proportions it scales by the smaller factor and is centred between bars
// (the left and bottom bars take the smaller half of an odd pixel).
Viewport fullscreen_viewport(FullscreenMode mode, int window_width, int window_height, int image_width,
                             int image_height);
