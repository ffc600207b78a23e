#pragma once
// The engine's one random number generator. Seed it (--seed, tests) for repeatable games.
#include <cstdint>

namespace Random {
void InitState(uint64_t seed);
// Uniform integer in [min, max); max <= min gives min.
int Range(int min, int max);
// Uniform float in [min, max], both ends included.
float Range(float min, float max);
// Uniform float in [0, 1].
float Value();
}  // namespace Random
