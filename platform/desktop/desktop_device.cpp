#include "desktop_device.h"

#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>

#include "box_window.h"
#include "desktop_keys.h"
#include "page_drawing.h"
#include "platform/command_line.h"
#include "platform/fonts.h"
#include "platform/fullscreen.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "request_queue.h"
#include "screen_image.h"
#include "x11_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frame_period = std::chrono::milliseconds(33);  // about 30 frames a second

// What the main window's texture shows, so that the page is composed again
// only when it, the blink phase or the font changed.
struct DrawnPage {
  static constexpr uint64_t none = ~0ull;
  uint64_t page = none, font = none;
  bool blink = false;

  bool shows(uint64_t page_version, bool blink_on, uint64_t font_version) const {
    return page == page_version && blink == blink_on && font == font_version;
  }
  void forget() { page = none; }
};

LocalTime to_local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

struct DesktopDevice::Impl {
  explicit Impl(AudioSink& sink) : audio(sink) {}

  AudioSink& audio;
  Clock::time_point start = Clock::now();

  RequestQueue requests;

  // The screen font; the logic thread copies a newly selected one in.
  std::mutex font_mutex;
  FontFace font = font_builtin();
  uint64_t font_version = 0;

  // Window thread only.
  Display* display = nullptr;
  Window xwindow = 0;
  int glut_window = 0;
  bool closed = false;
  bool shown = true;
  int fullscreen = in_window;     // a FullscreenMode; commands save it as an int
  long saved_x = 0, saved_y = 0;  // the window's place before full screen
  long last_x = 0, last_y = 0;
  int window_w = 640, window_h = 400;
  int image_w = 640, image_h = 400;
  PageDrawing page_drawing;
  DrawnPage drawn;
  Clock::time_point next_frame = Clock::now();
  BreakWatcher break_watcher;
  bool pause_until_key = false;
  BoxWindow box;

  void post(std::function<void()> request) { requests.post(std::move(request)); }
  // Runs f on the window thread and hands its result back.
  template <class F>
  auto call(F f) -> decltype(f()) {
    return requests.call(std::move(f));
  }

  long long elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  void open_window(int argc, char** argv);
  void event_loop();
  void draw_screen();
  void resize_to_font();
  void set_window_size();
  void move_window(long x, long y);
  void read_position();
  void cycle_fullscreen();
  void set_fullscreen(int mode);
  void deliver(const KeyEvent& event);
  void serve_break_watcher();
  void open_box(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                std::promise<int>* answer);
};

namespace {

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

void DesktopDevice::Impl::open_box(const std::string& title, const std::string& text,
                                   std::vector<std::string> buttons, std::promise<int>* answer) {
  read_position();
  box.open(title, text, std::move(buttons), answer, display, xwindow, last_x, last_y, image_w, image_h);
}

void DesktopDevice::Impl::event_loop() {
  while (!requests.done()) {
    // Pause first, so the key that ends it is not taken as a normal key.
    serve_break_watcher();
    if (!closed || box.is_open()) glutMainLoopEvent();
    requests.run_pending();
    // A close request ends the program at its next step: let a box go.
    if (box.is_open() && platform_stop_requested()) box.answer(0);
    if (Clock::now() >= next_frame) {
      next_frame = Clock::now() + frame_period;
      draw_screen();
      box.draw();
    }
    requests.wait(std::chrono::milliseconds(2));
  }
}

DesktopDevice::DesktopDevice(AudioSink& audio) : impl_(std::make_unique<Impl>(audio)) {}

DesktopDevice::~DesktopDevice() {
  if (window_owner == impl_.get()) window_owner = nullptr;
}

bool DesktopDevice::display_available(std::string& message) { return x11_display_available(message); }

int DesktopDevice::run(const std::function<void()>& program, int argc, char** argv) {
  Impl& d = *impl_;
  d.open_window(argc, argv);
  std::thread logic([&d, &program] { d.requests.finish(platform_run_program(program)); });
  d.event_loop();
  logic.join();
  if (!d.closed) {
    d.closed = true;
    glutDestroyWindow(d.glut_window);
  }
  glutMainLoopEvent();
  return d.requests.status();
}

long long DesktopDevice::elapsed_ms() { return impl_->elapsed(); }

LocalTime DesktopDevice::start_local_time() {
  // The time of day is taken at a change of the second.
  std::time_t first = std::time(nullptr), now = first;
  while (now == first) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    now = std::time(nullptr);
  }
  return to_local(now);
}

LocalTime DesktopDevice::local_now() { return to_local(std::time(nullptr)); }

void DesktopDevice::sleep_ms(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

void DesktopDevice::poll_idle() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
void DesktopDevice::poll_yield() { std::this_thread::yield(); }

void DesktopDevice::window_show(bool shown) {
  impl_->post([d = impl_.get(), shown] {
    if (d->closed) return;
    glutSetWindow(d->glut_window);
    if (shown) glutShowWindow();
    else glutHideWindow();
    d->shown = shown;
    d->drawn.forget();
  });
}

void DesktopDevice::window_set_title(const std::string& title) {
  impl_->post([d = impl_.get(), title] {
    if (d->closed) return;
    glutSetWindow(d->glut_window);
    glutSetWindowTitle(title.c_str());
  });
}

void DesktopDevice::window_move(long x, long y) {
  impl_->call([d = impl_.get(), x, y] { d->move_window(x, y); });
}

long DesktopDevice::window_x() {
  return impl_->call([d = impl_.get()] {
    d->read_position();
    return d->last_x;
  });
}

long DesktopDevice::window_y() {
  return impl_->call([d = impl_.get()] {
    d->read_position();
    return d->last_y;
  });
}

void DesktopDevice::window_mouse_show() {
  impl_->post([d = impl_.get()] {
    if (d->closed || !d->shown) return;  // nothing while hidden
    glutSetWindow(d->glut_window);
    glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
  });
}

void DesktopDevice::window_font(const FontFace* face) {
  {
    std::lock_guard lock(impl_->font_mutex);
    impl_->font = face ? *face : font_builtin();
    ++impl_->font_version;
  }
  impl_->call([d = impl_.get()] { d->resize_to_font(); });
}

bool DesktopDevice::error_box(const std::string& title, const std::string& text) {
  std::promise<int> answer;
  auto chosen = answer.get_future();
  impl_->post([d = impl_.get(), title, text, &answer] { d->open_box(title, text, {"Yes", "No"}, &answer); });
  return chosen.get() == 0;
}

void DesktopDevice::critical_box(const std::string& title, const std::string& text) {
  std::promise<int> answer;
  auto chosen = answer.get_future();
  impl_->post([d = impl_.get(), title, text, &answer] { d->open_box(title, text, {"OK"}, &answer); });
  chosen.get();
}

bool DesktopDevice::run_command(const std::string& command, bool shown) {
  // The program itself with its arguments, no shell: the command line is
  // never reinterpreted.
  std::vector<std::string> words = command_arguments(command);
  if (words.empty()) return false;
  // A shown command must not open behind a full-screen trainer.
  Impl* d = impl_.get();
  int mode = shown ? d->call([d] { return d->fullscreen; }) : static_cast<int>(in_window);
  if (mode != in_window) d->call([d] { d->set_fullscreen(in_window); });
  bool started = command_spawn_and_wait(words);
  if (mode != in_window) d->call([d, mode] { d->set_fullscreen(mode); });
  return started;
}

AudioSink& DesktopDevice::audio() { return impl_->audio; }
