// The desktop sound output against the real OpenAL Soft, which writes what
// it mixes into a wave file instead of playing it (see openal_tests.cmake).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/openal_output.h"
#include "platform/headless/headless_device.h"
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
  void sleep_ms(double ms) override {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000)));
  }
  void poll_idle() override { sleep_ms(1); }
  AudioSink& audio() override { return output_; }

 private:
  OpenALOutput& output_;
};

struct WaveFile {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
};

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// RIFF WAVE: a "fmt " chunk and a "data" chunk of 16-bit samples.
WaveFile read_wave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WaveFile w;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return w;
  }
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const unsigned char* chunk = b.data() + at;
    size_t size = le32(chunk + 4);
    size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      w.format = le16(b.data() + body);
      w.channels = le16(b.data() + body + 2);
      w.rate = static_cast<int>(le32(b.data() + body + 4));
      w.bits = le16(b.data() + body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A writer that was cut short leaves the size open: take the rest.
      if (size == 0 || body + size > b.size()) size = b.size() - body;
      for (size_t i = body; i + 1 < body + size; i += 2) {
        w.samples.push_back(static_cast<int16_t>(le16(b.data() + i)));
      }
      break;
    }
    at = body + size + (size & 1);
  }
  return w;
}

}  // namespace

TEST(OpenALOutput, PlaysTheStreamIntoAWaveFile) {
  std::remove(TK_WAVE_FILE);
  OpenALOutput output;
  ASSERT_EQ(output.open(), 0);
  RealTimeDevice device(output);
  platform_attach(&device);

  // Two dahs and a dit at 35 WPM: longer than a block, so no silence in
  // front, and a tail that the stream completes with silence.
  const std::string music = "MFT224L8N40P24L8N40P24L25N40P24";
  sound_play(music);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((sound_stream().blocks_waiting() > 0 || sound_stream().frames_pending() > 0 ||
          output.blocks_at_device() > 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Let the mixer write out the last block before the device closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  output.close();

  MusicState state;
  std::vector<MusicPiece> pieces;
  ASSERT_TRUE(music_parse(music, state, pieces));
  std::vector<int16_t> expected;
  music_render(pieces, expected);
  ASSERT_GT(expected.size(), 4096u);
  expected.resize((expected.size() + 4095) / 4096 * 4096, 0);

  WaveFile wave = read_wave(TK_WAVE_FILE);
  ASSERT_EQ(wave.channels, 2);
  ASSERT_EQ(wave.rate, 44100);
  ASSERT_EQ(wave.bits, 16);
  // The device ran before the source started: skip its silence. The tone
  // starts at 0 rising, so the first sound is sample 1 of the stream.
  size_t first = 0;
  while (first < wave.samples.size() && wave.samples[first] == 0) first += 2;
  ASSERT_GE(first, 2u) << "no silence before the sound";
  size_t start = first / 2 - 1;
  ASSERT_GE(wave.samples.size() / 2, start + expected.size()) << "the file ends early";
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
