#pragma once
#include <cstdint>
#include <vector>

constexpr int sound_sample_rate = 44100;
constexpr int sound_block_frames = 4096;  // a block: 4096 sample pairs
constexpr int sound_blocks_at_device = 4;

// Where the sound stream hands its blocks: OpenAL on the desktop, a
// recorder in virtual time for the headless device.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Blocks handed over and not yet played.
  virtual int blocks_at_device() = 0;
  // One block of interleaved stereo samples (2 x 4096 values).
  virtual void submit_block(const std::vector<int16_t>& samples) = 0;
  // Program end: whatever is queued is dropped.
  virtual void cut_off() = 0;
  // The clock the device pumps the stream with, so the stream can stamp
  // when samples arrive; -1 when the sink has none.
  virtual long long clock_ms() { return -1; }
  // The stream took new samples (called without its lock held), so a sink
  // that pumps it from a thread of its own can wake that thread.
  virtual void sound_queued() {}
};
