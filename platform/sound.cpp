/*
 * Validates music strings and tones, renders them to mono frames and appends them to the one
 * SoundStream, which the device pumps to its AudioSink. Each call is one operation step, tells the
 * device first, and on bad input raises error 5 without queuing anything. Foreground sounds then
 * wait through platform_wait_ms, so stop and pause requests are still served.
 */
#include "sound.h"

#include <cmath>

#include "audio_sink.h"
#include "errors.h"
#include "music.h"
#include "runtime.h"
#include "sound_stream.h"

namespace {

struct SoundState {
  MusicState music;
};

SoundState sound;
SoundStream stream;

// Keeps about a quarter of a second of the new sound queued ahead of the
// program, plus what whole blocks were already waiting beyond that.
void sound_foreground_wait(long long t_ms, long long q_ms) {
  long long ms = sound_foreground_wait_ms(t_ms, q_ms);
  if (ms > 0) platform_wait_ms(static_cast<double>(ms));
}

void queue_sound(const std::vector<int16_t>& frames, bool foreground) {
  long long q_ms = stream.append(frames);
  if (foreground) sound_foreground_wait(sound_frames_ms(static_cast<long long>(frames.size())), q_ms);
}

bool tone_arguments_valid(double frequency, double ticks) {
  // NaN fails every comparison, so it is rejected.
  bool frequency_ok = frequency == 0 || (frequency >= 37 && frequency <= 32767);
  return frequency_ok && ticks >= 0 && ticks <= 65535;
}

}  // namespace

const MusicState& music_state() { return sound.music; }
SoundStream& sound_stream() { return stream; }

void sound_play(const std::string& music_string, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  platform_device().on_sound_play(music_string);
  std::vector<MusicPiece> pieces;
  if (!music_parse(music_string, sound.music, pieces)) {
    error_raise(5);
    return;
  }
  std::vector<int16_t> frames;
  music_render(pieces, frames);
  queue_sound(frames, sound.music.foreground);
}

void sound_tone(double frequency, double ticks, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  platform_device().on_sound_tone(frequency, ticks);
  if (!tone_arguments_valid(frequency, ticks)) {
    error_raise(5);
    return;
  }
  // Zero ticks is valid: nothing is queued and there is no wait.
  if (ticks == 0) return;
  // A clock_tick is 1/18.2 s = 5/91 s: whole ticks give exact frame counts.
  double frames_exact = std::floor(ticks * (5.0 * sound_sample_rate) / 91.0);
  // A positive tick count too short for one frame still gives one frame.
  long frames = frames_exact < 1 ? 1 : static_cast<long>(frames_exact);
  std::vector<int16_t> samples;
  sound_render_tone(frequency, frames, 100, samples);
  // Tones always wait as foreground sounds, while music follows its parsed state.
  queue_sound(samples, true);
}

void sound_pump(long long now_ms) { stream.pump(now_ms); }

void sound_reset() {
  sound = SoundState{};
  // Dereferences the attached device, so a device must be attached first.
  stream.reset(&platform_device().audio());
}
