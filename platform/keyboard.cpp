#include "keyboard.h"

#include <deque>
#include <mutex>

#include "errors.h"
#include "runtime.h"

namespace {

// Filled by the window thread, emptied by the program thread.
struct KeyBuffer {
  std::mutex lock;
  std::deque<std::string> keys;
};

KeyBuffer key_buffer;

std::string pop_key() {
  std::lock_guard<std::mutex> guard(key_buffer.lock);
  if (key_buffer.keys.empty()) return "";
  std::string key = std::move(key_buffer.keys.front());
  key_buffer.keys.pop_front();
  return key;
}

}  // namespace

std::string key_inkey(std::source_location loc) {
  OperationStep step(loc);
  // A failed step reads nothing, but still yields so a polling loop
  // neither burns a core nor stops virtual time.
  std::string key = step_failed() ? std::string() : pop_key();
  if (key.empty()) {
    platform_poll_idle();
    // A close request that came during the wait ends the program here.
    platform_serve_requests();
  } else {
    platform_device().poll_yield();
  }
  return key;
}

bool key_push(const std::string& key) {
  if (key.empty()) return false;
  std::lock_guard<std::mutex> guard(key_buffer.lock);
  if (static_cast<int>(key_buffer.keys.size()) >= key_buffer_size) return false;
  key_buffer.keys.push_back(key);
  return true;
}

int key_waiting() {
  std::lock_guard<std::mutex> guard(key_buffer.lock);
  return static_cast<int>(key_buffer.keys.size());
}

void key_clear() {
  std::lock_guard<std::mutex> guard(key_buffer.lock);
  key_buffer.keys.clear();
}
