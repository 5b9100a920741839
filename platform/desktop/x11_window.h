#pragma once
// The few things of the window that freeglut does not offer, done on its X
// connection: the outer corner, fixed size, full screen, Pause and Break.
#include <X11/Xlib.h>

#include <string>

// X allows 32767; beyond 16384 the GL buffers of a window get absurd.
constexpr int x11_max_window_size = 16384;

// False when no X display with OpenGL (GLX) can be opened; message says why.
bool x11_display_available(std::string& message);

bool x11_has_window_manager(Display* display);
// Outer top-left corner (the frame's, when a window manager draws one).
void x11_outer_position(Display* display, Window window, long& x, long& y);
void x11_move_outer(Display* display, Window window, long x, long y);
// Client area of exactly width x height (at most x11_max_window_size) that
// the user cannot resize.
void x11_fix_size(Display* display, Window window, int width, int height);
// Lets the window take any size (before full screen).
void x11_free_size(Display* display, Window window);
void x11_set_fullscreen(Display* display, Window window, bool on);
void x11_screen_size(Display* display, int& width, int& height);
// The window's size as the X server has it now (one round trip).
void x11_window_size(Display* display, Window window, int& width, int& height);
void x11_mark_dialog(Display* display, Window dialog, Window owner);

// freeglut sees no Pause or Break key, so a second connection listens to the
// window's key presses for those two.
class BreakWatcher {
 public:
  enum class Event { none, pause, break_key };
  ~BreakWatcher();
  bool open(Window window);
  Event poll();
  // The connection's descriptor, to sleep on (-1 when not open).
  int fd() const { return display_ ? ConnectionNumber(display_) : -1; }

 private:
  Display* display_ = nullptr;
};
