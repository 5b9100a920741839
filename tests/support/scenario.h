#pragma once
// Tests on the headless device.
// - DeviceTest: a fresh device at 2024-02-01 10:00:00 attached to the
//   platform, with readers for the shown page, the sounds and the boxes.
// - Scenario: the whole trainer in a temporary run folder, driven by named
//   steps. Each step runs once the program waits for a key (the rule of
//   HeadlessDevice::waiting_for_key, as in the simulator's idle); when they
//   are used up and the program waits again, it is closed. A step or sound
//   hook that never ran fails the test, and so does a program that ended
//   on its own unless the test expects that. An error box fails it too,
//   unless the test expects that box (expect_boxes), and so does an
//   expected box that never came.
//
//   keys("F1 End 1 5 Enter");
//   step("ready screen", [&] { EXPECT_EQ(row_bytes(25, 1, 6), "Random"); });
//   at_sound(2, "start mark", [&] { mark = row_bytes(4, 16, 3); });
//   run();
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "morse/morse.h"
#include "platform/cp437.h"
#include "platform/headless/headless_device.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

// Sets the time of the last change of a file or folder to 2024-03-05 14:07
// local time, so a folder listing's lines can be written out in a test.
inline void set_listing_time(const std::filesystem::path& path) {
  struct tm t {};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_isdst = -1;
  const time_t when = mktime(&t);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() { platform_attach(&device); }

  // Starts over at another local date and time (virtual time 0).
  void restart_at(LocalTime start) {
    device.reset(start);
    platform_attach(&device);
  }

  // Runs a program as the platform runs the trainer; returns the exit status.
  int run(const std::function<void()>& program) { return platform_run_program(program); }

  // The keys of names separated by blanks ("F1 End 1 5 Enter", see
  // key_by_name); an unknown name fails the test.
  static std::vector<std::string> keys_named(const std::string& names) {
    std::vector<std::string> found;
    std::istringstream in(names);
    for (std::string name; in >> name;) {
      std::string key = key_by_name(name);
      if (key.empty()) ADD_FAILURE() << "no key is named \"" << name << "\"";
      found.push_back(key);
    }
    return found;
  }
  // Puts keys in the buffer now; false when one did not fit or has no name.
  static bool press(const std::string& names) {
    bool all = true;
    for (const auto& key : keys_named(names)) all = key_push(key) && all;
    return all;
  }

  // Row 1..25 of the shown page as UTF-8 (80 characters), or its bytes.
  std::string row(int r) const { return device.screen_row(r); }
  std::string row_bytes(int r) const { return device.screen_row_bytes(r); }
  // Part of a row: `length` bytes from column `column` (1..80).
  std::string row_bytes(int r, int column, int length) const {
    return device.screen_row_bytes(r).substr(static_cast<size_t>(column - 1),
                                             static_cast<size_t>(length));
  }
  std::string screen() const { return device.screen_text(); }

  // Colours of one cell.
  uint8_t attribute(int r, int c) const { return device.attribute(r, c); }
  int foreground(int r, int c) const { return attribute(r, c) & 15; }
  int background(int r, int c) const { return (attribute(r, c) >> 4) & 7; }
  bool blinking(int r, int c) const { return (attribute(r, c) & 128) != 0; }

  // Music strings played so far, and the tones as (frequency, ticks).
  std::vector<std::string> sounds() const { return device.sound_strings(); }
  std::vector<std::pair<double, double>> tones() const {
    std::vector<std::pair<double, double>> found;
    for (const auto& e : device.events_of(DeviceEvent::Kind::tone))
      found.emplace_back(e.frequency, e.ticks);
    return found;
  }
  // The error boxes shown so far, as their titles.
  std::vector<std::string> box_titles() const {
    std::vector<std::string> titles;
    for (const auto& e : device.events_of(DeviceEvent::Kind::box)) titles.push_back(e.lines.at(0));
    return titles;
  }

  // The error number an operation raised (0 for none).
  int error_of(const std::function<void()>& operation) {
    StepGroup step;
    operation();
    return step_failed() ? error_last() : 0;
  }

  double now_seconds() const { return static_cast<double>(device.now_us()) / 1e6; }

  HeadlessDevice device;
};

