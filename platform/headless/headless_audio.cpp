/*
 * Models a sound device with no real output. playing_until_frames_ marks the virtual frame at
 * which everything submitted so far would have finished playing; submit_block pushes it forward
 * and cut_off pulls it back to now.
 */
#include "platform/headless/headless_audio.h"

HeadlessAudio::HeadlessAudio(std::function<long long()> now_ms) : now_ms_(std::move(now_ms)) {}

long long HeadlessAudio::now_frames() { return now_ms_() * sound_sample_rate / 1000; }

int HeadlessAudio::blocks_at_device() {
  long long left = playing_until_frames_ - now_frames();
  if (left <= 0) return 0;
  return static_cast<int>((left + sound_block_frames - 1) / sound_block_frames);
}

void HeadlessAudio::submit_block(const std::vector<int16_t>& samples) {
  long long now = now_frames();
  if (playing_until_frames_ < now) {
    if (playing_until_frames_ >= 0) ++underruns_;
    playing_until_frames_ = now;
  }
  // Samples are interleaved stereo, two per frame, so a block of 1024 samples adds 512 frames.
  playing_until_frames_ += static_cast<long long>(samples.size() / 2);
  if (keep_) recorded_.insert(recorded_.end(), samples.begin(), samples.end());
  if (block_listener_) block_listener_(samples);
}

void HeadlessAudio::cut_off() {
  long long now = now_frames();
  if (playing_until_frames_ > now) playing_until_frames_ = now;
}
