#pragma once
// The headless sound output: plays 44100 frames per virtual second and
// keeps every sample it was given, so tests can read the exact stream.
#include <functional>
#include <vector>

#include "platform/audio_sink.h"

class HeadlessAudio : public AudioSink {
 public:
  explicit HeadlessAudio(std::function<long long()> now_ms);
  int blocks_at_device() override;
  void submit_block(const std::vector<int16_t>& samples) override;
  void cut_off() override;
  // Every sample submitted, interleaved stereo, in order.
  const std::vector<int16_t>& samples() const { return recorded_; }

 private:
  std::function<long long()> now_ms_;
  std::vector<int16_t> recorded_;
  long long playing_until_frames_ = 0;  // in frames of virtual time
  long long queued_frames_ = 0;
};
