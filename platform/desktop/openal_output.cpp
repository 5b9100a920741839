#include "platform/desktop/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/sound.h"

namespace {

// More than ever sit at the device, so a played buffer need not be
// reclaimed before the next block can go.
constexpr int buffer_count = sound_blocks_at_device + 4;
constexpr auto feed_interval = std::chrono::milliseconds(3);

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

OpenALOutput::OpenALOutput() = default;

OpenALOutput::~OpenALOutput() { close(); }

int OpenALOutput::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (context_) return 0;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return status_no_device;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return status_no_context;
  }
  device_ = device;
  context_ = context;
  alGenSources(1, &source_);
  // The stream's two channels go to the two speakers as they are, not
  // panned like a positioned source.
  if (alIsExtensionPresent("AL_SOFT_direct_channels")) {
    alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  }
  free_buffers_.resize(buffer_count);
  alGenBuffers(buffer_count, free_buffers_.data());
  queued_ = 0;
  cut_ = false;
  feeding_ = true;
  feeder_ = std::thread([this] { feed(); });
  return 0;
}

void OpenALOutput::close() {
  if (feeding_.exchange(false)) feeder_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!context_) return;
  // A stopped source counts all its buffers as played: take them all back.
  alSourceStop(source_);
  reclaim_played();
  alDeleteSources(1, &source_);
  alDeleteBuffers(static_cast<ALsizei>(free_buffers_.size()), free_buffers_.data());
  free_buffers_.clear();
  queued_ = 0;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(as_context(context_));
  alcCloseDevice(as_device(device_));
  context_ = nullptr;
  device_ = nullptr;
}

long long OpenALOutput::clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

int OpenALOutput::blocks_at_device() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cut_ || !context_) return sound_blocks_at_device;  // takes nothing more
  reclaim_played();
  return queued_;
}

void OpenALOutput::submit_block(const std::vector<int16_t>& samples) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cut_ || !context_) return;
  reclaim_played();
  if (free_buffers_.empty()) return;
  ALuint buffer = free_buffers_.back();
  free_buffers_.pop_back();
  alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), sound_sample_rate);
  alSourceQueueBuffers(source_, 1, &buffer);
  ++queued_;
  keep_playing();
}

void OpenALOutput::cut_off() {
  std::lock_guard<std::mutex> lock(mutex_);
  cut_ = true;
  if (!context_) return;
  alSourceStop(source_);
  reclaim_played();
}

void OpenALOutput::reclaim_played() {
  ALint played = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
  while (played-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    free_buffers_.push_back(buffer);
    --queued_;
  }
}

void OpenALOutput::keep_playing() {
  // A source that ran dry stops; it starts again as soon as it has sound.
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && queued_ > 0 && !cut_) alSourcePlay(source_);
}

void OpenALOutput::feed() {
  while (feeding_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reclaim_played();
      keep_playing();
    }
    // Outside the lock: the stream calls back into blocks_at_device and
    // submit_block.
    sound_pump(clock_ms());
    std::this_thread::sleep_for(feed_interval);
  }
}
