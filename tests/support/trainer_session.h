#pragma once
// Runs the whole trainer on the headless device in a fresh temporary working
// folder. Steps are taken each time the program waits for a key with an
// empty buffer: press keys, look at the screen, or change the state.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "morse/morse.h"
#include "platform/headless/headless_device.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace tk_test {

// A key as the key buffer holds it.
inline std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }
inline const std::string key_f1 = scan(59), key_f10 = scan(68), key_left = scan(75),
                         key_right = scan(77);

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary working folder, made the current one for the test's life.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tk_menu_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~WorkFolder() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  void add_font() {
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                               path_ / "Lucon.ttf");
  }
  void add_ini_folder() { std::filesystem::create_directories(path_ / "Inifiles"); }
  void write_ini(const std::string& bytes) { write_file(path_ / "Inifiles" / "Fontnr.ini", bytes); }
  std::filesystem::path ini_path() const { return path_ / "Inifiles" / "Fontnr.ini"; }
  bool has_ini() const { return std::filesystem::exists(ini_path()); }
  std::string ini() const { return read_file(ini_path()); }

 private:
  std::filesystem::path path_, old_;
};

// The trainer on the headless device, driven by steps at its key waits.
class TrainerSession {
 public:
  using Step = std::function<void()>;

  explicit TrainerSession(LocalTime start = HeadlessDevice::default_start) : device_(start) {
    platform_attach(&device_);
  }

  HeadlessDevice& device() { return device_; }

  // Each step runs once the program has polled an empty key buffer ten
  // times in a row with nothing but the poll's own millisecond between: it
  // then sits in a key wait whose clock has been drawn (the sender's Escape
  // test polls too, but waits for its sound in between).
  TrainerSession& then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  TrainerSession& press(const std::vector<std::string>& keys) {
    return then([keys] {
      for (const auto& k : keys) key_push(k);
    });
  }
  TrainerSession& press(const std::string& key) { return press(std::vector<std::string>{key}); }
  // Lets about `ms` milliseconds of virtual time pass in the key wait
  // (every empty poll takes one) before the next step.
  TrainerSession& idle_for(int ms) {
    return then([this, ms] { idle_polls_ = -ms; });
  }

  // Runs until the steps are used up and the program waits again, then
  // asks it to stop (the close box). Returns the exit status.
  int run() {
    device_.set_pacer([this](bool idle) {
      if (!idle) {
        ++advances_since_poll_;
        return;
      }
      if (advances_since_poll_ > 1 && idle_polls_ > 0) idle_polls_ = 0;
      advances_since_poll_ = 0;
      if (stopping_ || ++idle_polls_ < 10) return;
      idle_polls_ = 0;
      if (steps_.empty()) {
        stopping_ = true;
        platform_request_stop();
        return;
      }
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step();
    });
    status_ = platform_run_program(trainer_main);
    return status_;
  }

  // The error boxes shown so far, as their titles.
  std::vector<std::string> box_titles() const {
    std::vector<std::string> titles;
    for (const auto& e : device_.events_of(DeviceEvent::Kind::box)) titles.push_back(e.lines.at(0));
    return titles;
  }

 private:
  HeadlessDevice device_;
  std::deque<Step> steps_;
  bool stopping_ = false;
  int idle_polls_ = 0;
  int advances_since_poll_ = 0;
  int status_ = -1;
};

// The raw bytes of a piece of a row, columns from 1.
inline std::string row_bytes(const HeadlessDevice& d, int row, int column, int length) {
  return d.screen_row_bytes(row).substr(column - 1, length);
}

}  // namespace tk_test
