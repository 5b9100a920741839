#pragma once
// The device's GL drawing: an image as one textured rectangle in the current
// window's context, and the page composed into such an image. The window
// thread picks the window, decides when to draw and swaps the buffers.
#include <GL/glew.h>

#include "platform/fonts.h"
#include "platform/fullscreen.h"
#include "platform/text_screen.h"
#include "screen_image.h"

struct TexturedImage {
  GLuint id = 0;
  int width = 0, height = 0;
  bool too_large = false;

  void upload(const ScreenImage& image);
  // Clears the window black and draws the image into view.
  void draw(int window_w, int window_h, const Viewport& view) const;
};

class PageDrawing {
 public:
  // With the window's context current.
  void open();
  // A font too large for one texture (a hand-edited size in the thousands)
  // leaves the window black instead of composing gigabytes.
  bool fits(const FontFace& font) const;
  void blank() { texture_.too_large = true; }
  void compose(const PageImage& page, const FontFace& font, bool blink_on);
  void draw(int window_w, int window_h, const Viewport& view) const { texture_.draw(window_w, window_h, view); }

 private:
  GLint max_texture_ = 0;
  TexturedImage texture_;
  ScreenImage image_;
};
