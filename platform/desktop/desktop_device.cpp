#include "desktop_device.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "platform/command_line.h"
#include "platform/fonts.h"
#include "platform/runtime.h"
#include "window_thread.h"
#include "x11_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// An empty key read waits for a key or a request: a millisecond at first,
// as a single poll always did, then twice as long each time while the
// program only goes round a loop of key reads, so that loop sleeps.
constexpr auto key_read_wait_first = std::chrono::milliseconds(1);
constexpr auto key_read_wait_longest = std::chrono::milliseconds(32);

LocalTime to_local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

DesktopDevice::DesktopDevice(AudioSink& audio) : impl_(std::make_unique<Impl>(audio)) {}

DesktopDevice::~DesktopDevice() = default;

bool DesktopDevice::display_available(std::string& message) { return x11_display_available(message); }

int DesktopDevice::run(const std::function<void()>& program, int argc, char** argv) {
  Impl& d = *impl_;
  d.open_window(argc, argv);
  std::thread logic([&d, &program] {
    pthread_setname_np(pthread_self(), "tk-logic");
    d.requests.finish(platform_run_program(program));
  });
  d.event_loop();
  logic.join();
  d.close_window();
#if defined(__SANITIZE_ADDRESS__)
  // freeglut's exit handler closes the display, which unloads the GL driver,
  // and the leak checker cannot name the frames of an unloaded library. So
  // check now, while the driver is still there to be named.
  __lsan_do_leak_check();
#endif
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

void DesktopDevice::poll_idle() {
  impl_->wait_for_input(impl_->key_read_wait);
  impl_->key_read_wait = std::min(2 * impl_->key_read_wait, key_read_wait_longest);
}

void DesktopDevice::poll_yield() {
  impl_->key_read_wait = key_read_wait_first;
  std::this_thread::yield();
}

// A change to be seen or a sound ends a loop of bare key reads.
void DesktopDevice::page_changed() {
  impl_->key_read_wait = key_read_wait_first;
  impl_->page_news = true;
  impl_->wake.signal();
}

void DesktopDevice::on_sound_play(const std::string&) { impl_->key_read_wait = key_read_wait_first; }
void DesktopDevice::on_sound_tone(double, double) { impl_->key_read_wait = key_read_wait_first; }

void DesktopDevice::window_show(bool shown) {
  impl_->post([d = impl_.get(), shown] { d->show_window(shown); });
}

void DesktopDevice::window_set_title(const std::string& title) {
  impl_->post([d = impl_.get(), title] { d->set_title(title); });
}

void DesktopDevice::window_move(long x, long y) {
  impl_->call([d = impl_.get(), x, y] { d->move_window(x, y); });
}

long DesktopDevice::window_x() {
  return impl_->call([d = impl_.get()] {
    long x, y;
    d->program_position(x, y);
    return x;
  });
}

long DesktopDevice::window_y() {
  return impl_->call([d = impl_.get()] {
    long x, y;
    d->program_position(x, y);
    return y;
  });
}

void DesktopDevice::window_mouse_show() {
  impl_->post([d = impl_.get()] { d->show_pointer(); });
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
