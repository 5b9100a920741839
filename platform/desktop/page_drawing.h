#pragma once
// The device's GL drawing: an image as one textured rectangle in the current
// window's context, and the page composed into such an image and shown. The
// window thread picks the window and decides when a frame is due.
#include <GL/glew.h>
// glew before any other GL header
#include <GL/glx.h>

#include <vector>

#include "platform/fonts.h"
#include "platform/fullscreen.h"
#include "platform/text_screen.h"
#include "screen_image.h"

struct TexturedImage {
  GLuint id = 0;
  int width = 0, height = 0;
  bool too_large = false;

  void upload(const ScreenImage& image);
  // Only an area of an image of the uploaded size.
  void upload_area(const ScreenImage& image, const PixelRect& area);
  // Clears the window black and draws the image into view; with a clip,
  // only the window pixels inside it change.
  void draw(int window_w, int window_h, const Viewport& view, const PixelRect* clip = nullptr) const;
};

class PageDrawing {
 public:
  // With the window's context current.
  void open(Display* display, GLXDrawable window);
  // A font too large for one texture (a hand-edited size in the thousands)
  // leaves the window black instead of composing gigabytes.
  bool fits(const FontFace& font) const;
  void show_blank(int window_w, int window_h);
  // Brings the window from the page last shown to this one: the changed
  // cells are composed and uploaded. With in_place (the window still shows
  // the last frame at the size it was drawn in) they alone are drawn and
  // copied to the window; else, or with changes.all, the whole window is
  // drawn and swapped.
  void show(const PageImage& page, const FontFace& font, bool blink_on, const PageChanges& changes, int window_w,
            int window_h, const Viewport& view, bool in_place);

 private:
  Display* display_ = nullptr;
  GLXDrawable window_ = 0;
  // glXCopySubBufferMESA: copies an area of the back buffer to the window,
  // which keeps the rest of what it shows. Only for a window whose size
  // the GL driver has seen: it does not clip.
  using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
  CopySubBuffer copy_sub_buffer_ = nullptr;
  GLint max_texture_ = 0;
  TexturedImage texture_;
  ScreenImage image_;
};
