// sound_play and sound_tone on the headless device, in virtual time: how
// long the program waits, what reaches the device, and what a bad call
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sound_stream.h"
#include "tests/support/scenario.h"

namespace {

class SoundPlayTest : public DeviceTest {
 protected:
  SoundPlayTest() { device.keep_samples(true); }

  // Virtual milliseconds the call took.
  long long timed(const std::function<void()>& call) {
    long long before = device.elapsed_ms();
    call();
    return device.elapsed_ms() - before;
  }

  // The left channel of everything the device was given.
  std::vector<int16_t> played() const {
    std::vector<int16_t> left;
    const std::vector<int16_t>& s = device.headless_audio().samples();
    for (size_t i = 0; i < s.size(); i += 2) left.push_back(s[i]);
    return left;
  }
};

// What a list of strings renders to, one after another, from the start state.
std::vector<int16_t> rendered(const std::vector<std::string>& strings) {
  MusicState state;
  std::vector<int16_t> out;
  for (const std::string& s : strings) {
    std::vector<MusicPiece> pieces;
    EXPECT_TRUE(music_parse(s, state, pieces)) << s;
    music_render(pieces, out);
  }
  return out;
}

}  // namespace

TEST_F(SoundPlayTest, ForegroundWaitKeepsAQuarterSecondQueued) {
  struct Row {
    const char* queued_before;  // played in background mode first
    const char* music_string;
    long long wait_ms;
  };
  const Row rows[] = {
      // 1 s with nothing queued: 950 - 250.
      {"", "T120P2", 700},
      // A half note at 120 sounds 38587 frames and rests 5512: 999 ms.
      {"", "T120L2N40", 699},
      // 200 ms: no wait.
      {"", "T120P10", 0},
      // 2 s queued first leave 21 whole blocks waiting (1950 ms), which
      // add 0.95 x 1950 - 250 = 1602 ms to the wait of a 1 s string.
      {"MBT120P1", "MFT120P2", 700 + 1602},
      // Background mode never waits.
      {"", "MBT120L2N40", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.queued_before) + " then " + r.music_string);
    restart_at(HeadlessDevice::default_start);
    if (*r.queued_before) {
      EXPECT_EQ(timed([&] { sound_play(r.queued_before); }), 0);
    }
    EXPECT_EQ(timed([&] { sound_play(r.music_string); }), r.wait_ms);
  }
}

TEST_F(SoundPlayTest, MusicStateLastsFromCallToCall) {
  sound_play("MBT200L16");
  EXPECT_EQ(music_state().tempo, 200);
  EXPECT_EQ(music_state().length, 16);
  EXPECT_FALSE(music_state().foreground);
  // Still background: a long note queues without a wait.
  EXPECT_EQ(timed([] { sound_play("L1N40"); }), 0);
  // A new attach starts over.
  restart_at(HeadlessDevice::default_start);
  EXPECT_EQ(music_state().tempo, 120);
  EXPECT_TRUE(music_state().foreground);
}

TEST_F(SoundPlayTest, BadStringRaisesError5AndLeavesTheStreamAlone) {
  sound_play("MBT120P2");  // 44100 frames: 10 whole blocks and 3140 more
  ASSERT_EQ(sound_stream().blocks_waiting(), 10);
  ASSERT_EQ(sound_stream().frames_pending(), 3140);
  sound_play("MFL8N40X");
  EXPECT_EQ(error_last(), 5);
  ASSERT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
  EXPECT_EQ(sound_stream().blocks_waiting(), 10);
  EXPECT_EQ(sound_stream().frames_pending(), 3140);
  EXPECT_FALSE(music_state().foreground);
  EXPECT_EQ(music_state().length, 4);
  // Every string was told to the device, the bad one too.
  EXPECT_EQ(device.sound_strings(), (std::vector<std::string>{"MBT120P2", "MFL8N40X"}));
}

