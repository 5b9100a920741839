// The desktop sound output against the real OpenAL Soft, which writes what
// it mixes into a wave file instead of playing it (see openal_tests.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/openal_output.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/wav_file.h"
#include "platform/music.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "platform/sound_stream.h"

namespace {

// The headless device with real time and the OpenAL output as its sound.
class RealTimeDevice : public HeadlessDevice {
 public:
  explicit RealTimeDevice(OpenALOutput& output) : output_(output) {}
  long long elapsed_ms() override { return output_.clock_ms(); }
  double sleep_until_request(double ms, bool) override {
    double step = std::min(ms, 9.0);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(step * 1000)));
    return step;
  }
  void poll_idle(bool) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  AudioSink& audio() override { return output_; }

 private:
  OpenALOutput& output_;
};

}  // namespace

TEST(OpenALOutput, PlaysTheStreamIntoAWaveFile) {
  // Two dahs and a dit at 35 WPM: longer than a block, so no silence in
  // front, and a tail that the stream completes with silence.
  const std::string music = "MFT224L8N40P24L8N40P24L25N40P24";
  MusicState state;
  std::vector<MusicPiece> pieces;
  ASSERT_TRUE(music_parse(music, state, pieces));
  std::vector<int16_t> expected;
  music_render(pieces, expected);
  ASSERT_GT(expected.size(), 4096u);
  expected.resize((expected.size() + 4095) / 4096 * 4096, 0);

  // The device ran before the source started: its silence comes first. The
  // tone starts at 0 rising, so the first sound is sample 1 of the stream.
  WavSound wave;
  size_t first = 0, start = 0;
  auto holds_the_sound = [&] {
    if (!wav_read(TK_WAVE_FILE, wave)) return false;
    first = 0;
    while (first < wave.samples.size() && wave.samples[first] == 0) first += 2;
    if (first >= wave.samples.size()) return false;
    if (first < 2) return true;  // no silence first: said below
    start = first / 2 - 1;
    return wave.samples.size() / 2 >= start + expected.size();
  };
  // The device plays in real time. On a loaded machine the feeder can come
  // too late: the source runs dry and starts again, and the file holds a
  // silence inside the sound that says nothing of its samples. Such a
  // playing is played again, a few times at most.
  constexpr int playings = 3;
  int starts = 0;
  for (int playing = 1; playing <= playings && starts != 1; ++playing) {
    std::remove(TK_WAVE_FILE);
    OpenALOutput output;
    ASSERT_EQ(output.open(), 0);
    RealTimeDevice device(output);
    platform_attach(&device);
    sound_play(music);
    // Every block played, the completed last one included; the mixer has
    // written them then, and the device closes once the file holds them.
    // The device writes silence while the source is dry, so the file's
    // length alone does not tell.
    auto all_played = [&] {
      return sound_stream().blocks_waiting() == 0 && sound_stream().frames_pending() == 0 &&
             output.blocks_at_device() == 0;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(all_played() && holds_the_sound()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(all_played()) << "sound still queued after 30 s";
    starts = output.source_starts();
    output.close();
    ASSERT_TRUE(holds_the_sound()) << "the file ends early: " << wave.samples.size() / 2 << " frames after 30 s";
  }
  ASSERT_EQ(starts, 1) << "the source ran dry and started again in each of " << playings << " playings";
  ASSERT_EQ(wave.channels, 2);
  ASSERT_EQ(wave.rate, 44100);
  ASSERT_EQ(wave.bits, 16);
  ASSERT_GE(first, 2u) << "no silence before the sound";
  int worst = 0;
  size_t worst_at = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    for (int channel = 0; channel < 2; ++channel) {
      int d = std::abs(wave.samples[2 * (start + i) + channel] - expected[i]);
      if (d > worst) {
        worst = d;
        worst_at = i;
      }
    }
  }
  EXPECT_LE(worst, 1) << "at frame " << worst_at;
  // And silence after the completed block.
  for (size_t i = start + expected.size(); i < wave.samples.size() / 2; ++i) {
    ASSERT_EQ(wave.samples[2 * i], 0) << "frame " << i;
  }
}

TEST(OpenALOutput, WithoutADeviceOpenGives111) {
  OpenALOutput output;
  EXPECT_EQ(output.open(), OpenALOutput::status_no_device);
  output.close();  // nothing to close: no harm
}

// A block of an odd number of samples is no whole number of stereo frames.
TEST(OpenALOutput, AnALFaultEndsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "AL errors are looked at in debug builds only";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        OpenALOutput output;
        if (output.open() != 0) std::exit(0);  // no death: the test fails
        output.submit_block(std::vector<int16_t>(2 * sound_block_frames));  // no fault yet
        output.submit_block(std::vector<int16_t>(3));
      },
      "AL error \"Invalid Value\" after queueing a block");
}
