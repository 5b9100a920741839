#include "window_thread.h"

#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <poll.h>

#include <algorithm>

#include "gl_check.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "screen_image.h"

namespace {

constexpr auto frame_period = std::chrono::milliseconds(33);  // about 30 frames a second

DesktopDevice::Impl* window_owner = nullptr;  // freeglut's callbacks carry no context

// The main window's freeglut callbacks; the box window has its own. While a
// box is open it takes the main window's keys too.

// Exposed: what the window showed is lost.
void on_display() { window_owner->drawn.forget(); }

void on_reshape(int w, int h) {
  auto& d = *window_owner;
  d.window_w = w;
  d.window_h = h;
  d.drawn.forget();
  // A size the user set snaps back to the screen image.
  int want_w = std::min(d.image_w, x11_max_window_size), want_h = std::min(d.image_h, x11_max_window_size);
  if (d.fullscreen == in_window && (w != want_w || h != want_h)) d.set_window_size();
}

void on_char(unsigned char character, int, int) {
  auto& d = *window_owner;
  int modifiers = glutGetModifiers();
  if (d.box.is_open()) {
    d.box.on_char(character);
    return;
  }
  d.deliver(desktop_char_key(character, modifiers));
}

void on_special(int key, int, int) {
  auto& d = *window_owner;
  int modifiers = glutGetModifiers();
  if (d.box.is_open()) {
    d.box.on_special(key);
    return;
  }
  d.deliver(desktop_special_key(key, modifiers));
}

// The close box (WM_DELETE_WINDOW); freeglut destroys the window afterwards.
void on_close() {
  auto& d = *window_owner;
  if (!d.closed) {
    d.closed = true;
    platform_request_stop();
    d.input_posted();
  }
}

}  // namespace

DesktopDevice::Impl::~Impl() {
  if (window_owner == this) window_owner = nullptr;
}

void DesktopDevice::Impl::open_window(int argc, char** argv) {
  window_owner = this;
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
  glutInitWindowSize(image_w, image_h);
  glut_window = glutCreateWindow("Untitled");
  display = glXGetCurrentDisplay();
  xwindow = glXGetCurrentDrawable();
  glewInit();  // only GL 1.1 calls are used; a failure here is not fatal
  gl_check("opening the window");
  page_drawing.open(display, xwindow);
  glutDisplayFunc(on_display);
  glutReshapeFunc(on_reshape);
  glutKeyboardFunc(on_char);
  glutSpecialFunc(on_special);
  glutCloseFunc(on_close);
  glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
  set_window_size();
  break_watcher.open(xwindow);
  read_position();
}

// Each pass serves what woke the thread, draws a frame if one is due and
// sleeps until an X event, a request, a page change or the next frame due.
void DesktopDevice::Impl::event_loop() {
  while (!requests.done()) {
    // Pause first, so the key that ends it is not taken as a normal key.
    serve_break_watcher();
    // Before the events: freeglut does what requests ask of it (showing,
    // hiding) in its loop.
    requests.run_pending();
    if (!closed || box.is_open()) glutMainLoopEvent();
    // A close request ends the program at its next step: let a box go.
    if (box.is_open() && platform_stop_requested()) box.answer(0);
    sleep_until_woken(draw_frame_when_due());
  }
}

void DesktopDevice::Impl::sleep_until_woken(long long timeout_ms) {
  bool events = !closed || box.is_open();
  // Xlib may already hold events it read while waiting for a reply (an
  // XSync does that): they would not wake poll. XPending also sends what
  // is still buffered.
  if (events && XPending(display) > 0) return;
  pollfd fds[3] = {{wake.fd(), POLLIN, 0}, {-1, POLLIN, 0}, {break_watcher.fd(), POLLIN, 0}};
  if (events) fds[1].fd = ConnectionNumber(display);
  poll(fds, 3, timeout_ms < 0 ? -1 : static_cast<int>(std::min(timeout_ms, 60000LL)));
  wake.clear();
}

