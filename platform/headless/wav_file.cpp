#include "wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void put_le(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// RIFF WAVE, PCM, 2 channels, 44100 Hz, 16 bits, little-endian.
bool wav_write(const std::string& path, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put_le(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 2, 2);
  put_le(out, 44100, 4);
  put_le(out, 44100 * 4, 4);
  put_le(out, 4, 2);
  put_le(out, 16, 2);
  out.write("data", 4);
  put_le(out, data_bytes, 4);
  for (int16_t sample : samples) put_le(out, static_cast<uint16_t>(sample), 2);
  return static_cast<bool>(out);
}

// Chunks after "RIFF" size "WAVE", each an id, a size and a body padded to
// an even length; unknown chunks are skipped.
bool wav_read(const std::string& path, WavSound& sound) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  sound = WavSound{};
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const unsigned char* chunk = b.data() + at;
    size_t size = le32(chunk + 4);
    const size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      sound.format = le16(b.data() + body);
      sound.channels = le16(b.data() + body + 2);
      sound.rate = static_cast<int>(le32(b.data() + body + 4));
      sound.bits = le16(b.data() + body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A writer that was cut short leaves the size open: take the rest.
      if (size == 0 || body + size > b.size()) size = b.size() - body;
      for (size_t i = body; i + 1 < body + size; i += 2)
        sound.samples.push_back(static_cast<int16_t>(le16(b.data() + i)));
      break;
    }
    at = body + size + (size & 1);
  }
  return true;
}
