/*
 * Keeps the composed page in one GL texture and draws it as a single quad into the window's
 * viewport. show recomposes and uploads either the whole image or the changed cell rectangles,
 * then either redraws and swaps the whole window or, when the window still shows the last frame
 * and glXCopySubBufferMESA was found, redraws only those rectangles and copies them out. open must
 * run first, with the context current.
 */
#include "page_drawing.h"

#include <cstring>

#include "gl_check.h"

void TexturedImage::upload(const ScreenImage& image) {
  if (id == 0) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Pixels are 3 bytes and rows unpadded; with the default 4-byte alignment a width not divisible
  // by 4 would shear every row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  too_large = image.width > max_size || image.height > max_size;
  if (too_large) return;  // an absurd font size: the window stays black
  if (image.width != width || image.height != height) {
    width = image.width;
    height = image.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
  }
  gl_check("the texture upload");
}

void TexturedImage::upload_area(const ScreenImage& image, const PixelRect& area) {
  // Without a texture of this image's size a full upload runs instead, so an area always lands in
  // storage that matches.
  if (id == 0 || too_large || image.width != width || image.height != height) return upload(image);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The area is read from within the full image: row length and skips give its stride and first
  // pixel, and are reset afterwards for packed uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, area.x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, area.y);
  glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_RGB, GL_UNSIGNED_BYTE,
                  image.rgb.data());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  gl_check("the upload of a texture area");
}

void TexturedImage::draw(int window_w, int window_h, const Viewport& view, const PixelRect* clip) const {
  // The whole window is cleared so margins outside view stay black; with a clip the scissor limits
  // clear and quad alike.
  glViewport(0, 0, window_w, window_h);
  if (clip) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip->x, clip->y, clip->width, clip->height);
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (id != 0 && !too_large) {
    glViewport(view.x, view.y, view.width, view.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    // Set on every draw, as view.smooth may change while the texture stays.
    GLint filter = view.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);  // the image's first row at the top
    // Texture t=0 is the image's first row and goes to the top edge, y=1.
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();
  }
  if (clip) glDisable(GL_SCISSOR_TEST);
  gl_check("drawing the texture");
}

void PageDrawing::open(Display* display, GLXDrawable window) {
  display_ = display;
  window_ = window;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_);
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  if (extensions && std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) {
    copy_sub_buffer_ = reinterpret_cast<CopySubBuffer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  }
  gl_check("opening the drawing");
}

bool PageDrawing::fits(const FontFace& font) const {
  return static_cast<long long>(text_columns) * font.cell_width <= max_texture_ &&
         static_cast<long long>(text_rows) * font.cell_height <= max_texture_;
}

void PageDrawing::show_blank(int window_w, int window_h) {
  // Marked too large, draw only clears; the next show then composes and uploads in full.
  texture_.too_large = true;
  texture_.draw(window_w, window_h, {});
  glXSwapBuffers(display_, window_);
  gl_check("the swap of a black frame");
}

void PageDrawing::show(const PageImage& page, const FontFace& font, bool blink_on, const PageChanges& changes,
                       int window_w, int window_h, const Viewport& view, bool in_place) {
  // A font change alters the image size and forces the full path below.
  bool same_size = image_.width == text_columns * font.cell_width && image_.height == text_rows * font.cell_height;
  std::vector<PixelRect> areas;
  if (changes.all || !same_size || texture_.too_large) {
    compose_screen(page, font, blink_on, image_);
    texture_.upload(image_);
    in_place = false;
  } else {
    areas = changed_areas(changes, font.cell_width, font.cell_height);
    compose_cells(page, font, blink_on, changes, image_);
    for (const PixelRect& area : areas) texture_.upload_area(image_, area);
  }
  if (!in_place || !copy_sub_buffer_) {
    texture_.draw(window_w, window_h, view);
    glXSwapBuffers(display_, window_);
    gl_check("the swap of a frame");
    return;
  }
  std::vector<PixelRect> shown;
  for (const PixelRect& area : areas) shown.push_back(window_area(area, view, image_.width, image_.height));
  // All rectangles are drawn into the back buffer before any is copied to the window.
  for (const PixelRect& clip : shown) texture_.draw(window_w, window_h, view, &clip);
  for (const PixelRect& clip : shown) copy_sub_buffer_(display_, window_, clip.x, clip.y, clip.width, clip.height);
  gl_check("copying changed cells to the window");
}
