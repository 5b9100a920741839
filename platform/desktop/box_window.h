#pragma once
// The window of an error or critical box: its MessageBox drawn as one
// texture, a dialog of the main window, answered by a key, a click or its
// close box. Window thread only.
#include <X11/Xlib.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

class BoxWindow {
 public:
  BoxWindow();
  ~BoxWindow();

  // Centred over the owner's screen image of owner_w x owner_h whose outer
  // corner is at (owner_x, owner_y); the chosen button goes to answer.
  void open(const std::string& title, const std::string& text, std::vector<std::string> buttons,
            std::promise<int>* answer, Display* display, Window owner, long owner_x, long owner_y, int owner_w,
            int owner_h);
  bool is_open() const { return shown_ != nullptr; }

  // Keys typed in the box or in the main window while it is open.
  void on_char(unsigned char character);
  void on_special(int glut_key);
  void on_click(int x, int y);
  // The close box (WM_DELETE_WINDOW) answers as Escape; freeglut destroys
  // the window afterwards.
  void on_close();
  void on_expose();
  // Closes the box with that button as its answer.
  void answer(int button) { close(button, true); }
  // Draws the box if it changed since it was last drawn.
  void draw();

 private:
  struct Shown;
  void close(int answer, bool destroy);
  std::unique_ptr<Shown> shown_;
};