TEST_F(SoundPlayTest, ToneChecksItsArgumentsAndWaitsLikeAForegroundString) {
  struct Row {
    double frequency, ticks;
    bool error;
    long long frames;  // queued
  };
  const Row rows[] = {
      {440, 91, false, 220500},  // 91 ticks are 5 s
      {37, 1, false, 2423},
      {32767, 1, false, 2423},
      {0, 1, false, 2423},       // silence
      {440, 0, false, 0},        // nothing at all
      {36, 1, true, 0},
      {32768, 1, true, 0},
      {440, -1, true, 0},
      {440, 65536, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.frequency) + " Hz, " + std::to_string(r.ticks) + " ticks");
    restart_at(HeadlessDevice::default_start);
    sound_play("MB");
    long long waited = timed([&] { sound_tone(r.frequency, r.ticks); });
    EXPECT_EQ(error_last(), r.error ? 5 : 0);
    long long queued = device.headless_audio().samples().size() / 2 +
                       4096LL * sound_stream().blocks_waiting() + sound_stream().frames_pending();
    if (r.frames == 0) {
      EXPECT_EQ(queued, 0);
    } else {
      // A short first sound is padded in front to a whole block.
      EXPECT_EQ(queued, r.frames < 4096 ? 4096 : r.frames);
    }
    // 5000 ms: 4750 - 250, though the player is in background mode.
    EXPECT_EQ(waited, r.frames == 220500 ? 4500 : 0);
  }
}

TEST_F(SoundPlayTest, FullScaleTone) {
  sound_tone(441, 18);
  device.advance_ms(2000);
  std::vector<int16_t> left = played();
  ASSERT_FALSE(left.empty());
  EXPECT_NEAR(*std::max_element(left.begin(), left.end()), 32767, 1);
}

// Sent the way the Morse sender sends (the lead-in, then one string per
// character, each in foreground mode), the device gets exactly the rendered
// strings back to back, with no silence between them, and never runs dry
// until the end, where the last block is completed with silence.
TEST_F(SoundPlayTest, SendingReachesTheDeviceWithoutGaps) {
  const std::string dit = "L25N40P24", dah = "L8N40P24", gap = "P28P28P28";
  struct Row {
    int tempo;
    std::vector<std::string> characters;
  };
  const Row rows[] = {
      // PARIS at 12 WPM.
      {86,
       {dit + dah + dah + dit + gap, dit + dah + gap, dit + dah + dit + gap, dit + dit + gap,
        dit + dit + dit + gap}},
      // E at 9 WPM: the lead-in waits 29 ms itself, with its tail not yet
      // a whole block and the device not full.
      {68, {dit + gap}},
      // 0 E 0 at 35 WPM: a long character first, while little is queued.
      {224,
       {dah + dah + dah + dah + dah + gap, dit + gap, dah + dah + dah + dah + dah + gap}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("tempo " + std::to_string(r.tempo));
    restart_at(HeadlessDevice::default_start);
    std::vector<std::string> strings{"MFT" + std::to_string(r.tempo) + "P12"};
    strings.insert(strings.end(), r.characters.begin(), r.characters.end());
    for (const std::string& s : strings) sound_play(s);
    device.advance_ms(5000);

    std::vector<int16_t> expected = rendered(strings);
    // At 35 WPM the lead-in is shorter than a block: silence goes in front.
    size_t lead_in = rendered({strings[0]}).size();
    if (lead_in < 4096) expected.insert(expected.begin(), 4096 - lead_in, 0);
    expected.resize((expected.size() + 4095) / 4096 * 4096, 0);
    std::vector<int16_t> got = played();
    ASSERT_EQ(got.size(), expected.size());
    size_t first_difference = 0;
    while (first_difference < got.size() && got[first_difference] == expected[first_difference]) {
      ++first_difference;
    }
    EXPECT_EQ(first_difference, got.size()) << "frames differ from here on";
    EXPECT_EQ(device.headless_audio().underruns(), 0);
  }
}
