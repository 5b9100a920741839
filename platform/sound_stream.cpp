#include "sound_stream.h"

#include "audio_sink.h"

namespace {

constexpr long long completion_ms = 20;

// A foreground sound keeps this much queued ahead of the program.
constexpr long long lead_ms = 250;

long long lead_beyond(long long ms) { return ms * 95 / 100 - lead_ms; }

// Short sounds never wait by the rule of the lead alone, so a loop of them
// (a beacon repeating a short text at once) would queue sound without end:
// beyond this much queued they wait for it like a long sound does.
constexpr long long short_sound_queue_ms = 1000;

}  // namespace

long long sound_frames_ms(long long frames) { return frames * 1000 / sound_sample_rate; }

long long sound_foreground_wait_ms(long long t_ms, long long q_ms) {
  long long a = lead_beyond(t_ms);
  long long b = lead_beyond(q_ms);
  if (b < 0) b = 0;
  if (a > 0) return a + b;
  return b > short_sound_queue_ms ? b : 0;
}

long long SoundStream::append(const std::vector<int16_t>& frames) {
  std::unique_lock<std::mutex> lock(mutex_);
  long long waiting_ms = sound_frames_ms(static_cast<long long>(blocks_.size()) * sound_block_frames);
  if (frames.empty()) return waiting_ms;
  if (pad_front_ && frames.size() < static_cast<size_t>(sound_block_frames)) {
    partial_.insert(partial_.end(), sound_block_frames - frames.size(), 0);
  }
  pad_front_ = false;
  size_t i = 0;
  while (i < frames.size()) {
    size_t room = sound_block_frames - partial_.size();
    size_t take = frames.size() - i < room ? frames.size() - i : room;
    partial_.insert(partial_.end(), frames.begin() + i, frames.begin() + i + take);
    i += take;
    if (partial_.size() == static_cast<size_t>(sound_block_frames)) {
      blocks_.push_back(std::move(partial_));
      partial_.clear();
    }
  }
  long long now = sink_ ? sink_->clock_ms() : -1;
  if (now >= 0) {
    last_arrival_ms_ = now;
    arrival_unstamped_ = false;
  } else if (last_pump_ms_ >= 0) {
    last_arrival_ms_ = last_pump_ms_;
  } else {
    arrival_unstamped_ = true;
  }
  AudioSink* sink = sink_;
  lock.unlock();
  if (sink) sink->sound_queued();
  return waiting_ms;
}

void SoundStream::pump(long long now_ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  last_pump_ms_ = now_ms;
  if (arrival_unstamped_) {
    last_arrival_ms_ = now_ms;
    arrival_unstamped_ = false;
  }
  if (!sink_) return;
  while (!blocks_.empty() && sink_->blocks_at_device() < sound_blocks_at_device) submit_front(*sink_);
  // A silent tail goes out only when the device is about to run dry, so a
  // pause in the program's appends never puts silence inside a sending.
  bool quiet = last_arrival_ms_ >= 0 && now_ms - last_arrival_ms_ >= completion_ms;
  if (blocks_.empty() && !partial_.empty() && quiet && sink_->blocks_at_device() <= 1) {
    partial_.resize(sound_block_frames, 0);
    blocks_.push_back(std::move(partial_));
    partial_.clear();
    pad_front_ = true;
    submit_front(*sink_);
  }
}

void SoundStream::submit_front(AudioSink& sink) {
  const std::vector<int16_t>& mono = blocks_.front();
  std::vector<int16_t> stereo(2 * mono.size());
  for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  blocks_.pop_front();
  sink.submit_block(stereo);
}

void SoundStream::reset(AudioSink* sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = sink;
  blocks_.clear();
  partial_.clear();
  pad_front_ = true;
  last_pump_ms_ = -1;
  last_arrival_ms_ = -1;
  arrival_unstamped_ = false;
}

int SoundStream::blocks_waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(blocks_.size());
}

int SoundStream::frames_pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(partial_.size());
}
