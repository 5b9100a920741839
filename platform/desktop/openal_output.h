#pragma once
// The desktop sound output: the default OpenAL device, one source and a
// queue of buffers, fed by a thread of its own that pumps the sound stream
// every few milliseconds with a real-time clock.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_sink.h"

class OpenALOutput : public AudioSink {
 public:
  static constexpr int status_no_device = 111;
  static constexpr int status_no_context = 222;

  OpenALOutput();
  ~OpenALOutput() override;
  OpenALOutput(const OpenALOutput&) = delete;
  OpenALOutput& operator=(const OpenALOutput&) = delete;

  // Opens the default device and a context and starts the feeder thread:
  // 0, or the exit status the program must end with (111 no device, 222 no
  // audio context).
  int open();
  // Stops the feeder and releases the source, buffers, context and device.
  void close();

  int blocks_at_device() override;
  void submit_block(const std::vector<int16_t>& samples) override;
  void cut_off() override;
  long long clock_ms() override;

 private:
  void feed();
  void reclaim_played();
  void keep_playing();

  std::mutex mutex_;  // every AL call and the buffer lists
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  unsigned source_ = 0;
  std::vector<unsigned> free_buffers_;
  int queued_ = 0;
  bool cut_ = false;
  std::atomic<bool> feeding_{false};
  std::thread feeder_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
