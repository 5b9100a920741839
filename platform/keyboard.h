#pragma once
// The key buffer between the window thread and the program.
#include <source_location>
#include <string>

constexpr int key_buffer_size = 15;

// Returns one key (one byte, or byte 0 + key_scan_code) or "" when empty.
// Yields to other threads once; on an empty buffer the device may let it
// wait for a key: a little, or in a loop that only reads keys and the
// clock, until the clock can show a change (see Device::poll_idle).
std::string key_inkey(std::source_location loc = std::source_location::current());

// Devices deliver keys here (thread-safe). A key arriving when 15 are
// waiting is lost; returns false then.
bool key_push(const std::string& key);
int key_waiting();
void key_clear();
