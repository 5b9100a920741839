#pragma once
// A sound sink that plays nothing and holds no block, for a desktop device
// whose test shows nothing of its sound.
#include <cstdint>
#include <vector>

#include "platform/audio_sink.h"

class NoSound : public AudioSink {
 public:
  int blocks_at_device() override { return 0; }
  void submit_block(const std::vector<int16_t>&) override {}
  void cut_off() override {}
};
