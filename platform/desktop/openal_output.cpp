#include "platform/desktop/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sound.h"
#include "platform/sound_stream.h"

namespace {

// More than ever sit at the device, so a played buffer need not be
// reclaimed before the next block can go.
constexpr int buffer_count = sound_blocks_at_device + 4;
// The stream completes a last part block after this long without samples.
constexpr long long completion_ms = 20;
// A wake-up never comes sooner than this: the mixer marks buffers played in
// steps of its own.
constexpr long long shortest_sleep_ms = 2;

std::chrono::milliseconds frames_ms(long long frames) {
  return std::chrono::milliseconds(frames * 1000 / sound_sample_rate + 1);
}

ALCdevice* as_device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* as_context(void* p) { return static_cast<ALCcontext*>(p); }

// The AL and ALC errors of the calls before, in debug builds only, like
// gl_check: a fault ends the program, naming where it was found, so that it
// shows in the tests instead of as silence. With the lock held.
void al_check([[maybe_unused]] void* device, [[maybe_unused]] const char* after) {
#ifndef NDEBUG
  ALenum error = alGetError();
  ALCenum device_error = alcGetError(as_device(device));
  if (error == AL_NO_ERROR && device_error == ALC_NO_ERROR) return;
  if (error != AL_NO_ERROR) std::fprintf(stderr, "tikkerdoos: AL error \"%s\" after %s\n", alGetString(error), after);
  if (device_error != ALC_NO_ERROR)
    std::fprintf(stderr, "tikkerdoos: ALC error \"%s\" after %s\n", alcGetString(as_device(device), device_error),
                 after);
  std::abort();
#endif
}

}  // namespace

OpenALOutput::OpenALOutput() = default;

OpenALOutput::~OpenALOutput() { close(); }

int OpenALOutput::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (context_) return 0;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return status_no_device;
  // One source at full gain, its two channels straight to the speakers, never
  // goes beyond full scale: OpenAL Soft's output limiter would only cost
  // time on its mixer thread, about a quarter of a percent of a core.
  std::vector<ALCint> attributes;
  if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) attributes = {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
  attributes.push_back(0);
  ALCcontext* context = alcCreateContext(device, attributes.data());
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
  source_starts_ = 0;
  cut_ = false;
  // The wave file writer rewrites its header when paused and then goes on
  // writing over it: it keeps running.
  const ALCchar* name = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")
                            ? alcGetString(device, ALC_ALL_DEVICES_SPECIFIER)
                            : nullptr;
  bool wave_writer = name && std::string(name) == "Wave File Writer";
  if (!wave_writer && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
    pause_ = alcGetProcAddress(device, "alcDevicePauseSOFT");
    resume_ = alcGetProcAddress(device, "alcDeviceResumeSOFT");
  }
  paused_ = false;
  news_ = false;
  arrived_ms_ = -1;
  al_check(device_, "opening the sound output");
  feeding_ = true;
  feeder_ = std::thread([this] { feed(); });
  return 0;
}

void OpenALOutput::close() {
  if (feeding_.exchange(false)) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_all();
    }
    feeder_.join();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!context_) return;
  // A stopped source counts all its buffers as played: take them all back.
  alSourceStop(source_);
  reclaim_played();
  alDeleteSources(1, &source_);
  alDeleteBuffers(static_cast<ALsizei>(free_buffers_.size()), free_buffers_.data());
  al_check(device_, "closing the sound output");
  free_buffers_.clear();
  queued_ = 0;
  paused_ = false;  // a paused device closes as it is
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
  al_check(device_, "queueing a block");
}

void OpenALOutput::cut_off() {
  std::lock_guard<std::mutex> lock(mutex_);
  cut_ = true;
  if (!context_) return;
  alSourceStop(source_);
  reclaim_played();
  al_check(device_, "cutting the sound off");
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
  if (state != AL_PLAYING && queued_ > 0 && !cut_) {
    pause_device(false);
    alSourcePlay(source_);
    ++source_starts_;
  }
}

int OpenALOutput::source_starts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return source_starts_;
}

// A paused device's mixer thread sleeps; it resumes within a few
// milliseconds, well inside the block of silence the stream puts in front
// of the first sound after a pause.
void OpenALOutput::pause_device(bool pause) {
  if (pause == paused_ || !pause_ || !resume_ || !device_) return;
  auto call = reinterpret_cast<LPALCDEVICEPAUSESOFT>(pause ? pause_ : resume_);
  call(as_device(device_));
  paused_ = pause;
}

void OpenALOutput::sound_queued() {
  std::lock_guard<std::mutex> lock(mutex_);
  arrived_ms_ = clock_ms();
  // A full device takes nothing before its next buffer has played, and the
  // feeder wakes for that anyway.
  if (queued_ < sound_blocks_at_device || paused_) {
    news_ = true;
    wake_.notify_all();
  }
}

void OpenALOutput::feed() {
  pthread_setname_np(pthread_self(), "tk-sound");
  while (feeding_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reclaim_played();
      keep_playing();
      al_check(device_, "keeping the source playing");
    }
    // Outside the lock: the stream calls back into blocks_at_device and
    // submit_block.
    sound_pump(clock_ms());
    int stream_blocks = sound_stream().blocks_waiting(), stream_frames = sound_stream().frames_pending();
    std::unique_lock<std::mutex> lock(mutex_);
    reclaim_played();
    std::chrono::milliseconds sleep = next_feed(stream_blocks, stream_frames);
    al_check(device_, "reading the source's place");
    auto woken = [this] { return news_ || !feeding_; };
    if (sleep.count() < 0)
      wake_.wait(lock, woken);
    else
      wake_.wait_for(lock, sleep, woken);
    news_ = false;
  }
}

// How long the feeder may sleep, with the lock held; negative: until sound
// comes. It must be back when the device has room for a waiting block, and
// when a part block is to be completed: 20 ms after the last samples, once
// the device is down to its last block.
std::chrono::milliseconds OpenALOutput::next_feed(int stream_blocks, int stream_frames) {
  if (cut_) return std::chrono::milliseconds(-1);
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  long long left_at_device = std::max(0LL, static_cast<long long>(queued_) * sound_block_frames - offset);
  if (stream_blocks == 0 && stream_frames == 0) {
    if (queued_ == 0) {
      pause_device(true);
      return std::chrono::milliseconds(-1);
    }
    return frames_ms(left_at_device);  // then it pauses
  }
  long long sleep_ms;
  if (stream_blocks > 0) {
    // The device is full: until its playing buffer is done.
    sleep_ms = frames_ms(left_at_device - (queued_ - 1LL) * sound_block_frames).count();
  } else {
    long long quiet_in = arrived_ms_ < 0 ? 0 : arrived_ms_ + completion_ms - clock_ms();
    long long low_in = queued_ <= 1 ? 0 : frames_ms(left_at_device - sound_block_frames).count();
    sleep_ms = std::max(quiet_in, low_in);
  }
  return std::chrono::milliseconds(std::max(sleep_ms, shortest_sleep_ms));
}
