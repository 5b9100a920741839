#include "wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The sizes of a file whose end is not known yet: a reader takes the rest.
constexpr uint32_t open_size = 0xFFFFFFFF;
constexpr uint64_t header_bytes_after_riff_size = 36;

// RIFF WAVE, PCM, 2 channels, 44100 Hz, 16 bits, little-endian.
std::string wav_header(uint32_t riff_size, uint32_t data_size) {
  std::string header = "RIFF";
  put_le(header, riff_size, 4);
  header += "WAVEfmt ";
  put_le(header, 16, 4);
  put_le(header, 1, 2);  // PCM
  put_le(header, 2, 2);
  put_le(header, 44100, 4);
  put_le(header, 44100 * 4, 4);
  put_le(header, 4, 2);
  put_le(header, 16, 2);
  header += "data";
  put_le(header, data_size, 4);
  return header;
}

}  // namespace

bool WavWriter::open(const std::string& path) {
  close();
  data_bytes_ = 0;
  out_.open(path, std::ios::binary | std::ios::trunc);
  const std::string header = wav_header(open_size, open_size);
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  return static_cast<bool>(out_);
}

void WavWriter::append(const std::vector<int16_t>& samples) {
  if (!out_.is_open()) return;
  bytes_.resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto sample = static_cast<uint16_t>(samples[i]);
    bytes_[2 * i] = static_cast<char>(sample & 0xFF);
    bytes_[2 * i + 1] = static_cast<char>(sample >> 8);
  }
  // Flushed, so a simulator that is killed leaves every block so far.
  out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  out_.flush();
  data_bytes_ += bytes_.size();
}

bool WavWriter::close() {
  if (!out_.is_open()) return true;
  if (data_bytes_ + header_bytes_after_riff_size <= open_size) {
    const auto data_size = static_cast<uint32_t>(data_bytes_);
    const std::string header =
        wav_header(static_cast<uint32_t>(header_bytes_after_riff_size) + data_size, data_size);
    out_.seekp(0);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  out_.close();
  const bool written = !out_.fail();
  out_.clear();
  return written;
}

bool wav_write(const std::string& path, const std::vector<int16_t>& samples) {
  WavWriter writer;
  if (!writer.open(path)) return false;
  writer.append(samples);
  return writer.close();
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