// The wait looks at what ends it, not at news of it, so what came before the
// wait began ends it as well.
void DesktopDevice::Impl::wait_for_input(Clock::time_point until) {
  std::unique_lock lock(input_mutex);
  logic_waits = true;
  input_arrived.wait_until(lock, until, [] {
    return key_waiting() > 0 || platform_stop_requested() || platform_pause_requested();
  });
  logic_waits = false;
}

double DesktopDevice::Impl::wait_for_request(double ms, bool paused) {
  auto begin = Clock::now();
  auto until = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  std::unique_lock lock(input_mutex);
  logic_waits = true;
  bool requested = input_arrived.wait_until(
      lock, until, [&] { return platform_stop_requested() || platform_pause_requested() != paused; });
  logic_waits = false;
  if (!requested) return ms;  // the whole wait, however late the wake-up
  return std::min(std::chrono::duration<double, std::milli>(Clock::now() - begin).count(), ms);
}

// Seen true under the lock, the waiter has let go of it: it sleeps in the
// condition variable, and what is delivered now wakes it.
bool DesktopDevice::Impl::logic_thread_waits() {
  std::lock_guard lock(input_mutex);
  return logic_waits;
}

void DesktopDevice::Impl::input_posted() {
  // Taken after the change: a waiter tests it either before (and is woken
  // now) or after (and sees it).
  { std::lock_guard lock(input_mutex); }
  input_arrived.notify_all();
}

void DesktopDevice::Impl::close_window() {
  if (!closed) {
    closed = true;
    glutDestroyWindow(glut_window);
  }
  glutMainLoopEvent();
}

// A frame is due when the page, the font or what the window must show
// changed, or the blink phase flipped over a page that blinks; at most one
// every frame period. Returns how long the thread may sleep (-1: until
// woken).
long long DesktopDevice::Impl::draw_frame_when_due() {
  if (page_news.exchange(false)) page_stale = true;
  long long sleep_ms = -1;
  if (!closed && shown) {  // nothing is drawn while hidden
    uint64_t font_now;
    {
      std::lock_guard lock(font_mutex);
      font_now = font_version;
    }
    bool blinks = drawn.known() && drawn.blinks;
    if (redraw_after_resize) drawn.forget();
    bool due = page_stale || !drawn.known() || drawn.font != font_now ||
               (blinks && drawn.blink != blink_phase_on(elapsed()));
    auto now = Clock::now();
    if (due && now < next_frame) {
      sleep_ms = std::chrono::ceil<std::chrono::milliseconds>(next_frame - now).count();
    } else {
      if (due) {
        next_frame = now + frame_period;
        draw_screen();
      }
      if (drawn.blinks) sleep_ms = blink_flip_in_ms(elapsed());
    }
  }
  box.draw();
  return sleep_ms;
}

void DesktopDevice::Impl::draw_screen() {
  glutSetWindow(glut_window);
  if (page_stale) {
    page_stale = false;
    latest_page = text_snapshot();
  }
  bool blink = blink_phase_on(elapsed());
  auto mode = static_cast<FullscreenMode>(fullscreen);
  Viewport view = fullscreen_viewport(mode, window_w, window_h, image_w, image_h);
  std::lock_guard lock(font_mutex);
  // A black window shows no blinking.
  bool fits = page_drawing.fits(font);
  drawn.blinks = fits && page_blinks(latest_page, font);
  if (!fits) {
    page_drawing.show_blank(window_w, window_h);
  } else {
    PageChanges changes;
    if (drawn.font != font_version)
      changes.all = true;
    else
      changes = page_changes(drawn.page, drawn.blink, latest_page, blink, font);
    if (changes.any()) page_drawing.show(latest_page, font, blink, changes, window_w, window_h, view, size_settled());
  }
  redraw_after_resize = drawn.window_w != window_w || drawn.window_h != window_h;
  drawn.page = latest_page;
  drawn.blink = blink;
  drawn.font = font_version;
  drawn.window_w = window_w;
  drawn.window_h = window_h;
}

