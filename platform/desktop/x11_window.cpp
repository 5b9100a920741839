/*
 * Wraps the Xlib calls the window thread needs. It probes whether a display with GLX can be
 * opened, checks for a window manager, and reads or sets the outer position using
 * _NET_FRAME_EXTENTS. It also pins or frees the window size through WM normal hints, enters full
 * screen by an _NET_WM_STATE message or, with no window manager, by covering the screen, and marks
 * a dialog window. BreakWatcher opens its own display connection that selects key presses on the
 * main window, so Break and Pause can be read from that connection's queue apart from freeglut's
 * events.
 */
#include "x11_window.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool frame_extents(Display* display, Window window, long& left, long& top) {
  // The atom is only looked up, never created. If it does not exist, or the property cannot be
  // read as four 32-bit values, left and top stay 0, so callers can subtract them either way.
  Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  left = top = 0;
  if (extents == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 32 && count == 4;
  if (ok) {
    // Xlib hands format-32 property data back as an array of long. The order is left, right, top,
    // bottom.
    const long* v = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    left = v[0];
    top = v[2];
  }
  if (data) XFree(data);
  return ok;
}

// An EWMH request sent to the root window: l[0] is 1 to add the state and 0 to remove it, and l[1]
// is the state atom. The substructure masks make the window manager receive it.
void send_wm_state(Display* display, Window window, bool add, Atom state) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = add ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(state);
  event.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

}  // namespace

// This is only a probe: the connection to the display named by DISPLAY is closed again. On
// failure, message says whether DISPLAY was unset or could not be opened.
bool x11_display_available(std::string& message) {
  const char* name = std::getenv("DISPLAY");
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    message = name && *name ? std::string("cannot open the X display \"") + name + "\""
                            : std::string("no X display (DISPLAY is not set)");
    return false;
  }
  // Without GLX freeglut would end the program with a line of its own.
  int error_base, event_base;
  bool gl = glXQueryExtension(display, &error_base, &event_base);
  if (!gl) message = std::string("the X display \"") + DisplayString(display) + "\" has no OpenGL (GLX)";
  XCloseDisplay(display);
  return gl;
}

// True when the root window carries one WINDOW value under this property. The window it names is
// not looked at.
bool x11_has_window_manager(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success &&
               data && count == 1;
  if (data) XFree(data);
  return found;
}

// The client's origin in root coordinates minus the frame's left and top gives the frame's corner.
// For example, a client at (110, 130) with a left of 10 and a top of 30 gives (100, 100).
void x11_outer_position(Display* display, Window window, long& x, long& y) {
  int cx = 0, cy = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &cx, &cy, &child);
  long left, top;
  frame_extents(display, window, left, top);
  x = cx - left;
  y = cy - top;
}

// The existing hints are read first so their other flags survive. XSync makes the move reach the
// server before the position is read back.
void x11_move_outer(Display* display, Window window, long x, long y) {
  // With north-west gravity a window manager puts the frame's corner there;
  // without one the client is the outer window.
  XSizeHints* hints = XAllocSizeHints();
  long supplied;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags |= USPosition | PWinGravity;
  hints->x = static_cast<int>(x);
  hints->y = static_cast<int>(y);
  hints->win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  XMoveWindow(display, window, static_cast<int>(x), static_cast<int>(y));
  XSync(display, False);
}

// Equal minimum and maximum sizes ask the window manager to keep the size fixed. Each side is
// clamped to 1 through x11_max_window_size first.
void x11_fix_size(Display* display, Window window, int width, int height) {
  width = std::clamp(width, 1, x11_max_window_size);
  height = std::clamp(height, 1, x11_max_window_size);
  XSizeHints* hints = XAllocSizeHints();
  long supplied;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags |= PMinSize | PMaxSize;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
}

// Drops only the minimum and maximum flags, so full screen may change the size and the other hints
// stay.
void x11_free_size(Display* display, Window window) {
  XSizeHints* hints = XAllocSizeHints();
  long supplied;
  XGetWMNormalHints(display, window, hints, &supplied);
  hints->flags &= ~(PMinSize | PMaxSize);
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
}

void x11_screen_size(Display* display, int& width, int& height) {
  width = DisplayWidth(display, DefaultScreen(display));
  height = DisplayHeight(display, DefaultScreen(display));
}

void x11_window_size(Display* display, Window window, int& width, int& height) {
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

// Leaving full screen with no window manager does nothing here; set_fullscreen then restores the
// size and position itself.
void x11_set_fullscreen(Display* display, Window window, bool on) {
  if (x11_has_window_manager(display)) {
    send_wm_state(display, window, on, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  } else if (on) {
    // Nobody else places the window: cover the screen from its origin.
    int width, height;
    x11_screen_size(display, width, height);
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(display, window);
  }
  XSync(display, False);
}

// The transient-for hint and the dialog window type both tie the box to its owner. XFlush sends
// them without waiting for a reply.
void x11_mark_dialog(Display* display, Window dialog, Window owner) {
  XSetTransientForHint(display, dialog, owner);
  Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom kind = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, dialog, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&kind), 1);
  XFlush(display);
}

BreakWatcher::~BreakWatcher() {
  if (display_) XCloseDisplay(display_);
}

// A second connection keeps these key events in a queue of their own. Without a display, poll
// always reports none.
bool BreakWatcher::open(Window window) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  XSelectInput(display_, window, KeyPressMask);
  XFlush(display_);
  return true;
}

// Drains every pending event and reports at most one. Break, or Pause with Control held, gives
// break_key and overrides a pause found earlier. A plain Pause counts only if nothing was found
// yet, so Pause followed by Ctrl+Pause in one batch gives break_key. Index 0 looks up the
// unshifted keysym.
BreakWatcher::Event BreakWatcher::poll() {
  Event found = Event::none;
  while (display_ && XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress) continue;
    KeySym sym = XLookupKeysym(&event.xkey, 0);
    if (sym == XK_Break || (sym == XK_Pause && (event.xkey.state & ControlMask)))
      found = Event::break_key;
    else if (sym == XK_Pause && found == Event::none)
      found = Event::pause;
  }
  return found;
}
