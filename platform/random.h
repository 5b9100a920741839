#pragma once
#include <cstdint>

float num_rnd();
void num_randomize(double seed);
// Back to the start state 327680 (start-up and tests).
void num_random_reset();
uint32_t num_random_state();
