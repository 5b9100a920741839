#pragma once
// A descriptor that another thread makes readable, so the window thread can
// sleep in poll() on it and on the X connection together.
#include <atomic>

class WakeUp {
 public:
  WakeUp();
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  int fd() const { return fd_; }
  // Any thread; a wake-up not yet cleared is not repeated.
  void signal();
  // The sleeping thread, once awake: the next signal counts again.
  void clear();

 private:
  int fd_ = -1;
  std::atomic<bool> signalled_{false};
};
