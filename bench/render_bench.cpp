// How fast the player renders Morse: one minute of sound at 35 WPM, the
// fastest speed, parsed and rendered string by string as the sender plays
// them. Prints the best of several runs and how many times real time that is.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/music.h"

namespace {

// PARIS and a space at tempo 224 (35 WPM), one string per character.
std::vector<std::string> paris_strings() {
  const std::string dit = "L25N40P24", dah = "L8N40P24", gap = "P28P28P28";
  return {dit + dah + dah + dit + gap, dit + dah + gap, dit + dah + dit + gap, dit + dit + gap,
          dit + dit + dit + gap, "P48" + gap};
}

// Renders until a minute of frames is made; returns the frames.
long long render_one_minute(const std::vector<std::string>& strings) {
  const long long minute = 60LL * sound_sample_rate;
  MusicState state;
  std::vector<MusicPiece> pieces;
  std::vector<int16_t> frames;
  music_parse("MFT224P12", state, pieces);
  long long total = 0;
  for (size_t i = 0; total < minute; ++i) {
    pieces.clear();
    frames.clear();
    music_parse(strings[i % strings.size()], state, pieces);
    music_render(pieces, frames);
    total += static_cast<long long>(frames.size());
  }
  return total;
}

}  // namespace

int main() {
  const std::vector<std::string> strings = paris_strings();
  double best_ms = 1e300;
  long long frames = 0;
  for (int run = 0; run < 20; ++run) {
    auto start = std::chrono::steady_clock::now();
    frames = render_one_minute(strings);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best_ms = std::min(best_ms, took.count());
  }
  double sound_ms = 1000.0 * static_cast<double>(frames) / sound_sample_rate;
  std::printf("render one minute of Morse at 35 WPM: %.2f ms (%.0f x real time, %lld frames)\n",
              best_ms, sound_ms / best_ms, frames);
  return 0;
}
