#pragma once
// The text page drawn into one RGB image through the screen font. No GL
// here: the window uploads the finished image as a texture.
#include <cstdint>
#include <vector>

#include "platform/fonts.h"
#include "platform/text_screen.h"

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, top row first
};

// Blinking cells and the cursor are shown while blink_on (every other 0.27 s).
void compose_screen(const PageImage& page, const FontFace& font, bool blink_on, ScreenImage& image);

// Which half of the 0.27 s blink period the elapsed time falls in.
bool blink_phase_on(long long elapsed_ms);
