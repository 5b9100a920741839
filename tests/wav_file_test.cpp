// WAV files: the header the simulator writes and the reader the tests use.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/wav_file.h"
#include "tests/support/full_disk.h"

namespace {

std::string temp_path(const char* name) { return ::testing::TempDir() + "/" + name; }

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(WavFile, WritesPcmStereoAt44100AndReadsItBack) {
  const std::string path = temp_path("wav_round_trip.wav");
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
  ASSERT_TRUE(wav_write(path, samples));
  const std::string bytes = file_bytes(path);
  // RIFF size, "fmt " of 16 bytes: PCM, 2 channels, 44100 Hz, 176400 bytes
  // a second, 4 bytes a frame, 16 bits; then "data" and its size.
  const std::string header = std::string("RIFF\x30\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24) +
                             std::string("\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data\x0C\0\0\0", 20);
  EXPECT_EQ(bytes.substr(0, 44), header);
  EXPECT_EQ(bytes.size(), 44u + 12u);
  EXPECT_EQ(bytes.substr(50, 2), "\xFF\x7F");  // little-endian

  WavSound sound;
  ASSERT_TRUE(wav_read(path, sound));
  std::remove(path.c_str());
  EXPECT_EQ(sound.format, 1);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_EQ(sound.bits, 16);
  EXPECT_EQ(sound.samples, samples);
}

TEST(WavFile, ReaderSkipsOtherChunksAndTakesAnOpenDataSize) {
  // A "LIST" chunk of odd size (padded) before "data", whose size a writer
  // cut short left at 0.
  const std::string path = temp_path("wav_open_size.wav");
  std::string bytes = std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24) +
                      std::string("\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0", 12) +
                      std::string("LIST\x03\0\0\0abc\0", 12) + std::string("data\0\0\0\0\x05\0\xFB\xFF", 12);
  std::ofstream(path, std::ios::binary) << bytes;
  WavSound sound;
  ASSERT_TRUE(wav_read(path, sound));
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.rate, 22050);
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{5, -5}));

  std::ofstream(path, std::ios::binary) << "RIFX";
  EXPECT_FALSE(wav_read(path, sound));
  std::remove(path.c_str());
}

TEST(WavFile, WriterGivesTheSameFileAsOneWriteAndReadsWhileOpen) {
  const std::string pieces_path = temp_path("wav_pieces.wav");
  const std::string whole_path = temp_path("wav_whole.wav");
  const std::vector<int16_t> first = {1, 2, 3, 4}, second = {-5, 6};
  WavWriter writer;
  ASSERT_TRUE(writer.open(pieces_path));
  writer.append(first);
  // Until the close the sizes are open, so a writer cut short leaves a file
  // that reads to its end.
  EXPECT_EQ(file_bytes(pieces_path).substr(4, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(file_bytes(pieces_path).substr(40, 4), "\xFF\xFF\xFF\xFF");
  WavSound so_far;
  ASSERT_TRUE(wav_read(pieces_path, so_far));
  EXPECT_EQ(so_far.samples, first);
  writer.append(second);
  EXPECT_TRUE(writer.close());

  ASSERT_TRUE(wav_write(whole_path, {1, 2, 3, 4, -5, 6}));
  EXPECT_EQ(file_bytes(pieces_path), file_bytes(whole_path));
  std::remove(pieces_path.c_str());
  std::remove(whole_path.c_str());
}

TEST(WavFile, FailedWritesAreReported) {
  WavWriter writer;
  EXPECT_FALSE(writer.open(temp_path("no such folder/x.wav")));
  const std::string path = temp_path("wav_full_disk.wav");
  {
    FullDisk full;
    ASSERT_TRUE(writer.open(path));  // the header still waits in the buffer
    writer.append(std::vector<int16_t>(8192, 7));
    EXPECT_FALSE(writer.close());
  }
  std::remove(path.c_str());
}
