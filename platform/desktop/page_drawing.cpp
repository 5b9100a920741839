#include "page_drawing.h"

void TexturedImage::upload(const ScreenImage& image) {
  if (id == 0) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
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
}

void TexturedImage::draw(int window_w, int window_h, const Viewport& view) const {
  glViewport(0, 0, window_w, window_h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (id == 0 || too_large) return;
  glViewport(view.x, view.y, view.width, view.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, id);
  GLint filter = view.smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);  // the image's first row at the top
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

void PageDrawing::open() { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_); }

bool PageDrawing::fits(const FontFace& font) const {
  return static_cast<long long>(text_columns) * font.cell_width <= max_texture_ &&
         static_cast<long long>(text_rows) * font.cell_height <= max_texture_;
}

void PageDrawing::compose(const PageImage& page, const FontFace& font, bool blink_on) {
  compose_screen(page, font, blink_on, image_);
  texture_.upload(image_);
}
