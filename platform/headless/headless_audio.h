#pragma once
// The headless sound output: plays 44100 frames per virtual second and,
// when asked, keeps every sample it was given, so a test can have the exact
// stream, or hands each block on as it comes (to a wave file). A long run
// that nobody listens to keeps nothing.
#include <functional>
#include <vector>

#include "platform/audio_sink.h"

class HeadlessAudio : public AudioSink {
 public:
  explicit HeadlessAudio(std::function<long long()> now_ms);
  int blocks_at_device() override;
  void submit_block(const std::vector<int16_t>& samples) override;
  void cut_off() override;
  long long clock_ms() override { return now_ms_(); }
  // Whether submitted samples are kept from now on (at first they are not).
  void keep_samples(bool keep) { keep_ = keep; }
  bool keeps_samples() const { return keep_; }
  // Every sample submitted while kept, interleaved stereo, in order.
  const std::vector<int16_t>& samples() const { return recorded_; }
  // Told of every block as it is submitted.
  using BlockListener = std::function<void(const std::vector<int16_t>&)>;
  void set_block_listener(BlockListener listener) { block_listener_ = std::move(listener); }
  const BlockListener& block_listener() const { return block_listener_; }
  // Times the device had played everything when a block came (the first
  // block of all does not count).
  int underruns() const { return underruns_; }

 private:
  long long now_frames();

  std::function<long long()> now_ms_;
  bool keep_ = false;
  std::vector<int16_t> recorded_;
  BlockListener block_listener_;
  long long playing_until_frames_ = -1;  // in frames of virtual time
  int underruns_ = 0;
};
