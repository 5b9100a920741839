/*
 * Runs the real program's device on two threads. The caller's thread owns the window and its event
 * loop. The program's logic runs on a thread named tk-logic, and this device's methods are called
 * from it. post() queues work for the window thread and returns at once, while call() also waits
 * for the result. Clock readings tell key_read_wait when the next second changes, so a waiting key
 * read can wake in time to show the new second.
 */
#include "desktop_device.h"

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/fonts.h"
#include "platform/runtime.h"
#include "window_thread.h"
#include "x11_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// tm_year counts from 1900 and tm_mon from 0, so both are shifted here. localtime_r writes to the
// tm given and shares no buffer between threads.
LocalTime to_local(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

DesktopDevice::DesktopDevice(AudioSink& audio) : impl_(std::make_unique<Impl>(audio)) {}

DesktopDevice::~DesktopDevice() = default;

bool DesktopDevice::display_available(std::string& message) { return x11_display_available(message); }

int DesktopDevice::run(const std::function<void()>& program, int argc, char** argv) {
  Impl& d = *impl_;
  d.open_window(argc, argv);
  // program is captured by reference; logic.join() below runs before run() returns, so the
  // reference stays valid.
  std::thread logic([&d, &program] {
    pthread_setname_np(pthread_self(), "tk-logic");
    d.requests.finish(platform_run_program(program));
  });
  // Runs the window's events on this thread until it returns; the logic thread is joined only
  // after that.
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

long long DesktopDevice::elapsed_ms() {
  Impl& d = *impl_;
  long long elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(Impl::Clock::now() - d.clock_start).count();
  // Tells the key read wait the next second change of the clock, measured from clock_start.
  d.key_read_wait.timer_read(
      d.clock_start + std::chrono::milliseconds(clock_timer_second_change_ms(d.start_seconds_of_day, elapsed)));
  return elapsed;
}

// The time of day is taken at a change of the second: one sleep up to it.
LocalTime DesktopDevice::start_local_time() {
  using std::chrono::system_clock;
  const auto first = std::chrono::floor<std::chrono::seconds>(system_clock::now());
  auto now = system_clock::now();
  // Loops in case a sleep ends before the second changes.
  while (std::chrono::floor<std::chrono::seconds>(now) == first) {
    std::this_thread::sleep_for(first + std::chrono::seconds(1) - now);
    now = system_clock::now();
  }
  // Taken right after the change, so elapsed_ms() counts from the start of a whole second.
  impl_->clock_start = Impl::Clock::now();
  LocalTime start = to_local(now);
  // For example, 13:05:07 gives 13*3600 + 5*60 + 7 = 47107.
  impl_->start_seconds_of_day = start.hour * 3600L + start.minute * 60L + start.second;
  return start;
}

// The same clock as the wait for its next second, so a key read woken at
// that second reads the new one.
LocalTime DesktopDevice::local_now() {
  auto now = std::chrono::system_clock::now();
  auto into_second = now.time_since_epoch() % std::chrono::seconds(1);
  // For example, 0.3 s into the second gives a wake-up 0.7 s from now.
  impl_->key_read_wait.time_of_day_read(Impl::Clock::now() + (std::chrono::seconds(1) - into_second));
  return to_local(now);
}

double DesktopDevice::sleep_until_request(double ms, bool paused) {
  return impl_->wait_for_request(ms, paused);
}

void DesktopDevice::poll_idle(bool busy) {
  Impl& d = *impl_;
  d.wait_for_input(d.key_read_wait.empty_read(Impl::Clock::now(), busy));
}

void DesktopDevice::poll_yield() {
  std::this_thread::yield();
}

void DesktopDevice::page_changed() {
  // The flag is set before the signal, so a thread woken by it finds the news.
  impl_->page_news = true;
  impl_->wake.signal();
}

void DesktopDevice::window_show(bool shown) {
  impl_->post([d = impl_.get(), shown] { d->show_window(shown); });
}

void DesktopDevice::window_set_title(const std::string& title) {
  impl_->post([d = impl_.get(), title] { d->set_title(title); });
}

void DesktopDevice::window_move(long x, long y) {
  // Uses call, unlike show and title, so the move is done when this returns.
  impl_->call([d = impl_.get(), x, y] { d->move_window(x, y); });
}

long DesktopDevice::window_x() {
  // program_position yields both coordinates; window_x and window_y each ask the window thread
  // separately.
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
    // Only the font swap holds the lock; the call that waits for the window thread comes after it
    // is released.
    std::lock_guard lock(impl_->font_mutex);
    impl_->font = face ? *face : font_builtin();
    ++impl_->font_version;
  }
  impl_->call([d = impl_.get()] { d->resize_to_font(); });
}

bool DesktopDevice::error_box(const std::string& title, const std::string& text) {
  std::promise<int> answer;
  auto chosen = answer.get_future();
  // The promise lives on this stack; chosen.get() blocks until the box sets it, so the pointer
  // stays valid. Button 0 is Yes.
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
  // A hidden command keeps in_window as its mode, so the screen mode is never changed for it.
  int mode = shown ? d->call([d] { return d->fullscreen; }) : static_cast<int>(in_window);
  if (mode != in_window) d->call([d] { d->set_fullscreen(in_window); });
  // Programs and our own interpreter, never a shell.
  bool started = command_run(command, command_real_starters());
  // Restores the mode it had before, whether or not the command started.
  if (mode != in_window) d->call([d, mode] { d->set_fullscreen(mode); });
  return started;
}

AudioSink& DesktopDevice::audio() { return impl_->audio; }
