#pragma once
#include <cstdint>
#include <source_location>

float num_rnd(std::source_location loc = std::source_location::current());
void num_randomize(double seed, std::source_location loc = std::source_location::current());
// Back to the start state 327680 (start-up and tests).
void num_random_reset();
uint32_t num_random_state();
