#pragma once
// Runs the whole trainer on the headless device and acts at each point
// where it waits for input: the n-th action runs at the n-th input wait.
// A wait is two empty key polls with no sound in between (the sender's
// Escape test polls once per character, with a sound after each).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "morse/morse.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "screen/screen_kit.h"
#include "tests/support/headless_fixture.h"
#include "trainer/trainer.h"

class IdleScriptTest : public HeadlessTest {
 protected:
  IdleScriptTest() {
    char pattern[] = "/tmp/tk_scenario_XXXXXX";
    folder_ = mkdtemp(pattern);
    old_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    for (const char* sub : {"Inifiles", "Morsetxt", "Morseles", "temp"})
      std::filesystem::create_directory(folder_ / sub);
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (std::filesystem::exists(font)) std::filesystem::copy_file(font, folder_ / "Lucon.ttf");
  }
  ~IdleScriptTest() override {
    std::filesystem::current_path(old_folder_);
    std::filesystem::remove_all(folder_);
  }

  // A file in the working folder ("Morseles/les5.txt"), bytes as given.
  void write_file(const std::string& relative, const std::string& bytes) {
    std::ofstream out(folder_ / relative, std::ios::binary);
    out << bytes;
  }

  // The next input wait runs `action`.
  void at_wait(std::function<void()> action) { actions_.push_back(std::move(action)); }
  // The next input wait gets these keys.
  void keys(std::vector<std::string> pressed) {
    at_wait([pressed] {
      for (const auto& k : pressed) key_push(k);
    });
  }
  // Typed text followed by Enter, at the next input wait.
  void type_enter(const std::string& text) {
    std::vector<std::string> pressed;
    for (char c : text) pressed.emplace_back(1, c);
    pressed.push_back(enter);
    keys(pressed);
  }
  // The next input wait only looks: the screen as a list of rows.
  void snapshot(std::vector<std::string>& rows) {
    at_wait([this, &rows] {
      rows.clear();
      for (int r = 1; r <= 25; ++r) rows.push_back(row_bytes(r));
    });
  }

  // Runs `action` when the n-th music string from now (1 = the next) is
  // played; n counts from the moment the surrounding wait action runs.
  void on_sound(int n, std::function<void()> action) {
    sound_actions_.push_back({sounds_seen_ + n, std::move(action)});
  }

  // Runs trainer_main until the actions are used up, then closes it.
  int run_trainer() {
    device.set_event_listener([this](const DeviceEvent& event) {
      if (event.kind != DeviceEvent::Kind::sound) return;
      idle_in_row_ = 0;
      ++sounds_seen_;
      for (auto& pending : sound_actions_)
        if (pending.at == sounds_seen_ && pending.action) {
          auto action = std::move(pending.action);
          pending.action = nullptr;
          action();
        }
    });
    device.set_pacer([this](bool idle) {
      if (!idle || ++idle_in_row_ < 2) return;
      idle_in_row_ = 0;
      if (next_action_ < actions_.size()) {
        auto action = actions_[next_action_++];
        action();
      } else {
        platform_request_stop();
      }
    });
    return run(trainer_main);
  }

  // A new run of the program in the same folder, for the next case of a table.
  void reset_run() {
    device.reset();
    platform_attach(&device);
    actions_.clear();
    next_action_ = 0;
    idle_in_row_ = 0;
    sounds_seen_ = 0;
    sound_actions_.clear();
  }

  bool all_actions_ran() const { return next_action_ == actions_.size(); }

  // Music strings played since the n-th one (0 = from the start).
  std::vector<std::string> sounds_from(size_t n) const {
    auto all = device.sound_strings();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(n, all.size())),
                                    all.end());
  }
  size_t sounds_so_far() const { return device.sound_strings().size(); }

  // Error boxes other than the missing-font box of start-up.
  std::vector<DeviceEvent> error_boxes() const {
    std::vector<DeviceEvent> found;
    for (const auto& e : device.events_of(DeviceEvent::Kind::box))
      if (e.lines.empty() || e.lines[0] != "Unhandled Error #258") found.push_back(e);
    return found;
  }

  static inline const std::string enter = "\r";
  static inline const std::string esc = "\x1b";
  static std::string fkey(int n) { return std::string{'\0', static_cast<char>(58 + n)}; }
  static std::string alt_digit(int n) {  // Alt+1 .. Alt+9, Alt+0 as 10
    return std::string{'\0', static_cast<char>(119 + n)};
  }
  static inline const std::string up = std::string{'\0', 72};

  std::filesystem::path folder_, old_folder_;

 private:
  struct SoundAction {
    long at;
    std::function<void()> action;
  };
  std::vector<std::function<void()>> actions_;
  size_t next_action_ = 0;
  int idle_in_row_ = 0;
  long sounds_seen_ = 0;
  std::vector<SoundAction> sound_actions_;
};
