// The music-string player's pure half: what a string plays, for how many
// samples, and at which pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/music.h"

namespace {

std::vector<MusicPiece> parse_ok(const std::string& s, MusicState& state) {
  std::vector<MusicPiece> pieces;
  EXPECT_TRUE(music_parse(s, state, pieces)) << s;
  return pieces;
}

std::vector<MusicPiece> parse_ok(const std::string& s) {
  MusicState state;
  return parse_ok(s, state);
}

std::vector<long> frames_of(const std::vector<MusicPiece>& pieces) {
  std::vector<long> frames;
  for (const MusicPiece& p : pieces) frames.push_back(p.frames);
  return frames;
}

// Frequency from the rising zero crossings, interpolated between samples.
double measured_frequency(const std::vector<int16_t>& s) {
  std::vector<double> crossings;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double fraction = static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      crossings.push_back(static_cast<double>(i - 1) + fraction);
    }
  }
  if (crossings.size() < 2) return 0;
  double seconds = (crossings.back() - crossings.front()) / 44100.0;
  return static_cast<double>(crossings.size() - 1) / seconds;
}

}  // namespace

// Every element of Morse at 9, 12 and 35 WPM with the default note N40:
// a note of 1/k lasts 240 / (tempo x k) s, sounds for 7/8 of it, and every
// count is cut to whole samples at 44100 per second.
TEST(MusicTiming, MorseElementsLastExactlyTheirSamples) {
  struct Row {
    int tempo;
    long dit_tone, dit_rest, dah_tone, dah_rest;
    long element_gap, gap_level_1, gap_level_10, space, lead_in;
  };
  const Row rows[] = {
      {68, 5447, 778, 17023, 2431, 6485, 77823, 5558, 3242, 12970},
      {86, 4307, 615, 13460, 1922, 5127, 61534, 4395, 2563, 10255},
      {224, 1653, 236, 5167, 738, 1968, 23625, 1687, 984, 3937},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("tempo " + std::to_string(r.tempo));
    std::string t = "T" + std::to_string(r.tempo);
    EXPECT_EQ(frames_of(parse_ok(t + "L25N40P24")),
              (std::vector<long>{r.dit_tone, r.dit_rest, r.element_gap}));
    EXPECT_EQ(frames_of(parse_ok(t + "L8N40P24")),
              (std::vector<long>{r.dah_tone, r.dah_rest, r.element_gap}));
    EXPECT_EQ(frames_of(parse_ok(t + "P2P2P2")),
              (std::vector<long>{r.gap_level_1, r.gap_level_1, r.gap_level_1}));
    EXPECT_EQ(frames_of(parse_ok(t + "P28P28P28")),
              (std::vector<long>{r.gap_level_10, r.gap_level_10, r.gap_level_10}));
    EXPECT_EQ(frames_of(parse_ok(t + "P48")), (std::vector<long>{r.space}));
    EXPECT_EQ(frames_of(parse_ok("MF" + t + "P12")), (std::vector<long>{r.lead_in}));

    std::vector<int16_t> out;
    music_render(parse_ok(t + "L25N40P24"), out);
    EXPECT_EQ(static_cast<long>(out.size()), r.dit_tone + r.dit_rest + r.element_gap);
  }
}

TEST(MusicTiming, DefaultNoteSoundsAt659Hz) {
  for (int tempo : {68, 86, 224}) {
    SCOPED_TRACE("tempo " + std::to_string(tempo));
    std::vector<MusicPiece> pieces = parse_ok("T" + std::to_string(tempo) + "L8N40");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].frequency, 659.26, 0.01);
    std::vector<int16_t> out;
    music_render(pieces, out);
    EXPECT_NEAR(measured_frequency(out), 659.26, 0.5);
  }
}

TEST(MusicTiming, NoteNumbersFollowTheEqualTemperedScale) {
  EXPECT_DOUBLE_EQ(music_note_frequency(33), 440.0);
  EXPECT_DOUBLE_EQ(music_note_frequency(45), 880.0);
  EXPECT_DOUBLE_EQ(music_note_frequency(21), 220.0);
}

TEST(MusicState, StartsAtTempo120LengthFourForeground) {
  MusicState state;
  EXPECT_EQ(state.tempo, 120);
  EXPECT_EQ(state.length, 4);
  EXPECT_EQ(state.volume, 50);
  EXPECT_EQ(state.octave, 4);
  EXPECT_TRUE(state.foreground);
  // A quarter note at 120 is half a second: 7/8 of 22050 samples, then 1/8.
  EXPECT_EQ(frames_of(parse_ok("N40")), (std::vector<long>{19293, 2756}));
}

TEST(MusicState, CarriesTempoLengthAndModeFromStringToString) {
  MusicState state;
  parse_ok("MBT100L16", state);
  EXPECT_EQ(state.tempo, 100);
  EXPECT_EQ(state.length, 16);
  EXPECT_FALSE(state.foreground);
  // 240 / (100 x 16) s = 6615 samples.
  EXPECT_EQ(frames_of(parse_ok("N40", state)), (std::vector<long>{5788, 826}));
  parse_ok("mf", state);
  EXPECT_TRUE(state.foreground);
}

TEST(MusicState, TempoOutsideItsRangeBecomes120) {
  struct Row {
    const char* text;
    int tempo;
  };
  const Row rows[] = {{"T31", 120}, {"T32", 32}, {"T255", 255}, {"T256", 120},
                      {"T0", 120}, {"T99999999999", 120}};
  for (const Row& r : rows) {
    MusicState state;
    state.tempo = 200;
    parse_ok(r.text, state);
    EXPECT_EQ(state.tempo, r.tempo) << r.text;
  }
}

