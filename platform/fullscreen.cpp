#include "fullscreen.h"

#include <algorithm>

FullscreenMode fullscreen_next(FullscreenMode mode) {
  return static_cast<FullscreenMode>((mode + 1) % fullscreen_mode_count);
}

Viewport fullscreen_viewport(FullscreenMode mode, int window_width, int window_height, int image_width,
                             int image_height) {
  Viewport view{0, 0, window_width, window_height, mode == stretched_smooth || mode == proportional_smooth};
  if (mode == proportional || mode == proportional_smooth) {
    double scale = std::min(static_cast<double>(window_width) / image_width,
                            static_cast<double>(window_height) / image_height);
    view.width = static_cast<int>(image_width * scale);
    view.height = static_cast<int>(image_height * scale);
    view.x = (window_width - view.width) / 2;
    view.y = (window_height - view.height) / 2;
  }
  return view;
}
