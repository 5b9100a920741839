#include "window_thread.h"

#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>

#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "screen_image.h"

namespace {

constexpr auto frame_period = std::chrono::milliseconds(33);  // about 30 frames a second

DesktopDevice::Impl* window_owner = nullptr;  // freeglut's callbacks carry no context

// The main window's freeglut callbacks; the box window has its own. While a
// box is open it takes the main window's keys too.

void on_display() { window_owner->drawn.forget(); }

void on_reshape(int w, int h) {
  auto& d = *window_owner;
  d.window_w = w;
  d.window_h = h;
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
  page_drawing.open();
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

void DesktopDevice::Impl::event_loop() {
  while (!requests.done()) {
    // Pause first, so the key that ends it is not taken as a normal key.
    serve_break_watcher();
    if (!closed || box.is_open()) glutMainLoopEvent();
    requests.run_pending();
    // A close request ends the program at its next step: let a box go.
    if (box.is_open() && platform_stop_requested()) box.answer(0);
    draw_frame_when_due();
    requests.wait(std::chrono::milliseconds(2));
  }
}

void DesktopDevice::Impl::close_window() {
  if (!closed) {
    closed = true;
    glutDestroyWindow(glut_window);
  }
  glutMainLoopEvent();
}

void DesktopDevice::Impl::draw_frame_when_due() {
  if (Clock::now() < next_frame) return;
  next_frame = Clock::now() + frame_period;
  draw_screen();
  box.draw();
}

void DesktopDevice::Impl::draw_screen() {
  if (closed || !shown) return;  // nothing is drawn while hidden
  glutSetWindow(glut_window);
  PageImage page = text_snapshot();
  bool blink = blink_phase_on(elapsed());
  {
    std::lock_guard lock(font_mutex);
    if (!page_drawing.fits(font)) {
      page_drawing.blank();
      drawn.font = DrawnPage::none;
    } else if (!drawn.shows(page.version, blink, font_version)) {
      page_drawing.compose(page, font, blink);
      drawn = {page.version, font_version, blink};
    }
  }
  auto mode = static_cast<FullscreenMode>(fullscreen);
  page_drawing.draw(window_w, window_h, fullscreen_viewport(mode, window_w, window_h, image_w, image_h));
  glutSwapBuffers();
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
    return;
  }
  if (event.action == KeyAction::none) return;
  if (pause_until_key) {  // the key that ends a pause is discarded
    pause_until_key = false;
    platform_release_pause();
    return;
  }
  if (event.action == KeyAction::fullscreen_cycle) cycle_fullscreen();
  if (event.action == KeyAction::push) key_push(event.key);
}

void DesktopDevice::Impl::serve_break_watcher() {
  switch (break_watcher.poll()) {
    case BreakWatcher::Event::break_key: platform_request_stop(); break;
    case BreakWatcher::Event::pause:
      if (pause_until_key) {
        pause_until_key = false;
        platform_release_pause();
      } else {
        pause_until_key = true;
        platform_request_pause();
      }
      break;
    case BreakWatcher::Event::none: break;
  }
}
