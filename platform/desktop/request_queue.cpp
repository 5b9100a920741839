/*
 * Passes closures from the logic thread to the window thread under one mutex and records the end
 * status; each change signals the wake-up.
 */
#include "request_queue.h"

void RequestQueue::post(std::function<void()> request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  wake_.signal();
}

void RequestQueue::finish(int status) {
  {
    std::lock_guard lock(mutex_);
    status_ = status;
    logic_done_ = true;
  }
  wake_.signal();
}

bool RequestQueue::done() {
  std::lock_guard lock(mutex_);
  return logic_done_ && requests_.empty();
}

void RequestQueue::run_pending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Run outside the lock, so a request may post more; those wait for the next run.
    batch.swap(requests_);
  }
  for (auto& request : batch) request();
}

int RequestQueue::status() {
  std::lock_guard lock(mutex_);
  return status_;
}
