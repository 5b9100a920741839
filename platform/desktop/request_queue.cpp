#include "request_queue.h"

void RequestQueue::post(std::function<void()> request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  wake_.notify_all();
}

void RequestQueue::finish(int status) {
  {
    std::lock_guard lock(mutex_);
    status_ = status;
    logic_done_ = true;
  }
  wake_.notify_all();
}

bool RequestQueue::done() {
  std::lock_guard lock(mutex_);
  return logic_done_ && requests_.empty();
}

void RequestQueue::run_pending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(requests_);
  }
  for (auto& request : batch) request();
}

void RequestQueue::wait(std::chrono::milliseconds longest) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, longest, [this] { return !requests_.empty() || logic_done_; });
}

int RequestQueue::status() {
  std::lock_guard lock(mutex_);
  return status_;
}