// Only cells are drawn in place while the window has the size the last
// whole frame was drawn in, as freeglut last reported it and as the X
// server has it now.
bool DesktopDevice::Impl::size_settled() {
  if (drawn.window_w != window_w || drawn.window_h != window_h) return false;
  int w, h;
  x11_window_size(display, xwindow, w, h);
  return w == window_w && h == window_h;
}

void DesktopDevice::Impl::show_window(bool show) {
  if (closed) return;
  glutSetWindow(glut_window);
  if (show) glutShowWindow();
  else glutHideWindow();
  shown = show;
  drawn.forget();
}

void DesktopDevice::Impl::set_title(const std::string& title) {
  if (closed) return;
  glutSetWindow(glut_window);
  glutSetWindowTitle(title.c_str());
}

void DesktopDevice::Impl::show_pointer() {
  if (closed || !shown) return;  // nothing while hidden
  glutSetWindow(glut_window);
  glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
}

void DesktopDevice::Impl::set_window_size() {
  if (!closed) x11_fix_size(display, xwindow, image_w, image_h);
}

void DesktopDevice::Impl::resize_to_font() {
  std::lock_guard lock(font_mutex);
  image_w = text_columns * font.cell_width;
  image_h = text_rows * font.cell_height;
  if (fullscreen == in_window) set_window_size();
}

void DesktopDevice::Impl::read_position() {
  if (!closed) x11_outer_position(display, xwindow, last_x, last_y);
}

void DesktopDevice::Impl::program_position(long& x, long& y) {
  if (fullscreen == in_window) {
    read_position();
    x = last_x;
    y = last_y;
  } else {
    x = saved_x;
    y = saved_y;
  }
}

void DesktopDevice::Impl::move_window(long x, long y) {
  if (closed || fullscreen != in_window) return;
  x11_move_outer(display, xwindow, x, y);
  read_position();
}

void DesktopDevice::Impl::cycle_fullscreen() {
  set_fullscreen(fullscreen_next(static_cast<FullscreenMode>(fullscreen)));
}

void DesktopDevice::Impl::set_fullscreen(int mode) {
  if (closed || mode == fullscreen) return;
  if (fullscreen == in_window) {
    read_position();
    saved_x = last_x;
    saved_y = last_y;
    x11_free_size(display, xwindow);
    fullscreen = mode;
    x11_set_fullscreen(display, xwindow, true);
  } else if (mode == in_window) {
    fullscreen = in_window;
    x11_set_fullscreen(display, xwindow, false);
    set_window_size();
    x11_move_outer(display, xwindow, saved_x, saved_y);
    read_position();
  } else {
    fullscreen = mode;  // only the way the image is drawn changes
  }
  drawn.forget();
}

void DesktopDevice::Impl::open_box(const std::string& title, const std::string& text,
                                   std::vector<std::string> buttons, std::promise<int>* answer) {
  read_position();
  box.open(title, text, std::move(buttons), answer, display, xwindow, last_x, last_y, image_w, image_h);
}

void DesktopDevice::Impl::deliver(const KeyEvent& event) {
  if (event.action == KeyAction::stop) {
    platform_request_stop();
    input_posted();
    return;
  }
  if (event.action == KeyAction::none) return;
  if (pause_until_key) {  // the key that ends a pause is discarded, Pause too
    pause_until_key = false;
    platform_release_pause();
    input_posted();
    return;
  }
  if (event.action == KeyAction::pause) {
    pause_until_key = true;
    platform_request_pause();
    input_posted();
    return;
  }
  if (event.action == KeyAction::fullscreen_cycle) cycle_fullscreen();
  if (event.action == KeyAction::push && key_push(event.key)) input_posted();
}

void DesktopDevice::Impl::serve_break_watcher() {
  switch (break_watcher.poll()) {
    case BreakWatcher::Event::break_key: deliver({KeyAction::stop, {}}); break;
    case BreakWatcher::Event::pause: deliver({KeyAction::pause, {}}); break;
    case BreakWatcher::Event::none: break;
  }
}
