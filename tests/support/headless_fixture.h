#pragma once
// Fixture for tests on the headless device: a fresh device at 2024-02-01
// 10:00:00 attached to the platform, and readers for the shown page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/headless/headless_device.h"
#include "platform/runtime.h"
#include "platform/text_screen.h"

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() { platform_attach(&device); }

  // Starts over at another local date and time (virtual time 0).
  void restart_at(LocalTime start) {
    device.reset(start);
    platform_attach(&device);
  }

  // Runs a program as the platform runs the trainer; returns the exit status.
  int run(const std::function<void()>& program) { return platform_run_program(program); }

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

  // The error number that operations raised as one step (0 for none).
  int error_of(const std::function<void()>& operation) {
    StepGroup step;
    operation();
    return step_failed() ? error_last() : 0;
  }

  double now_seconds() const { return static_cast<double>(device.now_us()) / 1e6; }

  HeadlessDevice device;
};
