#include "platform/random/Random.h"

#include <random>

namespace {
// A fixed algorithm (not std::default_random_engine) so seeded runs repeat on every platform.
struct Generator {
  std::mt19937_64 Engine{0x5EEDu};
  uint64_t Draws = 0;
};

Generator& TheGenerator() {
  static Generator generator;
  return generator;
}

uint64_t Next() {
  Generator& generator = TheGenerator();
  ++generator.Draws;
  return generator.Engine();
}

// Uniform in [0, 2^53], so both 0 and 1 can come out after the division.
double UnitInclusive() {
  constexpr uint64_t kSteps = uint64_t{1} << 53;
  uint64_t draw = Next() % (kSteps + 1);
  return static_cast<double>(draw) / static_cast<double>(kSteps);
}
}  // namespace

namespace Random {
void InitState(uint64_t seed) {
  TheGenerator().Engine.seed(seed);
  TheGenerator().Draws = 0;
}

uint64_t Draws() { return TheGenerator().Draws; }

void Skip(uint64_t count) {
  TheGenerator().Engine.discard(count);
  TheGenerator().Draws += count;
}

int Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do draw = Next();
  while (draw >= limit);
  return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float Range(float min, float max) {
  float value = static_cast<float>(min + (static_cast<double>(max) - min) * UnitInclusive());
  // Rounding to float may step just past an end.
  if (min <= max) return value < min ? min : (value > max ? max : value);
  return value;
}

float Value() { return Range(0.0f, 1.0f); }
}  // namespace Random
