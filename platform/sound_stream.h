#pragma once
// sound_stream: the queue of rendered sound between the program thread,
// which appends one sound per music string, and the device side, which
// pumps whole blocks of 4096 frames to the AudioSink as room frees up.
// Thread-safe: append and pump may run on different threads.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class AudioSink;

// The wait after a foreground sound of t whole milliseconds, with q whole
// milliseconds of whole blocks already waiting in the stream: 0.95 t - 250
// plus 0.95 q - 250 (at least 0) when the first is positive; for a shorter
// sound 0.95 q - 250 only when that is more than a second, else nothing.
long long sound_foreground_wait_ms(long long t_ms, long long q_ms);
// Whole milliseconds of a number of frames.
long long sound_frames_ms(long long frames);

class SoundStream {
 public:
  // Queues one rendered sound (mono frames) behind what is queued and
  // returns the whole milliseconds of the whole blocks that were already
  // waiting before it.
  long long append(const std::vector<int16_t>& frames);

  // Hands waiting blocks to the sink while it has room (at most
  // sound_blocks_at_device there); after 20 ms without new samples and with
  // no whole block waiting, completes the last block with silence first.
  void pump(long long now_ms);

  // Empty, no sink: the state at start-up.
  void reset(AudioSink* sink);

  // For tests: whole blocks waiting and frames in the partly filled one.
  int blocks_waiting();
  int frames_pending();

 private:
  void submit_front(AudioSink& sink);

  std::mutex mutex_;
  AudioSink* sink_ = nullptr;
  std::deque<std::vector<int16_t>> blocks_;  // whole blocks, mono
  std::vector<int16_t> partial_;
  // The very first sound, and the first after a completion, is padded in
  // front to one block so it starts at once.
  bool pad_front_ = true;
  long long last_pump_ms_ = -1;
  long long last_arrival_ms_ = -1;  // -1: stamped at the next pump
  bool arrival_unstamped_ = false;
};

// The program's one stream (sound.cpp), for tests.
SoundStream& sound_stream();