TEST(MusicParse, BadStringChangesNothing) {
  const char* bad[] = {"X",  "L",   "L0",   "L65",  "N",   "N88",  "P0",  "P65",
                       "M",  "MX",  "T",    "TA",   "N-1", "P12?", "N40Q", "L8N40P24,"};
  for (const char* s : bad) {
    MusicState state;
    state.tempo = 86;
    std::vector<MusicPiece> pieces(1);
    // The tempo and mode change in front of the fault must not survive it.
    EXPECT_FALSE(music_parse(std::string("MBT200") + s, state, pieces)) << s;
    EXPECT_EQ(state.tempo, 86) << s;
    EXPECT_TRUE(state.foreground) << s;
    EXPECT_EQ(pieces.size(), 1u) << s;
  }
}

TEST(MusicParse, AcceptsLowerCaseAndBlanks) {
  EXPECT_EQ(frames_of(parse_ok("t86 l25 n40 p24")), frames_of(parse_ok("T86L25N40P24")));
}

TEST(ToneRender, TriangleStartsAtZeroRisingAndEndsOnAWholePeriod) {
  std::vector<int16_t> out;
  const double f = 659.2551138257398;
  const long frames = 4307;
  sound_render_tone(f, frames, 50, out);
  ASSERT_EQ(static_cast<long>(out.size()), frames);
  EXPECT_EQ(out[0], 0);
  EXPECT_GT(out[1], 0);
  EXPECT_GT(out[2], out[1]);
  // Peak volume 50 is half of full scale.
  int16_t top = *std::max_element(out.begin(), out.end());
  int16_t bottom = *std::min_element(out.begin(), out.end());
  EXPECT_NEAR(top, 16383, 60);
  EXPECT_NEAR(bottom, -16383, 60);

  // The tail after the last whole period is silent and shorter than a
  // period; the last sounding sample is still below zero, rising.
  long last = frames - 1;
  while (last >= 0 && out[last] == 0) --last;
  long silent_tail = frames - 1 - last;
  EXPECT_GT(silent_tail, 0);
  EXPECT_LT(silent_tail, 44100 / f + 1);
  EXPECT_LT(out[last], 0);
  EXPECT_GT(out[last], out[last - 1]);
  // Whole periods: the sounding part holds an exact number of cycles.
  double cycles = (last + 1) * f / 44100;
  EXPECT_NEAR(cycles, std::round(cycles), f / 44100 + 1e-9);
}

TEST(ToneRender, FullScaleAndShortTones) {
  std::vector<int16_t> out;
  sound_render_tone(441, 1000, 100, out);
  EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 32767, 1);
  EXPECT_NEAR(*std::min_element(out.begin(), out.end()), -32767, 1);
  // 441 Hz is exactly 100 samples a period: 1000 samples are ten periods,
  // the last one cut because its rising zero crossing falls at sample 900.
  EXPECT_NE(out[899], 0);
  EXPECT_TRUE(std::all_of(out.begin() + 900, out.end(), [](int16_t v) { return v == 0; }));

  // Shorter than one period: nothing to cut back to, it sounds whole.
  out.clear();
  sound_render_tone(441, 60, 100, out);
  EXPECT_NE(out[59], 0);

  // Silence and zero frames.
  out.clear();
  sound_render_tone(0, 5, 100, out);
  EXPECT_EQ(out, std::vector<int16_t>(5, 0));
}

// The cut-back against a computation of its own: the tone sounds up to its
// last rising zero crossing k / f before the end frames / 44100 (k >= 1), so
// the samples before k x 44100 / f sound and the rest is silent.
TEST(ToneRender, CutBackEndsJustBeforeTheLastRisingCrossing) {
  struct Row {
    int note;
    long frames;
    const char* where;  // where the last crossing falls
  } rows[] = {
      {40, 4307, "64.39 cycles: the default dit at 12 WPM"},
      {40, 13460, "201.21 cycles: the default dah at 12 WPM"},
      {40, 1653, "24.71 cycles: the default dit at 35 WPM"},
      {10, 17023, "low note, long dah"},
      {70, 1653, "high note, short dit"},
      // A crossing after the last sample, before the tone's end: the whole
      // tone sounds and nothing is cut.
      {20, 1699, "8.00003 cycles"},
      {35, 5447, "61.002 cycles"},
      {56, 13460, "507.03 cycles"},
      {61, 5310, "267.0004 cycles"},
      {70, 2437, "206.08 cycles"},
      // The crossing just before the last sample: one sample is cut.
      {26, 1653, "11.007 cycles"},
      {38, 2179, "29.02 cycles"},
      {10, 60, "shorter than one cycle: sounds whole"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("note " + std::to_string(r.note) + ", " + std::to_string(r.frames) + " frames: " + r.where);
    const long double f = 440.0L * std::pow(2.0L, (r.note - 33) / 12.0L);
    long sounding = r.frames;
    long k = 1;
    while ((k + 1) * 44100.0L / f < r.frames) ++k;
    if (k * 44100.0L / f < r.frames) sounding = static_cast<long>(std::ceil(k * 44100.0L / f));

    std::vector<int16_t> out;
    sound_render_tone(static_cast<double>(f), r.frames, 100, out);
    ASSERT_EQ(static_cast<long>(out.size()), r.frames);
    long first_wrong = -1;
    for (long i = 0; i < r.frames && first_wrong < 0; ++i) {
      long double phase = i * f / 44100.0L;
      phase -= std::floor(phase);
      long double tri = phase < 0.25L ? 4 * phase : phase < 0.75L ? 2 - 4 * phase : 4 * phase - 4;
      long expected = i < sounding ? std::lround(32767 * tri) : 0;
      if (std::abs(out[i] - expected) > 1) first_wrong = i;
    }
    EXPECT_EQ(first_wrong, -1) << "of " << sounding << " sounding samples";
  }
}
