#pragma once
// What the logic thread asks of the window thread: requests that run there
// in the order posted, and the end of the program with its status. No
// window here; the window thread's loop runs the requests and waits.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

class RequestQueue {
 public:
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
  // Until a request or the end arrives, or longest has passed.
  void wait(std::chrono::milliseconds longest);
  // Once the logic thread has been joined.
  int status();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> requests_;
  bool logic_done_ = false;
  int status_ = 0;
};
