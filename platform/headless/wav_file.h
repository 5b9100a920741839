#pragma once
// WAV files (RIFF WAVE, PCM): what the simulator heard, written out, and
// what a sound output wrote, read back.
#include <cstdint>
#include <string>
#include <vector>

struct WavSound {
  int format = 0;  // 1: PCM (0xFFFE: PCM in the extensible form)
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // 16-bit, channels interleaved
};

// Writes 16-bit stereo samples at 44100 Hz; false when it cannot.
bool wav_write(const std::string& path, const std::vector<int16_t>& samples);
// Reads the "fmt " and "data" chunks; false when it is no RIFF WAVE file.
bool wav_read(const std::string& path, WavSound& sound);
