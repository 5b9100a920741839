#pragma once
// WAV files (RIFF WAVE, PCM): what the simulator heard, written out, and
// what a sound output wrote, read back.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct WavSound {
  int format = 0;  // 1: PCM (0xFFFE: PCM in the extensible form)
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // 16-bit, channels interleaved
};

// 16-bit stereo samples at 44100 Hz, written to the file as they come, so a
// sound of any length takes no memory. Until close() the header leaves the
// sizes open (as a writer cut short would), so a file that was never closed
// still reads; close() writes them in, unless the sound outgrew 32 bits.
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { close(); }

  // False when the file cannot be made.
  bool open(const std::string& path);
  void append(const std::vector<int16_t>& samples);
  // False when any write failed.
  bool close();

 private:
  std::ofstream out_;
  uint64_t data_bytes_ = 0;
  std::vector<char> bytes_;  // one piece of samples, little-endian
};

// Writes 16-bit stereo samples at 44100 Hz; false when it cannot.
bool wav_write(const std::string& path, const std::vector<int16_t>& samples);
// Reads the "fmt " and "data" chunks; false when it is no RIFF WAVE file.
bool wav_read(const std::string& path, WavSound& sound);
