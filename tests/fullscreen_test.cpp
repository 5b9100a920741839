#include <gtest/gtest.h>

#include "platform/fullscreen.h"

// Where gtest looks for it: beside Viewport.
static std::ostream& operator<<(std::ostream& out, const Viewport& v) {
  return out << v.x << "," << v.y << " " << v.width << "x" << v.height << (v.smooth ? " smooth" : " sharp");
}

namespace {

TEST(FullscreenTest, AltEnterStepsThroughTheFourFormsBackToTheWindow) {
  FullscreenMode mode = in_window;
  const FullscreenMode order[] = {stretched, stretched_smooth, proportional, proportional_smooth, in_window};
  for (FullscreenMode expected : order) {
    mode = fullscreen_next(mode);
    EXPECT_EQ(mode, expected);
  }
}

TEST(FullscreenTest, ViewportForEachFormWindowAndImageSize) {
  struct Case {
    const char* name;
    FullscreenMode mode;
    int window_w, window_h, image_w, image_h;
    Viewport expected;
  } cases[] = {
      {"window of the image's size", in_window, 640, 400, 640, 400, {0, 0, 640, 400, false}},
      // The image fills the window even before a size set by the user snaps back.
      {"window resized by the user", in_window, 300, 200, 640, 400, {0, 0, 300, 200, false}},
      {"stretched 8 x 16 cells", stretched, 1280, 1024, 640, 400, {0, 0, 1280, 1024, false}},
      {"stretched smoothed 9 x 16 cells", stretched_smooth, 1280, 1024, 720, 400, {0, 0, 1280, 1024, true}},
      // Factors 2 and 2.56: twice the size, bars of 112 above and below.
      {"proportions, bars above and below", proportional, 1280, 1024, 640, 400, {0, 112, 1280, 800, false}},
      // Factors 3 and 2.7: 1728 x 1080, bars of 96 left and right.
      {"proportions smoothed, bars at the sides", proportional_smooth, 1920, 1080, 640, 400,
       {96, 0, 1728, 1080, true}},
      // Factor 1280 / 720: 711 rows high, 313 rows of bars; the bottom one gets 156.
      {"proportions, odd bar rows", proportional, 1280, 1024, 720, 400, {0, 156, 1280, 711, false}},
      // Factor 1920 / 880: the width fills the screen to its last column,
      // 872.7 rows are rounded to 873 and the bars take 103 and 104.
      {"proportions, 11-pixel-wide cells on a 1920 x 1080 screen", proportional, 1920, 1080, 880, 400,
       {0, 103, 1920, 873, false}},
      {"proportions of the screen's own shape", proportional, 1680, 1050, 640, 400, {0, 0, 1680, 1050, false}},
      // A font larger than the screen: factors 0.5 and 0.64, the image shrinks.
      {"proportions, image larger than the screen", proportional, 1280, 1024, 2560, 1600,
       {0, 112, 1280, 800, false}},
      {"proportions in a window of no size", proportional_smooth, 0, 0, 640, 400, {0, 0, 0, 0, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fullscreen_viewport(c.mode, c.window_w, c.window_h, c.image_w, c.image_h), c.expected) << c.name;
}

}  // namespace
