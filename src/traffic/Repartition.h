#pragma once
// Turns a progress value t into a weighted list of integers: each row emits its Value as many times
// as its count, which moves between MinMax.x and MinMax.y along the row's curve of t. Drawing
// uniformly from the list gives every integer a chance proportional to its count.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/curve/Curve.h"
#include "platform/math/Vector.h"

class Repartition : public Component<Repartition> {
 public:
  struct ValueDesc {
    int32_t Value = 0;
    // Count at curve value 0 (x) and at curve value 1 (y).
    Vector2 MinMax;
    ::Curve Curve;
  };

  // The rows, in order; none means an empty result.
  std::vector<ValueDesc> Descs;
  // Counts are rounded up instead of truncated.
  bool RoundUp = false;
  // Print the table of results over t to the debug log at start-up.
  bool Log = false;

  // Grouped by row, in row order, not shuffled. Pure.
  std::vector<int32_t> GetRepartition(float t) const;
  // The start-up debug table, one line per t in 0, 0.1, ..., 1.
  std::vector<std::string> DebugTable() const;

  void Start() override;
};
