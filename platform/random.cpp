/*
 * One 24-bit linear congruential state serves the whole program: num_rnd advances it into [0,1),
 * and num_randomize sets its upper 16 bits from the seed's high word.
 */
#include "random.h"

#include <cstring>

#include "errors.h"

namespace {

// A 24-bit linear congruential generator.
constexpr uint32_t random_multiplier = 16598013;
constexpr uint32_t random_increment = 12820163;
constexpr uint32_t random_mask = 0xFFFFFF;

struct RandomState {
  uint32_t state = 327680;
};

RandomState random_numbers;

}  // namespace

float num_rnd(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  // Widened to 64 bits, since a 24-bit state times the multiplier overflows 32 bits.
  uint64_t next = uint64_t{random_numbers.state} * random_multiplier + random_increment;
  random_numbers.state = static_cast<uint32_t>(next & random_mask);
  return static_cast<float>(random_numbers.state) / 16777216.0f;
}

void num_randomize(double seed, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  uint32_t high = static_cast<uint32_t>(bits >> 32);
  // E.g. seed 1.0: the high word 0x3FF00000 folds to 0x3FF0, so from 327680 the state becomes
  // 4190208.
  uint32_t mixed = (high ^ (high >> 16)) & 0xFFFF;
  random_numbers.state = mixed * 256 + (random_numbers.state & 255);
}

void num_random_reset() { random_numbers = RandomState{}; }

uint32_t num_random_state() { return random_numbers.state; }
