#include <gtest/gtest.h>

#include <cstring>

#include "platform/random.h"
#include "tests/support/scenario.h"

namespace {

class RandomTest : public DeviceTest {};

uint64_t next_state(uint64_t state) { return (state * 16598013 + 12820163) % 16777216; }

TEST_F(RandomTest, FirstValuesFollowTheGeneratorFromItsStartState) {
  // The first draw of a fresh generator is the well-known .7055475.
  EXPECT_FLOAT_EQ(num_rnd(), 0.7055475f);
  EXPECT_EQ(num_random_state(), 11837123u);
  uint64_t state = 11837123;
  for (int i = 0; i < 20; ++i) {
    state = next_state(state);
    float expected = static_cast<float>(static_cast<double>(state) / 16777216.0);
    ASSERT_EQ(num_rnd(), expected) << "draw " << i + 2;
  }
}

TEST_F(RandomTest, RandomizeTakesTheSeedFromTheHighWordAndKeepsTheLowByte) {
  num_rnd();  // state 11837123, low byte 0xC3
  double seed = 12345.5;
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  uint64_t high = bits >> 32;  // 0x40C81CC0
  ASSERT_EQ(high, 0x40C81CC0u);
  uint64_t expected = ((high ^ (high >> 16)) & 0xFFFF) * 256 + (11837123 & 255);
  num_randomize(seed);
  EXPECT_EQ(num_random_state(), expected);
  EXPECT_EQ(num_random_state(), 0x5C08u * 256 + 0xC3);
  EXPECT_EQ(num_rnd(), static_cast<float>(next_state(expected) / 16777216.0));
}

TEST_F(RandomTest, ReseedingWithTheSameClockValueTwiceStillMovesOnThroughTheLowByte) {
  // The groups exercise reseeds before every group: equal seeds give equal
  // high bits, and only the low byte carried over differs.
  num_randomize(36000.0);
  uint32_t first = num_random_state();
  num_rnd();
  uint32_t low = num_random_state() & 255;
  num_randomize(36000.0);
  EXPECT_EQ(num_random_state() & ~255u, first & ~255u);
  EXPECT_EQ(num_random_state() & 255u, low);
}

TEST_F(RandomTest, ResetGoesBackToTheStartState) {
  num_rnd();
  num_rnd();
  num_random_reset();
  EXPECT_EQ(num_random_state(), 327680u);
  EXPECT_FLOAT_EQ(num_rnd(), 0.7055475f);
}

}  // namespace
