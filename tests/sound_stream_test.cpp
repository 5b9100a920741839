// The sound stream between the program and the device: blocks, the silence
// that completes a block or goes in front of a sound, and the foreground
// wait that paces the program.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio_sink.h"
#include "platform/sound_stream.h"

namespace {

// A device that plays nothing by itself: the test says how many blocks it
// still holds, and reads what it was given.
class FakeSink : public AudioSink {
 public:
  int blocks_at_device() override { return held; }
  void submit_block(const std::vector<int16_t>& samples) override {
    ++held;
    blocks.push_back(samples);
  }
  void cut_off() override { held = 0; }

  int held = 0;
  std::vector<std::vector<int16_t>> blocks;  // stereo, as given
};

// A recognisable sound: 1, 2, 3, ... (never 0).
std::vector<int16_t> ramp(int frames) {
  std::vector<int16_t> v(frames);
  for (int i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(i % 30000 + 1);
  return v;
}

// The left channel of a stereo block, after checking both channels agree.
std::vector<int16_t> mono(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> m;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    EXPECT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
    m.push_back(stereo[i]);
  }
  return m;
}

class SoundStreamTest : public ::testing::Test {
 protected:
  SoundStreamTest() { stream.reset(&sink); }
  FakeSink sink;
  SoundStream stream;
};

}  // namespace

TEST(SoundForegroundWait, FormulaOfTheNewSoundAndTheWaitingBlocks) {
  struct Row {
    long long t_ms, q_ms, wait_ms;
  };
  const Row rows[] = {
      {1000, 0, 700},    // 950 - 250
      {200, 0, 0},       // a string shorter than 265 ms never waits
      {264, 0, 0},       // 250 - 250: not positive
      {265, 0, 1},       // 251 - 250
      {1000, 200, 700},  // b below 0 counts as 0
      {1000, 1000, 1400},
      {200, 1300, 0},    // a short sound waits for nothing while b is at most 1 s
      {200, 1316, 0},    // b 1000
      {200, 1317, 1001}, // beyond that it waits b, so the queue never grows without end
      {200, 5000, 4500},
      {0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(sound_foreground_wait_ms(r.t_ms, r.q_ms), r.wait_ms)
        << "t " << r.t_ms << " q " << r.q_ms;
  }
  EXPECT_EQ(sound_frames_ms(44100), 1000);
  EXPECT_EQ(sound_frames_ms(4096), 92);
}

TEST_F(SoundStreamTest, FirstShortSoundGetsSilenceInFrontToMakeOneBlock) {
  stream.append(ramp(1000));
  stream.pump(0);
  ASSERT_EQ(sink.blocks.size(), 1u);
  std::vector<int16_t> expected(3096, 0);
  std::vector<int16_t> sound = ramp(1000);
  expected.insert(expected.end(), sound.begin(), sound.end());
  EXPECT_EQ(mono(sink.blocks[0]), expected);
  EXPECT_EQ(stream.frames_pending(), 0);
}

TEST_F(SoundStreamTest, LongSoundGoesOutInBlocksAndItsTailIsCompletedAfter20ms) {
  stream.pump(100);
  std::vector<int16_t> sound = ramp(2 * 4096 + 904);
  stream.append(sound);
  stream.pump(100);
  ASSERT_EQ(sink.blocks.size(), 2u);  // no front silence: it is longer than a block
  EXPECT_EQ(stream.frames_pending(), 904);

  // Not yet: 19 ms without samples, and the device still holds two blocks.
  stream.pump(119);
  sink.held = 2;
  stream.pump(140);
  EXPECT_EQ(sink.blocks.size(), 2u);
  // The device is down to the block it plays: the tail goes, padded.
  sink.held = 1;
  stream.pump(141);
  ASSERT_EQ(sink.blocks.size(), 3u);
  std::vector<int16_t> tail(sound.begin() + 2 * 4096, sound.end());
  tail.resize(4096, 0);
  EXPECT_EQ(mono(sink.blocks[2]), tail);

  // The next short sound after a completion is padded in front again.
  stream.append(ramp(10));
  stream.pump(142);
  ASSERT_EQ(sink.blocks.size(), 4u);
  EXPECT_EQ(mono(sink.blocks[3])[4085], 0);
  EXPECT_EQ(mono(sink.blocks[3])[4086], 1);
}

TEST_F(SoundStreamTest, SoundsAppendedInTimeJoinWithoutSilence) {
  stream.pump(0);
  std::vector<int16_t> a = ramp(5000), b = ramp(3192);
  stream.append(a);
  stream.pump(10);
  stream.pump(19);
  stream.append(b);
  stream.pump(39);  // 20 ms after b: b itself filled the block exactly
  ASSERT_EQ(sink.blocks.size(), 2u);
  std::vector<int16_t> joined(a.begin() + 4096, a.end());
  joined.insert(joined.end(), b.begin(), b.end());
  EXPECT_EQ(mono(sink.blocks[1]), joined);
  EXPECT_EQ(stream.frames_pending(), 0);
}

TEST_F(SoundStreamTest, AtMostFourBlocksAtTheDeviceAndTheRestWaits) {
  stream.pump(0);
  stream.append(ramp(10 * 4096 + 5));
  stream.pump(1);
  EXPECT_EQ(sink.blocks.size(), 4u);
  EXPECT_EQ(stream.blocks_waiting(), 6);
  // No completion while whole blocks wait, however long nothing arrives.
  sink.held = 0;
  stream.pump(500);
  EXPECT_EQ(sink.blocks.size(), 8u);
  EXPECT_EQ(stream.frames_pending(), 5);
  // Whole blocks waiting are what a new sound's wait adds to: 2 blocks.
  EXPECT_EQ(stream.append(ramp(1)), sound_frames_ms(2 * 4096));
}

TEST_F(SoundStreamTest, ResetEmptiesTheStreamAndPadsTheFirstSoundAgain) {
  stream.pump(0);
  stream.append(ramp(6000));
  stream.reset(&sink);
  EXPECT_EQ(stream.blocks_waiting(), 0);
  EXPECT_EQ(stream.frames_pending(), 0);
  stream.append(ramp(100));
  EXPECT_EQ(stream.blocks_waiting(), 1);
  EXPECT_EQ(stream.frames_pending(), 0);
}
