#pragma once
// Sums of 32-bit amounts (money, experience, scores) held at the type's bounds instead of wrapping.
#include <cstdint>

constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
  // Both bounds are computed in 64 bits, so neither comparison can overflow.
  if (b > int64_t{INT32_MAX} - a) return INT32_MAX;
  if (b < int64_t{INT32_MIN} - a) return INT32_MIN;
  return static_cast<int32_t>(a + b);
}

// Truncation toward zero of a float amount (points, prices, rewards), held at the 32-bit bounds
// instead of an undefined conversion; not a number gives 0.
constexpr int32_t SaturatingTruncate(float value) {
  if (value != value) return 0;
  if (!(value > static_cast<float>(INT32_MIN))) return INT32_MIN;
  if (!(value < static_cast<float>(INT32_MAX))) return INT32_MAX;
  return static_cast<int32_t>(value);
}
