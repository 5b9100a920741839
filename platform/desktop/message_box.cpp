/*
 * Lays out a box from its text and button labels, draws it into an RGB image and maps keys and
 * clicks to a button index. The constructor fixes the size; button() derives every button
 * rectangle from it, so render and on_click agree on where buttons lie. Only focus_ changes
 * afterwards, moved by Tab or on_move and drawn as a thicker blue frame.
 */
#include "message_box.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/fonts.h"

namespace {

constexpr int margin = 16, line_gap = 4;
constexpr int button_w = 80, button_h = 26, button_gap = 12;
constexpr RGB face_color{240, 240, 240}, text_color{0, 0, 0};
constexpr RGB border_color{120, 120, 120}, focus_color{0, 90, 200};

// Clipped to the image on both axes, so a rectangle partly or wholly outside paints only what lies
// inside, or nothing.
void fill(ScreenImage& image, int x, int y, int w, int h, RGB c) {
  for (int yy = std::max(0, y); yy < std::min(image.height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(image.width, x + w); ++xx) {
      uint8_t* p = image.rgb.data() + (static_cast<size_t>(yy) * image.width + xx) * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

void frame(ScreenImage& image, int x, int y, int w, int h, int thickness, RGB c) {
  fill(image, x, y, w, thickness, c);
  fill(image, x, y + h - thickness, w, thickness, c);
  fill(image, x, y, thickness, h, c);
  fill(image, x + w - thickness, y, thickness, h, c);
}

// Nonzero glyph bytes are ink; each is a 1×1 fill, so fill's clipping also cuts text at the edges.
void text(ScreenImage& image, int x, int y, const std::string& s) {
  const FontFace& font = font_builtin();
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t* glyph = font.glyph(static_cast<uint8_t>(s[i]));
    for (int gy = 0; gy < font.cell_height; ++gy)
      for (int gx = 0; gx < font.cell_width; ++gx)
        if (glyph[gy * font.cell_width + gx])
          fill(image, x + static_cast<int>(i) * font.cell_width + gx, y + gy, 1, 1, text_color);
  }
}

}  // namespace

// Splits at each '\n' and keeps empty lines: "a\n\nb" gives three lines, and a trailing '\n' an
// empty last one.
MessageBox::MessageBox(const std::string& text, std::vector<std::string> buttons) : buttons_(std::move(buttons)) {
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines_.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  size_t longest = 0;
  for (const auto& line : lines_) longest = std::max(longest, line.size());
  int buttons_width = static_cast<int>(buttons_.size()) * (button_w + button_gap) - button_gap;
  // Counts 8 pixels per character; two buttons make a row of 2·92−12 = 172, so short text gives
  // 240+32 = 272 wide.
  width_ = std::max(static_cast<int>(longest) * 8, std::max(buttons_width, 240)) + 2 * margin;
  height_ = margin + static_cast<int>(lines_.size()) * (16 + line_gap) + margin + button_h + margin;
}

MessageBox::Button MessageBox::button(int index) const {
  int count = static_cast<int>(buttons_.size());
  int row_width = count * (button_w + button_gap) - button_gap;
  // Centres the row: in a 272-wide box with two buttons they start at x = 50 and 142, one margin
  // above the bottom.
  return {(width_ - row_width) / 2 + index * (button_w + button_gap), height_ - margin - button_h, button_w,
          button_h};
}

int MessageBox::on_char(unsigned char character) {
  int last = static_cast<int>(buttons_.size()) - 1;
  switch (character) {
    case 13:
    case ' ': return focus_;
    case 27: return last;  // Escape: No, or OK when that is the only one
    case 9: return on_move(Move::next);
  }
  // A button's first letter chooses it: Y, N, O.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (ascii_upper(static_cast<char>(character)) == ascii_upper(buttons_[i][0]))
      return static_cast<int>(i);
  // Reached when no label starts with the key, case aside; of two labels sharing a first letter
  // the earlier has already won.
  return -1;
}

int MessageBox::on_move(Move move) {
  int count = static_cast<int>(buttons_.size());
  if (move == Move::next) focus_ = (focus_ + 1) % count;
  // Wraps both ways: with two buttons, previous from 0 gives (0+2−1)%2 = 1.
  if (move == Move::previous) focus_ = (focus_ + count - 1) % count;
  return -1;
}

int MessageBox::on_click(int x, int y) const {
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    Button b = button(i);
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return i;
  }
  return -1;
}

void MessageBox::render(ScreenImage& image) const {
  image.width = width_;
  image.height = height_;
  image.rgb.assign(static_cast<size_t>(width_) * height_ * 3, 0);
  fill(image, 0, 0, width_, height_, face_color);
  for (size_t i = 0; i < lines_.size(); ++i)
    text(image, margin, margin + static_cast<int>(i) * (16 + line_gap), lines_[i]);
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    Button b = button(i);
    bool focused = i == focus_;
    frame(image, b.x, b.y, b.w, b.h, focused ? 2 : 1, focused ? focus_color : border_color);
    int label_w = static_cast<int>(buttons_[i].size()) * 8;
    text(image, b.x + (b.w - label_w) / 2, b.y + (b.h - 16) / 2, buttons_[i]);
  }
}
