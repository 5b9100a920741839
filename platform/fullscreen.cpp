#include "fullscreen.h"

FullscreenMode fullscreen_next(FullscreenMode mode) {
  return static_cast<FullscreenMode>((mode + 1) % fullscreen_mode_count);
}

Viewport fullscreen_viewport(FullscreenMode mode, int window_width, int window_height, int image_width,
                             int image_height) {
  Viewport view{0, 0, window_width, window_height, mode == stretched_smooth || mode == proportional_smooth};
  if (mode == proportional || mode == proportional_smooth) {
    // In integers: the side that fills the window gets exactly its size,
    // the other is rounded to the nearest pixel.
    auto scaled = [](long long size, long long to, long long from) {
      return static_cast<int>((2 * size * to + from) / (2 * from));
    };
    if (static_cast<long long>(window_width) * image_height <= static_cast<long long>(window_height) * image_width) {
      view.height = scaled(image_height, window_width, image_width);
    } else {
      view.width = scaled(image_width, window_height, image_height);
    }
    view.x = (window_width - view.width) / 2;
    view.y = (window_height - view.height) / 2;
  }
  return view;
}
