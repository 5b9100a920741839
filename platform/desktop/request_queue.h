#pragma once
// What the logic thread asks of the window thread: requests that run there
// in the order posted, and the end of the program with its status. No
// window here; the window thread's loop runs the requests and sleeps on the
// wake-up that both signal.
#include <deque>
#include <functional>
#include <future>
#include <mutex>

#include "wake_up.h"

class RequestQueue {
 public:
  explicit RequestQueue(WakeUp& wake) : wake_(wake) {}

  void post(std::function<void()> request);

  // Runs f on the window thread and hands its result back.
  template <class F>
  auto call(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    post([&task] { task(); });
    return result.get();
  }

  // Logic thread: the program ended with status.
  void finish(int status);

  // Window thread: the program ended and every request has run.
  bool done();
  void run_pending();
  // Once the logic thread has been joined.
  int status();

 private:
  WakeUp& wake_;
  std::mutex mutex_;
  std::deque<std::function<void()>> requests_;
  bool logic_done_ = false;
  int status_ = 0;
};
