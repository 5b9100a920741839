#pragma once
// The desktop sound output: the default OpenAL device, one source and a
// queue of buffers, fed by a thread of its own that pumps the sound stream
// with a real-time clock. The feeder sleeps while nothing is queued (the
// device is paused then, where OpenAL allows it) and otherwise wakes when
// a buffer has played or the stream's last part block is due.
#include <atomic>
#include <chrono>
#include <condition_variable>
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
  void sound_queued() override;
  // How often the source was started: once for a sound that never ran dry
  // before its end.
  int source_starts();

 private:
  void feed();
  std::chrono::milliseconds next_feed(int stream_blocks, int stream_frames);
  void reclaim_played();
  void keep_playing();
  void pause_device(bool pause);

  std::mutex mutex_;  // every AL call, the buffer lists and the feeder's wake-up
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  unsigned source_ = 0;
  std::vector<unsigned> free_buffers_;
  int queued_ = 0;
  bool cut_ = false;
  int source_starts_ = 0;
  // alcDevicePauseSOFT and alcDeviceResumeSOFT, when the device has them.
  void* pause_ = nullptr;
  void* resume_ = nullptr;
  bool paused_ = false;
  std::atomic<bool> feeding_{false};
  std::condition_variable wake_;
  bool news_ = false;            // sound came that the feeder must see
  long long arrived_ms_ = -1;    // when sound came last
  std::thread feeder_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
