#include "wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeUp::WakeUp() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeUp::~WakeUp() {
  if (fd_ >= 0) close(fd_);
}

void WakeUp::signal() {
  if (signalled_.exchange(true)) return;
  uint64_t one = 1;
  if (write(fd_, &one, sizeof one) < 0) {
    // Only a counter at its limit refuses, and that one is readable anyway.
  }
}

void WakeUp::clear() {
  uint64_t count;
  if (read(fd_, &count, sizeof count) < 0) {
    // Nothing to read: a wake-up by the X connection or the timeout.
  }
  // After reading: a signal from now on writes again, and one that came
  // just before is served by the pass that follows this.
  signalled_ = false;
}
