#pragma once
// The error boxes' content: lines of text and a row of buttons, drawn with
// the built-in font into an image; keys and clicks choose a button. The
// window around it is BoxWindow.
#include <string>
#include <vector>

#include "screen_image.h"

class MessageBox {
 public:
  enum class Move { none, previous, next };
  MessageBox(const std::string& text, std::vector<std::string> buttons);

  int width() const { return width_; }
  int height() const { return height_; }
  // Each returns the chosen button, or -1 while none is chosen.
  int on_char(unsigned char character);
  int on_move(Move move);
  int on_click(int x, int y) const;
  void render(ScreenImage& image) const;  // top row first

 private:
  struct Button {
    int x, y, w, h;
  };
  Button button(int index) const;
  std::vector<std::string> lines_;
  std::vector<std::string> buttons_;
  int focus_ = 0;
  int width_ = 0, height_ = 0;
};