class Scenario : public DeviceTest {
 protected:
  Scenario() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tk_scenario_XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    old_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    for (const char* sub : {"Inifiles", "Morsetxt", "Morseles", "temp"})
      std::filesystem::create_directory(folder_ / sub);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                               folder_ / "Lucon.ttf");
  }
  ~Scenario() override {
    std::filesystem::current_path(old_folder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void TearDown() override { report_unrun("the program never ran"); }

  // ---- the run folder (paths relative to it, "Morseles/les5.txt")

  const std::filesystem::path& folder() const { return folder_; }
  void write_file(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories((folder_ / relative).parent_path());
    std::ofstream(folder_ / relative, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& relative) const {
    std::ifstream in(folder_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool has_file(const std::string& relative) const {
    return std::filesystem::exists(folder_ / relative);
  }
  // A file or a whole folder.
  void remove_file(const std::string& relative) { std::filesystem::remove_all(folder_ / relative); }

  // ---- steps

  // The next time the program waits for a key, `action` runs.
  void step(std::string name, std::function<void()> action) {
    run_.steps.push_back({std::move(name), std::move(action)});
  }
  // The next wait gets these keys (names as keys_named takes them).
  void keys(const std::string& names) {
    step("keys " + names, [pressed = keys_named(names)] {
      for (const auto& key : pressed) key_push(key);
    });
  }
  // The next wait gets these characters (UTF-8, one key each; "\r" is Enter).
  void type(const std::string& text) {
    std::vector<std::string> pressed;
    for (size_t pos = 0; pos < text.size();) {
      int byte = cp437_byte_of_utf8(text, pos);
      if (byte <= 0) ADD_FAILURE() << "\"" << text << "\" has a character without a key";
      pressed.emplace_back(1, static_cast<char>(byte));
    }
    step("type " + text, [pressed] {
      for (const auto& key : pressed) key_push(key);
    });
  }
  // Lets `ms` milliseconds of virtual time pass in the wait before the next step.
  void wait_ms(int ms) {
    step("wait " + std::to_string(ms) + " ms",
         [this, ms] { run_.resume_at_us = device.now_us() + 1000LL * ms; });
  }
  // Runs `action` when the n-th music string from now (1: the next) is
  // played: from the start of the run, or inside a step from that step.
  void at_sound(int n, std::string name, std::function<void()> action) {
    run_.sound_hooks.push_back({run_.sounds_heard + n, {std::move(name), std::move(action)}});
  }
  // After the last step the program ends by itself, without a close.
  void expect_end() { run_.end_expected = true; }
  // The error boxes this run shows, by title ("Unhandled Error #62"), in
  // order; critical boxes count too.
  void expect_boxes(std::vector<std::string> titles) { run_.expected_boxes = std::move(titles); }

  // Runs the program (the trainer unless told otherwise) through the steps;
  // returns its exit status.
  int run(const std::function<void()>& program = trainer_main) {
    if (run_.ran) {
      ADD_FAILURE() << "a second run needs new_run() first";
      return -1;
    }
    run_.ran = true;
    device.set_event_listener([this](const DeviceEvent& event) { heard(event); });
    device.set_pace_listener([this](HeadlessDevice::Pace pace) { paced(pace); });
    device.watch_for_key_wait();
    run_.last_step_us = device.now_us();
    const int status = platform_run_program(program);
    device.set_pace_listener(nullptr);
    device.set_event_listener(nullptr);
    if (!run_.closing && !run_.end_expected && run_.next_step == run_.steps.size())
      ADD_FAILURE() << "the program ended by itself" << after_last_step();
    report_unrun("the program ended");
    return status;
  }

  // A new run of the program in the same folder, for the next case of a table.
  void new_run(LocalTime start = HeadlessDevice::default_start) {
    report_unrun("a new run began");
    restart_at(start);
    run_ = RunState{};
  }

  // ---- what the run shows

  // The column print_centered gives a text: 41 minus half its length, ties
  // to even; and a whole row holding the text there.
  static int column_of(const std::string& text) {
    return static_cast<int>(std::lrint(41 - static_cast<double>(text.size()) / 2.0));
  }
  static std::string centred(const std::string& text) {
    std::string row(80, ' ');
    row.replace(static_cast<size_t>(column_of(text) - 1), text.size(), text);
    return row;
  }
  // The main menu after a full redraw: the work area is painted over the
  // input band and over whatever a feature drew beside the menu box.
  bool at_full_menu() const {
    constexpr uint8_t work_area = (5 << 4) | 5;
    return row_bytes(5, 30, 23) == "Tekst groepen .....  F1" && attribute(23, 1) == work_area &&
           attribute(12, 13) == work_area;
  }

  // Told of every event of the device as it happens.
  void watch_events(std::function<void(const DeviceEvent&)> watcher) {
    run_.event_watcher = std::move(watcher);
  }
  // Music strings played since the last mark_sounds() (or the start).
  void mark_sounds() { run_.sound_mark = device.sound_strings().size(); }
  std::vector<std::string> sounds_since_mark() const {
    auto all = device.sound_strings();
    const size_t from = std::min(run_.sound_mark, all.size());
    return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
  }
  // Error boxes other than the missing-font box of start-up.
  std::vector<DeviceEvent> error_boxes() const {
    std::vector<DeviceEvent> found;
    for (const auto& e : device.events_of(DeviceEvent::Kind::box))
      if (e.lines.empty() || e.lines[0] != "Unhandled Error #258") found.push_back(e);
    return found;
  }

 private:
  struct Step {
    std::string name;
    std::function<void()> action;  // empty once it ran
  };
  struct SoundHook {
    long at;  // the number of the sound in the run
    Step step;
  };
  // What one run of the program uses up.
  struct RunState {
    std::vector<Step> steps;
    size_t next_step = 0;
    std::vector<SoundHook> sound_hooks;
    long sounds_heard = 0;
    size_t sound_mark = 0;
    long long resume_at_us = 0;
    long long last_step_us = 0;
    bool end_expected = false;
    bool ran = false;
    bool closing = false;  // the fixture asked the program to stop
    std::function<void(const DeviceEvent&)> event_watcher;
    std::vector<std::string> expected_boxes;
    size_t boxes_seen = 0;  // of the expected ones
  };

  static void take(Step& step) {
    SCOPED_TRACE("step \"" + step.name + "\"");
    auto action = std::move(step.action);
    step.action = nullptr;
    if (action) action();
  }

  void paced(HeadlessDevice::Pace pace) {
    if (run_.closing) return;
    if (device.now_us() - run_.last_step_us > HeadlessDevice::key_wait_limit_us) {
      // A program that never waits again would hold the test for ever.
      ADD_FAILURE() << "no key wait for an hour of virtual time" << after_last_step();
      run_.closing = true;
      platform_request_stop();
      return;
    }
    if (pace != HeadlessDevice::Pace::empty_poll) return;
    if (device.now_us() < run_.resume_at_us || !device.waiting_for_key()) return;
    if (run_.next_step < run_.steps.size()) {
      take(run_.steps[run_.next_step++]);
      device.watch_for_key_wait();
      run_.last_step_us = device.now_us();
      return;
    }
    if (run_.end_expected) ADD_FAILURE() << "the program still waits for a key" << after_last_step();
    run_.closing = true;
    platform_request_stop();
  }

  void heard(const DeviceEvent& event) {
    if (run_.event_watcher) run_.event_watcher(event);
    if (event.kind == DeviceEvent::Kind::box || event.kind == DeviceEvent::Kind::critical_box)
      check_box(event);
    if (event.kind != DeviceEvent::Kind::sound) return;
    ++run_.sounds_heard;
    // By index: a hook may add hooks.
    for (size_t i = 0; i < run_.sound_hooks.size(); ++i)
      if (run_.sound_hooks[i].at == run_.sounds_heard) take(run_.sound_hooks[i].step);
  }

  // A box the test did not expect says where it came and what it said.
  void check_box(const DeviceEvent& box) {
    const std::string title = box.lines.empty() ? "" : box.lines[0];
    const auto& expected = run_.expected_boxes;
    if (run_.boxes_seen < expected.size() && expected[run_.boxes_seen] == title) {
      ++run_.boxes_seen;
      return;
    }
    std::string text;
    for (const auto& line : box.lines) text += " \"" + cp437_to_utf8(line) + "\"";
    ADD_FAILURE() << "an error box the test did not expect:" << text << after_last_step();
  }

  std::string after_last_step() const {
    return run_.next_step == 0 ? " before its first step"
                               : " after step \"" + run_.steps[run_.next_step - 1].name + "\"";
  }

  void report_unrun(const char* when) {
    for (size_t i = run_.next_step; i < run_.steps.size(); ++i)
      ADD_FAILURE() << "step " << i + 1 << " \"" << run_.steps[i].name << "\" never ran: " << when;
    for (auto& hook : run_.sound_hooks)
      if (hook.step.action)
        ADD_FAILURE() << "the hook at sound " << hook.at << " \"" << hook.step.name
                      << "\" never ran: " << when;
    for (size_t i = run_.boxes_seen; i < run_.expected_boxes.size(); ++i)
      ADD_FAILURE() << "the error box \"" << run_.expected_boxes[i] << "\" never came: " << when;
    run_.next_step = run_.steps.size();
    for (auto& hook : run_.sound_hooks) hook.step.action = nullptr;
    run_.boxes_seen = run_.expected_boxes.size();
  }

  std::filesystem::path folder_, old_folder_;
  RunState run_;
};
