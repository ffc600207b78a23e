#pragma once
// The engine's one random number generator. Seed it (--seed, tests) for repeatable games.
#include <cstdint>

namespace Random {
void InitState(uint64_t seed);
// 64-bit values drawn from the generator since the last InitState. A replay uses the count to
// repeat draws that its recording's driver made outside the game (the built-in player's pull).
uint64_t Draws();
// Draws and throws away `count` values, as if that many had been taken.
void Skip(uint64_t count);
// Uniform integer in [min, max); max <= min gives min.
int Range(int min, int max);
// Uniform float in [min, max], both ends included.
float Range(float min, float max);
// Uniform float in [0, 1].
float Value();
}  // namespace Random
