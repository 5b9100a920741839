#pragma once
// The headless device: the whole program runs on it in virtual time.
// Sleeps advance the clock at once, every empty key poll advances it by
// one millisecond, and scripted keys, answers and requests arrive at chosen
// virtual times. Everything the program would show or run is logged.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/headless/headless_audio.h"
#include "platform/text_screen.h"

// One thing the program did to the outside world, at a virtual time.
struct DeviceEvent {
  enum class Kind { sound, tone, box, critical_box, run, window };
  Kind kind = Kind::sound;
  long long t_ms = 0;
  std::string text;               // music string, command, window request
  std::vector<std::string> lines; // box: title, then its text lines
  double frequency = 0, ticks = 0;
  bool flag = false;              // box: answered Yes; run: window shown
};

class HeadlessDevice : public Device {
 public:
  static constexpr LocalTime default_start{2024, 2, 1, 10, 0, 0};
  static constexpr long long idle_step_us = 1000;
  // A script or test that sees no key wait for this long of virtual time
  // (a beacon that repeats at once never waits) gives up.
  static constexpr long long key_wait_limit_us = 3600LL * 1000 * 1000;

  explicit HeadlessDevice(LocalTime start = default_start);
  // Back to virtual time 0 at a new start, with empty schedule and logs.
  void reset(LocalTime start = default_start);

  // Device.
  long long elapsed_ms() override { return now_us_ / 1000; }
  LocalTime start_local_time() override { return start_; }
  LocalTime local_now() override;
  // Virtual time cannot wake: a step of 9 ms at most.
  double sleep_until_request(double ms, bool paused) override;
  void poll_idle(bool busy) override;
  void poll_yield() override;
  void window_show(bool shown) override;
  void window_set_title(const std::string& title) override;
  void window_move(long x, long y) override;
  long window_x() override { return window_left_; }
  long window_y() override { return window_top_; }
  void window_mouse_show() override { mouse_shown_ = true; }
  void window_font(const FontFace* face) override;
  bool error_box(const std::string& title, const std::string& text) override;
  void critical_box(const std::string& title, const std::string& text) override;
  bool run_command(const std::string& command, bool shown) override;
  AudioSink& audio() override { return audio_; }
  void on_sound_play(const std::string& music_string) override;
  void on_sound_tone(double frequency, double ticks) override;

  // Virtual time.
  long long now_us() const { return now_us_; }
  // Lets time pass as a sleep of the program would.
  void advance_ms(double ms);

  // Scripting. Times are milliseconds since the start; an action due at a
  // time that has passed runs at the next advance of the clock.
  void schedule(long long t_ms, std::function<void()> action);
  void press_at(long long t_ms, const std::string& key);
  void press_at(long long t_ms, const std::vector<std::string>& keys);
  void close_at(long long t_ms);
  // Answers for the next error boxes, in order; unanswered boxes get Yes.
  void answer_boxes(const std::vector<bool>& answers);
  void answer_box(bool yes) { box_answers_.push_back(yes); }
  // Replaces what a command does (default: our interpreter runs DIR and CD,
  // no program is started, and the command counts as started).
  void on_command(std::function<bool(const std::string& command, bool shown)> runner) {
    command_runner_ = std::move(runner);
  }
  // Where the program gives the pacer a turn: it polls an empty key buffer
  // (before the clock moves on), it read a key, or time has just passed.
  enum class Pace { empty_poll, key_read, time_passed };
  void set_pace_listener(std::function<void(Pace)> pacer) { pacer_ = std::move(pacer); }
  // The program waits for a key: it polled an empty key buffer three times
  // in a row with the page unchanged, so it goes round a wait loop (a key
  // wait first drops keys, then redraws its clock after each poll; the
  // sender's Escape test polls too, but shows a letter after each poll).
  // Counted from the last key read or the last watch_for_key_wait(). A
  // paused program waits for the key that ends the pause.
  bool waiting_for_key() const;
  // Starts the count afresh; at an empty poll, that poll is the first.
  void watch_for_key_wait();
  // Told of every logged event as it happens.
  void set_event_listener(std::function<void(const DeviceEvent&)> listener) {
    listener_ = std::move(listener);
  }

  // What the program did.
  const std::vector<DeviceEvent>& events() const { return events_; }
  std::vector<DeviceEvent> events_of(DeviceEvent::Kind kind) const;
  // Music strings played, in order.
  std::vector<std::string> sound_strings() const;
  const HeadlessAudio& headless_audio() const { return audio_; }
  // Keep every sample played (see HeadlessAudio); a reset keeps the choice.
  void keep_samples(bool keep) { audio_.keep_samples(keep); }
  // Every block played, as it comes; a reset keeps the listener.
  void listen_to_blocks(HeadlessAudio::BlockListener listener) {
    audio_.set_block_listener(std::move(listener));
  }
  int idle_polls() const { return idle_polls_; }

  // The window.
  bool window_shown() const { return window_shown_; }
  const std::string& window_title() const { return window_title_; }
  bool mouse_shown() const { return mouse_shown_; }
  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }

  // The shown page: 25 lines of 80 characters (code page 437 as UTF-8),
  // each ended by a line end; one row (1..25); the raw bytes of a row.
  std::string screen_text() const;
  std::string screen_row(int row) const;
  std::string screen_row_bytes(int row) const;
  // text_attribute of one cell, and all of a row.
  uint8_t attribute(int row, int column) const;
  std::vector<uint8_t> row_attributes(int row) const;

 private:
  void advance_us(long long us);
  void run_due_actions();
  void count_settled_poll();
  void log(DeviceEvent event);

  LocalTime start_;
  long long now_us_ = 0;
  std::multimap<long long, std::function<void()>> schedule_;  // by time in us
  std::deque<bool> box_answers_;
  std::function<bool(const std::string&, bool)> command_runner_;
  std::function<void(Pace)> pacer_;
  std::function<void(const DeviceEvent&)> listener_;
  std::vector<DeviceEvent> events_;
  int idle_polls_ = 0;
  bool in_empty_poll_ = false;
  int settled_polls_ = 0;  // empty polls in a row showing settled_page_
  PageImage settled_page_;

  bool window_shown_ = true;
  std::string window_title_ = "Untitled";
  long window_left_ = 0, window_top_ = 0;
  bool mouse_shown_ = false;
  int cell_width_ = 8, cell_height_ = 16;

  HeadlessAudio audio_;
};
