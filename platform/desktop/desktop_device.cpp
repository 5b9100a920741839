#include "desktop_device.h"

#include <GL/glew.h>
// glew before any other GL header
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "desktop_keys.h"
#include "message_box.h"
#include "platform/command_line.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"
#include "screen_image.h"
#include "x11_window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frame_period = std::chrono::milliseconds(33);  // about 30 frames a second

// The modes Alt+Enter steps through, in order.
enum FullscreenMode { in_window, stretched, stretched_smooth, proportional, proportional_smooth, mode_count };

// One image drawn as one textured rectangle in a window's own GL context.
struct TexturedImage {
  GLuint id = 0;
  int width = 0, height = 0;
  bool too_large = false;

  void upload(const ScreenImage& image) {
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

  // The image fills the viewport (x, y from the bottom left, as GL counts).
  void draw(int window_w, int window_h, int x, int y, int w, int h, bool smooth) const {
    glViewport(0, 0, window_w, window_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (id == 0 || too_large) return;
    glViewport(x, y, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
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
};

struct OpenBox {
  int glut_window = 0;
  MessageBox box;
  std::promise<int>* answer;
  TexturedImage texture;
  bool dirty = true;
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

  // Requests of the logic thread, run in order on the window thread.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> requests;
  bool logic_done = false;
  int status = 0;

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
  int fullscreen = in_window;
  long saved_x = 0, saved_y = 0;  // the window's place before full screen
  long last_x = 0, last_y = 0;
  int window_w = 640, window_h = 400;
  int image_w = 640, image_h = 400;
  GLint max_texture = 0;
  TexturedImage texture;
  ScreenImage image;
  uint64_t drawn_page = ~0ull, drawn_font = ~0ull;
  bool drawn_blink = false;
  Clock::time_point next_frame = Clock::now();
  BreakWatcher break_watcher;
  bool pause_until_key = false;
  std::unique_ptr<OpenBox> box;

  void post(std::function<void()> request) {
    {
      std::lock_guard lock(mutex);
      requests.push_back(std::move(request));
    }
    wake.notify_all();
  }

  // Runs f on the window thread and hands its result back.
  template <class F>
  auto call(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    post([&task] { task(); });
    return result.get();
  }

  long long elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  void open_window(int argc, char** argv);
  void event_loop();
  void run_requests();
  void draw_screen();
  void draw_box();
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
  void close_box(int answer, bool destroy);
};

namespace {

DesktopDevice::Impl* window_owner = nullptr;  // freeglut's callbacks carry no context

void on_display() {
  if (window_owner->box && glutGetWindow() == window_owner->box->glut_window) window_owner->box->dirty = true;
  else window_owner->drawn_page = ~0ull;
}

void on_reshape(int w, int h) {
  auto& d = *window_owner;
  if (glutGetWindow() != d.glut_window) return;
  d.window_w = w;
  d.window_h = h;
  // A size the user set snaps back to the screen image.
  int want_w = std::min(d.image_w, x11_max_window_size), want_h = std::min(d.image_h, x11_max_window_size);
  if (d.fullscreen == in_window && (w != want_w || h != want_h)) d.set_window_size();
}

bool box_has_keys(int window) {
  auto& d = *window_owner;
  return d.box && (window == d.box->glut_window || window == d.glut_window);
}

void on_char(unsigned char character, int, int) {
  auto& d = *window_owner;
  int modifiers = glutGetModifiers();
  int window = glutGetWindow();
  if (box_has_keys(window)) {
    int answer = d.box->box.on_char(character);
    d.box->dirty = true;
    if (answer >= 0) d.close_box(answer, true);
    return;
  }
  if (window == d.glut_window) d.deliver(desktop_char_key(character, modifiers));
}

void on_special(int key, int, int) {
  auto& d = *window_owner;
  int modifiers = glutGetModifiers();
  int window = glutGetWindow();
  if (box_has_keys(window)) {
    if (key == GLUT_KEY_LEFT || key == GLUT_KEY_UP) d.box->box.on_move(MessageBox::Move::previous);
    if (key == GLUT_KEY_RIGHT || key == GLUT_KEY_DOWN) d.box->box.on_move(MessageBox::Move::next);
    d.box->dirty = true;
    return;
  }
  if (window == d.glut_window) d.deliver(desktop_special_key(key, modifiers));
}

void on_mouse(int button, int state, int x, int y) {
  auto& d = *window_owner;
  if (!d.box || glutGetWindow() != d.box->glut_window) return;
  if (button != GLUT_LEFT_BUTTON || state != GLUT_UP) return;
  int answer = d.box->box.on_click(x, y);
  if (answer >= 0) d.close_box(answer, true);
}

// The close box (WM_DELETE_WINDOW); freeglut destroys the window afterwards.
void on_close() {
  auto& d = *window_owner;
  int window = glutGetWindow();
  if (d.box && window == d.box->glut_window) {
    d.close_box(d.box->box.on_char(27), false);  // as Escape
    return;
  }
  if (window == d.glut_window && !d.closed) {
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
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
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

void DesktopDevice::Impl::cycle_fullscreen() { set_fullscreen((fullscreen + 1) % mode_count); }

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
  drawn_page = ~0ull;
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
    // A font too large for one texture (a hand-edited size in the thousands)
    // leaves the window black instead of composing gigabytes.
    bool fits = static_cast<long long>(text_columns) * font.cell_width <= max_texture &&
                static_cast<long long>(text_rows) * font.cell_height <= max_texture;
    if (!fits) {
      texture.too_large = true;
      drawn_font = ~0ull;
    } else if (page.version != drawn_page || blink != drawn_blink || font_version != drawn_font) {
      compose_screen(page, font, blink, image);
      texture.upload(image);
      drawn_page = page.version;
      drawn_blink = blink;
      drawn_font = font_version;
    }
  }
  int x = 0, y = 0, w = window_w, h = window_h;
  if (fullscreen == proportional || fullscreen == proportional_smooth) {
    double scale = std::min(static_cast<double>(window_w) / image_w, static_cast<double>(window_h) / image_h);
    w = static_cast<int>(image_w * scale);
    h = static_cast<int>(image_h * scale);
    x = (window_w - w) / 2;
    y = (window_h - h) / 2;
  }
  bool smooth = fullscreen == stretched_smooth || fullscreen == proportional_smooth;
  texture.draw(window_w, window_h, x, y, w, h, smooth);
  glutSwapBuffers();
}

void DesktopDevice::Impl::draw_box() {
  if (!box) return;
  glutSetWindow(box->glut_window);
  if (box->dirty) {
    ScreenImage picture;
    box->box.render(picture);
    box->texture.upload(picture);
    box->dirty = false;
  }
  int w = box->box.width(), h = box->box.height();
  box->texture.draw(w, h, 0, 0, w, h, false);
  glutSwapBuffers();
}

void DesktopDevice::Impl::open_box(const std::string& title, const std::string& text,
                                   std::vector<std::string> buttons, std::promise<int>* answer) {
  box = std::make_unique<OpenBox>(OpenBox{0, MessageBox(text, std::move(buttons)), answer, {}, true});
  int w = box->box.width(), h = box->box.height();
  read_position();
  glutInitWindowSize(w, h);
  glutInitWindowPosition(static_cast<int>(last_x + (image_w - w) / 2), static_cast<int>(last_y + (image_h - h) / 2));
  box->glut_window = glutCreateWindow(title.c_str());
  Window box_window = glXGetCurrentDrawable();
  glutDisplayFunc(on_display);
  glutKeyboardFunc(on_char);
  glutSpecialFunc(on_special);
  glutMouseFunc(on_mouse);
  glutCloseFunc(on_close);
  x11_mark_dialog(display, box_window, xwindow);
  x11_fix_size(display, box_window, w, h);
}

void DesktopDevice::Impl::close_box(int answer, bool destroy) {
  std::unique_ptr<OpenBox> done = std::move(box);  // before destroying: that calls on_close again
  if (!done) return;
  if (destroy) glutDestroyWindow(done->glut_window);
  done->answer->set_value(answer);
}

void DesktopDevice::Impl::run_requests() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex);
    batch.swap(requests);
  }
  for (auto& request : batch) request();
}

void DesktopDevice::Impl::event_loop() {
  while (true) {
    {
      std::lock_guard lock(mutex);
      if (logic_done && requests.empty()) break;
    }
    // Pause first, so the key that ends it is not taken as a normal key.
    serve_break_watcher();
    if (!closed || box) glutMainLoopEvent();
    run_requests();
    // A close request ends the program at its next step: let a box go.
    if (box && platform_stop_requested()) close_box(0, true);
    if (Clock::now() >= next_frame) {
      next_frame = Clock::now() + frame_period;
      draw_screen();
      draw_box();
    }
    std::unique_lock lock(mutex);
    wake.wait_for(lock, std::chrono::milliseconds(2), [this] { return !requests.empty() || logic_done; });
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
  std::thread logic([&d, &program] {
    int status = platform_run_program(program);
    {
      std::lock_guard lock(d.mutex);
      d.status = status;
      d.logic_done = true;
    }
    d.wake.notify_all();
  });
  d.event_loop();
  logic.join();
  if (!d.closed) {
    d.closed = true;
    glutDestroyWindow(d.glut_window);
  }
  glutMainLoopEvent();
  return d.status;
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
    d->drawn_page = ~0ull;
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
  // A shown command must not open behind a full-screen trainer.
  Impl* d = impl_.get();
  int mode = shown ? d->call([d] { return d->fullscreen; }) : static_cast<int>(in_window);
  if (mode != in_window) d->call([d] { d->set_fullscreen(in_window); });
  // Programs and our own interpreter, never a shell.
  bool started = command_run(command, command_real_starters());
  if (mode != in_window) d->call([d, mode] { d->set_fullscreen(mode); });
  return started;
}

AudioSink& DesktopDevice::audio() { return impl_->audio; }
