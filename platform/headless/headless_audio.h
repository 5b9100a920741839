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
  long long clock_ms() override { return now_ms_(); }
  // Every sample submitted, interleaved stereo, in order.
  const std::vector<int16_t>& samples() const { return recorded_; }
  // Times the device had played everything when a block came (the first
  // block of all does not count).
  int underruns() const { return underruns_; }

 private:
  long long now_frames();

  std::function<long long()> now_ms_;
  std::vector<int16_t> recorded_;
  long long playing_until_frames_ = -1;  // in frames of virtual time
  int underruns_ = 0;
};
